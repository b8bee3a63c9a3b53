# Failures reach the user as Inf, NA or an error, never as a plausible number.

test_that("recourse_betweenness() gives Inf where no detour exists, in every form", {
  # A chain 1 -> 2 -> 3 with a long bypass 1 -> 3: removing 2 -> 3 strands
  # the traveller at 2. Two routes 1 -> {4, 5} -> 6 split the paths, so the
  # stranded value is the largest double's half before the mapping.
  chain <- data.frame(from = c(1, 2, 1), to = c(2, 3, 3), weight = c(1, 1, 0.25))
  expect_identical(recourse_betweenness(chain, 1, 3, directed = TRUE)$recourse, c(2, Inf, 0))
  expect_identical(unname(recourse_betweenness(chain, 1, directed = TRUE)[, 3]), c(2, Inf, 0))
  expect_identical(recourse_betweenness(chain, directed = TRUE)$recourse[2], Inf)
  split <- data.frame(from = c(1, 4, 1, 5), to = c(4, 6, 5, 6), weight = 1)
  expect_identical(recourse_betweenness(split, 1, 6, directed = TRUE)$recourse, c(0, Inf, 0, Inf))
  # A finite penalty always leaves a detour (the penalised edge itself).
  expect_identical(recourse_betweenness(chain, 1, 3, penalty = 1, directed = TRUE)$recourse,
                   c(1, 1, 0))
  expect_equal(recourse_betweenness(chain, 1, 3, penalty = 1e6, directed = TRUE)$recourse,
               c(2, 1e6, 0), tolerance = 1e-12)
  # Near the largest double: a penalty of 1e308 still leaves the edge (a
  # finite detour), the largest double makes it infinitely long (none).
  for (tolerance in c("relative", "total")) {
    expect_equal(recourse_betweenness(chain, 1, 3, penalty = 1e308, directed = TRUE,
                                      tolerance = tolerance)$recourse, c(2, 1e308, 0))
    expect_identical(recourse_betweenness(chain, 1, 3, penalty = .Machine$double.xmax,
                                          directed = TRUE, tolerance = tolerance)$recourse,
                     c(2, Inf, 0))
    expect_identical(recourse_betweenness(split, 1, directed = TRUE, tolerance = tolerance)[, 6],
                     c(0, Inf, 0, Inf))
  }
})

test_that("recourse_betweenness() refuses a negative or missing penalty", {
  chain <- data.frame(from = c(1, 2, 1), to = c(2, 3, 3), weight = c(1, 1, 0.25))
  for (p in list(-1, -Inf, NA_real_, NaN, c(1, 2), "1"))
    expect_error(recourse_betweenness(chain, 1, 3, penalty = p), "penalty must be one number, at least 0")
})

test_that("project_network() refuses a sweep count it cannot run", {
  w <- matrix(1, 4, 4)
  for (s in list(Inf, -Inf, NA_real_, NaN, -1, 2^31, c(1, 2)))
    expect_error(project_network(w, sweeps = s), "sweeps must be one number, at least 0 and finite")
  set.seed(1)
  expect_true(attr(project_network(w, sweeps = 1e4), "converged"))
})

# A directed network (found by a seeded search over small random ones) whose
# literal current directions between nodes 1 and 5 still change when the
# pass limit is reached; node 5 only sends ties, so no tie leads to it.
unsettled <- function() {
  w <- matrix(0, 5, 5)
  w[cbind(c(1, 2, 3, 3, 5), c(3, 4, 2, 4, 2))] <- c(6, 8, 8, 8, 6)
  w
}

test_that("a directed pair the literal passes leave unsettled is Inf apart when no tie leads to the sink", {
  w <- unsettled()
  raw <- tarnwick:::solve_volts_notsymmetric_impl(w, matrix(1, 5, 5), 1L, 5L)
  expect_true(all(raw$volts == -1))   # the entry point's own passes and report
  pairs <- rbind(c(1, 5), c(1, 4), c(1, 3), c(5, 4))
  expect_no_warning(r <- effective_resistance(w, pairs))
  expect_identical(r$pairs$resistance[1], Inf)
  expect_identical(r$pairs$fidelity[1], NA_real_)
  for (k in 2:4)
    expect_equal(r$pairs$resistance[k], voltages(w, pairs[k, 1], pairs[k, 2])$resistance)
  expect_true(all(is.finite(r$pairs$resistance[2:4])))
  expect_no_warning(v <- voltages(w, 1, 5))
  expect_identical(c(v$resistance, v$fidelity), c(Inf, NA_real_))
  dimnames(w) <- list(letters[1:5], letters[1:5])
  expect_no_warning(ok <- voltages(w, "a", "d"))
  expect_identical(unname(ok$voltage[c(1, 4)]), c(1, 0))
  expect_true(is.finite(ok$resistance))
})

test_that("a pair in two components has resistance Inf and fidelity NA on every path", {
  # Nodes 1-2-3 and 4-5; a hostile tie sends effective_resistance() down the
  # general path, an asymmetric tie sends both functions to the directed solve.
  w <- matrix(0, 5, 5)
  w[cbind(c(1, 2, 4), c(2, 3, 5))] <- 1
  w <- w + t(w)
  hostile <- matrix(1, 5, 5); hostile[1, 2] <- hostile[2, 1] <- -1
  directed <- w; directed[3, 2] <- 0.5
  cases <- list(list(w = w, signs = NULL, method = "general", fidelity = 1),
                list(w = w, signs = hostile, method = "general", fidelity = -1),
                list(w = directed, signs = NULL, method = "general", fidelity = 1))
  for (k in cases) {
    r <- effective_resistance(k$w, pairs = rbind(c(1, 4), c(1, 3), c(5, 2)), signs = k$signs)
    expect_identical(r$method, k$method)
    expect_identical(r$pairs$resistance[c(1, 3)], c(Inf, Inf))
    expect_identical(r$pairs$fidelity[c(1, 3)], c(NA_real_, NA_real_))
    expect_true(is.finite(r$pairs$resistance[2]))
    expect_identical(r$pairs$fidelity[2], k$fidelity)
    v <- voltages(k$w, 1, 4, signs = k$signs)
    expect_identical(c(v$resistance, v$fidelity), c(Inf, NA_real_))
    expect_identical(voltages(k$w, 1, 3, signs = k$signs)$fidelity, k$fidelity)
  }
  all <- effective_resistance(w)$pairs
  expect_identical(is.na(all$fidelity), is.infinite(all$resistance))
  expect_true(any(is.na(all$fidelity)) && !all(is.na(all$fidelity)))
})
