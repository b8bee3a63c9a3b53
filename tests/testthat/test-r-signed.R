# The signed measures against transcriptions of their definitions: the
# triangle census by every triple, the frustration index by every
# partition, the walk ratio and the algebraic conflict by eigen().

test_that("the triangle census is the count over every triple", {
  cases <- list(list(n = 12, p = 0.5, seed = 1), list(n = 60, p = 0.2, seed = 2),
                list(n = 200, p = 0.06, seed = 3), list(n = 30, p = 0.9, seed = 4))
  for (cs in cases) {
    el <- random_signed(cs$n, cs$p, cs$seed)
    ref <- brute_triangles(el, cs$n)
    got <- signed_triangles(el, vertices = cs$n)
    info <- paste("n =", cs$n)
    expect_equal(unname(got$network), ref$net, info = info)
    expect_equal(unname(as.matrix(got$node[, 1:4])), ref$node, info = info)
    bs <- balance_score(el, vertices = cs$n)
    expect_equal(bs$score, (ref$net[1] + ref$net[3]) / sum(ref$net), info = info)
    expect_equal(bs$weighted_score, ref$weighted, tolerance = 1e-12, info = info)
    # Per tie: each triangle counted at its three ties.
    expect_equal(colSums(got$ties[, 5:8]), 3 * got$network)
  }
})

test_that("per-tie counts name the triangles through each tie", {
  # A square 1-2-3-4 with the diagonal 1-3: triangles 1-2-3 (+++), 1-3-4 (++-).
  el <- data.frame(from = c(1, 2, 3, 4, 1), to = c(2, 3, 4, 1, 3), sign = c(1, 1, 1, -1, 1))
  tri <- signed_triangles(el)
  expect_equal(tri$network, c(`+++` = 1, `++-` = 1, `+--` = 0, `---` = 0))
  diag13 <- tri$ties[tri$ties$from == 1 & tri$ties$to == 3, ]
  expect_equal(unlist(diag13[, 5:8], use.names = FALSE), c(1, 1, 0, 0))
  expect_equal(tri$node$balance, c(0.5, 1, 0.5, 0))
})

test_that("the census reads every form alike and is the same on any thread count", {
  el <- random_signed(80, 0.15, 5)
  m <- signed_matrices(el, 80)
  ref <- signed_triangles(el, vertices = 80)
  expect_equal(signed_triangles(m$w, signs = m$s), ref)
  # Directed ties both ways make one tie of the summed strength.
  both <- rbind(el, transform(el, from = to, to = from))
  expect_equal(signed_triangles(both, directed = TRUE, vertices = 80)$network, ref$network)
  expect_equal(signed_triangles(both, directed = TRUE, vertices = 80)$ties$strength,
               2 * ref$ties$strength)
  big <- random_signed(400, 0.05, 6)
  old <- set_tarnwick_threads(1)
  on.exit(set_tarnwick_threads(old))
  one <- signed_triangles(big, vertices = 400)
  b1 <- balance_score(big, vertices = 400)
  set_tarnwick_threads(4)
  expect_identical(signed_triangles(big, vertices = 400), one)
  expect_identical(balance_score(big, vertices = 400), b1)
})

test_that("opposite signs on one pair, no triangles and bad arguments are refused or flagged", {
  el <- data.frame(from = c(1, 2), to = c(2, 1), sign = c(1, -1))
  expect_error(signed_triangles(el, directed = TRUE), "ties between 1 and 2 have opposite signs")
  expect_error(frustration_index(el, directed = TRUE), "opposite signs")
  path <- data.frame(from = 1:3, to = 2:4, sign = c(1, -1, 1))
  expect_warning(bs <- balance_score(path), "no triangles")
  expect_true(is.na(bs$score))
  expect_error(signed_triangles(path, ties = NA), "ties must be TRUE or FALSE")
  expect_error(frustration_index(path, factions = 1), "factions must be")
  expect_error(frustration_index(path, time_limit = 0), "time_limit")
  expect_error(balance_score(path, "walks", probes = 1), "probes must be")
})

