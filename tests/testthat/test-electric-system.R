# The dense electrical system against its direct transcription, bit for
# bit: merged nodes, scale, padding and the current sums spread back.

# Symmetric or directed sociomatrices with some infinite and some hostile
# ties, of strengths over many orders of magnitude.
system_case <- function(n, seed, infinite = 0.15, hostile = 0.2, directed = FALSE,
                        spread = 6) {
  set.seed(seed)
  w <- matrix(0, n, n)
  up <- which(upper.tri(w))
  tied <- up[runif(length(up)) < 0.5]
  w[tied] <- 10^runif(length(tied), -spread, spread)
  w[tied[runif(length(tied)) < infinite]] <- Inf
  s <- matrix(1, n, n)
  s[tied[runif(length(tied)) < hostile]] <- -1
  if (directed) {
    low <- t(w)
    low[low > 0 & is.finite(low)] <- low[low > 0 & is.finite(low)] * 3
    w[lower.tri(w)] <- low[lower.tri(w)]
  } else {
    w[lower.tri(w)] <- t(w)[lower.tri(w)]
  }
  s[lower.tri(s)] <- t(s)[lower.tri(s)]
  list(w = w, s = s)
}

cases <- list(
  none = system_case(6, 1, infinite = 0),
  merged = system_case(8, 2),
  merged_directed = system_case(9, 3, directed = TRUE),
  all_merged = system_case(4, 4, infinite = 1, hostile = 0),
  two_nodes = list(w = matrix(c(0, 2, 2, 0), 2), s = matrix(1, 2, 2)),
  one_node = list(w = matrix(0, 1, 1), s = matrix(1, 1, 1)),
  empty = list(w = matrix(0, 0, 0), s = matrix(1, 0, 0)),
  huge = system_case(7, 5, infinite = 0.1, spread = 300),
  tiny_ties = list(w = matrix(c(0, 1e-320, 0, 1e-320, 0, 3e-310, 0, 3e-310, 0), 3),
                   s = matrix(1, 3, 3))
)

test_that("the system's matrices, groups and scale equal the transcription's", {
  for (name in names(cases)) {
    w <- cases[[name]]$w
    s <- cases[[name]]$s
    want <- oracle_electric_system(w, s)
    if (is.null(want)) {
      expect_error(tarnwick:::electric_system(w, s), "opposite signs", info = name)
      next
    }
    got <- tarnwick:::electric_system(w, s)
    expect_identical(got$w, want$w, info = name)
    expect_identical(got$s, want$s, info = name)
    expect_identical(got$group, want$group, info = name)
    expect_identical(got$groups, want$groups, info = name)
    expect_identical(got$scale, 2^want$k, info = name)
  }
})

test_that("a chain of infinite ties merges all its nodes", {
  # 1 - 2 - 4 - 5 by infinite ties (2 has two of them), 3 and 6 apart.
  w <- matrix(0, 6, 6)
  for (e in list(c(1, 2), c(2, 4), c(4, 5))) w[e[1], e[2]] <- w[e[2], e[1]] <- Inf
  w[3, 6] <- w[6, 3] <- 2
  w[5, 6] <- w[6, 5] <- 1
  sys <- tarnwick:::electric_system(w, matrix(1, 6, 6))
  expect_identical(sys$group, c(1L, 1L, 2L, 1L, 1L, 3L))
  expect_identical(sys$w, matrix(c(0, 0, 1, 0, 0, 2, 1, 2, 0), 3))
})

test_that("merged nodes with ties of both signs between them are refused", {
  # 1 and 2 merged; 3 tied to 1 friendly and to 2 hostile.
  w <- matrix(c(0, Inf, 1, Inf, 0, 1, 1, 1, 0), 3)
  s <- matrix(1, 3, 3)
  s[2, 3] <- s[3, 2] <- -1
  expect_null(oracle_electric_system(w, s))
  expect_error(tarnwick:::electric_system(w, s), "opposite signs")
})

test_that("current sums spread back over the ties as the transcription spreads them", {
  kinds <- c(friend = 0, enemy = 0, friend_weighted = 1, enemy_weighted = 1,
             friend_root = 2, enemy_root = 2)
  for (name in names(cases)) {
    w <- cases[[name]]$w
    s <- cases[[name]]$s
    want <- oracle_electric_system(w, s)
    if (is.null(want) || !nrow(w)) next
    sys <- tarnwick:::electric_system(w, s)
    size <- nrow(sys$w)
    set.seed(7)
    sums <- lapply(kinds, function(k) matrix(rnorm(size^2), size))
    got <- tarnwick:::expand_current_sums(sys, sums)
    for (sum in names(kinds)) {
      factor <- c(2^want$k, 1, 2^(want$k / 2))[kinds[[sum]] + 1]
      expect_identical(got[[sum]], oracle_expand_sum(want, w, sums[[sum]], factor),
                       info = paste(name, sum))
    }
  }
})