test_that("the exact frustration index is the least over every partition", {
  cases <- list(list(n = 8, p = 0.6, seed = 11, w = FALSE), list(n = 14, p = 0.4, seed = 12, w = FALSE),
                list(n = 16, p = 0.5, seed = 13, w = TRUE), list(n = 18, p = 0.3, seed = 14, w = FALSE),
                list(n = 12, p = 0.7, seed = 15, w = TRUE),
                list(n = 16, p = 0.15, seed = 16, w = TRUE, whole = FALSE),
                list(n = 18, p = 0.25, seed = 17, w = FALSE))
  for (cs in cases) {
    el <- random_signed(cs$n, cs$p, cs$seed, hostile = 0.5, whole = !isFALSE(cs$whole))
    info <- paste("n =", cs$n, "weighted =", cs$w)
    ref <- brute_frustration(el, cs$n, cs$w)
    set.seed(1)
    fi <- frustration_index(el, vertices = cs$n, weighted = cs$w)
    expect_equal(fi$index, ref, info = info)
    expect_true(fi$optimal, info = info)
    expect_equal(fi$gap, 0, info = info)
    # The factions attain the index, and the broken ties are those they break.
    side <- fi$factions
    broken <- (side[el$from] == side[el$to]) == (el$sign < 0)
    w <- if (cs$w) el$weight else 1
    expect_equal(sum((w * broken)), fi$index, info = info)
    expect_equal(nrow(fi$broken), sum(broken), info = info)
    hs <- frustration_index(el, "heuristic", vertices = cs$n, weighted = cs$w)
    expect_lte(hs$index, 1.05 * ref + 1e-9)
    expect_lte(hs$bound, ref + 1e-9)
  }
})

test_that("the exact index without triangles, where every cut is a longer cycle", {
  # Random bipartite networks of 8 + 8 nodes (and a node left alone): no
  # triangles, so the search rests on the cycle cuts it adds, and a single
  # descent's bound leaves it open.
  for (seed in c(63, 65, 66)) {
    set.seed(seed)
    at <- which(matrix(runif(64), 8) < 0.6, arr.ind = TRUE)
    el <- data.frame(from = at[, 1], to = at[, 2] + 8,
                     sign = sample(c(-1, 1), nrow(at), TRUE), weight = runif(nrow(at), 0.5, 2))
    for (w in c(FALSE, TRUE)) {
      set.seed(1)
      fi <- frustration_index(el, vertices = 17, weighted = w, restarts = 1, rounds = 0)
      expect_equal(fi$index, brute_frustration(el, 17, w), info = paste(seed, w))
      expect_true(fi$optimal)
      expect_equal(fi$bound, fi$index)
    }
  }
})

test_that("the heuristic's bound finds long unbalanced cycles and proves the index", {
  # Five cycles of ten ties, each with one hostile tie (unbalanced for any
  # number of factions), joined in a row by friendly ties: the index is 5,
  # and only cycles longer than a few steps show it.
  ring <- function(r) {
    at <- (r - 1) * 10
    data.frame(from = at + 1:10, to = at + c(2:10, 1), sign = c(-1, rep(1, 9)))
  }
  el <- do.call(rbind, c(lapply(1:5, ring),
                         list(data.frame(from = 10 * (0:3) + 5, to = 10 * (1:4) + 5, sign = 1))))
  for (k in 2:3) {
    set.seed(3)
    hs <- frustration_index(el, "heuristic", factions = k)
    expect_equal(c(hs$index, hs$bound), c(5, 5), info = paste("factions =", k))
    expect_true(hs$optimal, info = paste("factions =", k))
  }
})

test_that("three factions: exact and heuristic against every partition", {
  for (seed in 21:23) {
    el <- random_signed(9, 0.6, seed, hostile = 0.5)
    ref <- brute_frustration_k(el, 9, 3)
    expect_equal(frustration_index(el, factions = 3, vertices = 9)$index, ref)
    expect_lte(frustration_index(el, "heuristic", factions = 3, vertices = 9)$index,
               1.05 * ref + 1e-9)
  }
  # A hostile triangle is balanced among three factions, not two.
  tri <- data.frame(from = c(1, 2, 3), to = c(2, 3, 1), sign = -1)
  expect_equal(frustration_index(tri)$index, 1)
  expect_equal(frustration_index(tri, factions = 3)$index, 0)
})

test_that("the heuristic is reproducible under set.seed and on any thread count", {
  el <- random_signed(300, 0.03, 31, hostile = 0.5)
  old <- set_tarnwick_threads(1)
  on.exit(set_tarnwick_threads(old))
  set.seed(5)
  a <- frustration_index(el, "heuristic", vertices = 300)
  set_tarnwick_threads(4)
  set.seed(5)
  expect_identical(frustration_index(el, "heuristic", vertices = 300), a)
  expect_gte(a$index, a$bound)
})

test_that("an exact search stopped by its time limit reports its bound and gap", {
  el <- random_signed(150, 0.12, 41, hostile = 0.5)
  set.seed(2)
  fi <- frustration_index(el, vertices = 150, time_limit = 0.5, restarts = 1, rounds = 0)
  expect_lte(fi$bound, fi$index)
  expect_equal(fi$gap, (fi$index - fi$bound) / fi$index)
  if (!fi$optimal) expect_gt(fi$gap, 0)
})

test_that("walk balance: exact by eigen(), the estimate within its stated error", {
  for (seed in 51:53) {
    el <- random_signed(300, 0.03, seed)
    m <- signed_matrices(el, 300)
    a <- m$s
    ev <- eigen(a, symmetric = TRUE, only.values = TRUE)$values
    eu <- eigen(abs(a), symmetric = TRUE, only.values = TRUE)$values
    ref <- sum(exp(ev - max(eu))) / sum(exp(eu - max(eu)))
    ex <- balance_score(el, "walks", vertices = 300)
    expect_equal(ex$score, ref, tolerance = 1e-10)
    set.seed(seed)
    est <- balance_score(el, "walks", vertices = 300, exact = FALSE, deflate = 10)
    expect_gt(est$error, 0)
    expect_lte(abs(est$score - ref), est$error)
    set.seed(seed)
    expect_identical(balance_score(el, "walks", vertices = 300, exact = FALSE, deflate = 10), est)
  }
  # Weighted: entries sign x strength; a balanced network scores 1.
  el <- random_signed(40, 0.2, 54)
  m <- signed_matrices(el, 40)
  a <- m$s * m$w
  ev <- eigen(a, symmetric = TRUE, only.values = TRUE)$values
  eu <- eigen(abs(a), symmetric = TRUE, only.values = TRUE)$values
  expect_equal(balance_score(el, "walks", vertices = 40, weighted = TRUE)$score,
               sum(exp(ev - max(eu))) / sum(exp(eu - max(eu))), tolerance = 1e-10)
  two_camps <- data.frame(from = c(1, 1, 2, 4, 1, 2), to = c(2, 3, 3, 5, 4, 5),
                          sign = c(1, 1, 1, 1, -1, -1))
  expect_equal(balance_score(two_camps, "walks")$score, 1)
})

test_that("algebraic conflict is the signed Laplacian's least eigenpair, dense or sparse", {
  el <- random_signed(120, 0.06, 61)
  m <- signed_matrices(el, 120)
  L <- diag(rowSums(m$w)) - m$s * m$w
  e <- eigen(L, symmetric = TRUE)
  ref <- e$values[120]
  for (engine in c("dense", "sparse")) {
    ac <- algebraic_conflict(el, vertices = 120, engine = engine)
    expect_equal(ac$value, ref, tolerance = 1e-8, info = engine)
    expect_equal(abs(sum(ac$vector * e$vectors[, 120])), 1, tolerance = 1e-6, info = engine)
    expect_lt(ac$residual, 1e-6)
  }
  # A balanced network: conflict 0, and the factions are its two camps.
  camps <- data.frame(from = c(1, 1, 2, 4, 1, 2, 3), to = c(2, 3, 3, 5, 4, 5, 5),
                      sign = c(1, 1, 1, 1, -1, -1, -1))
  ac <- algebraic_conflict(camps)
  expect_equal(ac$value, 0, tolerance = 1e-12)
  expect_equal(ac$factions, c(1L, 1L, 1L, 2L, 2L))
})
