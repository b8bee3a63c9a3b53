variants <- c("all", "neighbours", "trial")

test_that("two nodes at 0 and 3 end 1 apart after three sweeps in both modes", {
  C <- matrix(c(0, 1, 1, 0), 2)
  for (v in variants) for (mode in 0:1) {
    r <- project_layout(C, matrix(c(0, 3)), 100, mode, variant = v, threshold = 0.5)
    expect_identical(r$result, 98L, label = paste(v, mode))
    expect_equal(abs(diff(r$x[, 1])), 1, tolerance = 1e-9, label = paste(v, mode))
  }
})

test_that("layouts that cannot move come back unchanged with the sweep limit", {
  C <- matrix(1, 4, 4)
  same <- matrix(2.5, 4, 2)
  start <- matrix(c(0, 1, 3, 7, 2, 0, 5, 1), 4)
  for (v in variants) {
    r <- project_layout(C, start, -3, variant = v)
    expect_identical(r$result, -3L)
    expect_identical(r$x, start)
    r <- project_layout(C, same, 25, mode = 1, variant = v)
    expect_identical(r$result, 25L)
    expect_identical(r$x, same)
  }
  for (threshold in c(2, NaN)) {
    r <- project_layout(C, start, 25, variant = "neighbours", threshold = threshold)
    expect_identical(r$result, 25L)
    expect_identical(r$x, start)
  }
})

test_that("a random network's stress falls, and the trial variant converges further", {
  set.seed(5)
  n <- 25
  A <- matrix(rbinom(n * n, 1, 0.15), n); A <- pmax(A, t(A)); diag(A) <- 0
  C <- A + 0.1
  x0 <- matrix(runif(2 * n, 0, 10), n)
  before <- layout_stress(C, x0)
  r <- project_layout(C, x0, 200)
  rt <- project_layout(C, x0, 200, variant = "trial")
  after <- layout_stress(C, r$x)
  expect_lt(after, before / 2)
  expect_lte(rt$result, r$result)
  expect_gt(r$result, -1)
})

test_that("the estimate line is printed once after the tenth sweep, only when verbose", {
  set.seed(3)
  n <- 30
  C <- matrix(runif(n * n, 0.2, 2), n)
  x0 <- matrix(runif(2 * n, 0, 5), n)
  out <- capture.output(r <- project_layout(C, x0, 40, mode = 1, verbose = 1))
  expect_lt(r$result, 30)  # more than ten sweeps ran
  expect_length(out, 1)
  expect_match(out, "^Maximum seconds remaining in plot: [0-9]+\\.[0-9]{6}$")
  quiet <- function(...) capture.output(invisible(project_layout(C, x0, 40, mode = 1, ...)))
  expect_length(quiet(verbose = 1, variant = "neighbours", threshold = 0), 1)
  expect_length(quiet(verbose = 0), 0)
  expect_length(quiet(verbose = 1, variant = "trial"), 0)
})

test_that("bad sizes raise R errors that say what is wrong", {
  C <- matrix(1, 2, 2)
  x <- matrix(c(0, 3))
  for (v in variants) {
    expect_error(project_layout_sized(C, x, 10, v, n = -1, d = 1),
                 "N \\(argument 2\\) is -1; it must be at least 0")
    expect_error(project_layout_sized(C, x, 10, v, n = 2, d = 0),
                 "D \\(argument 4\\) is 0; it must be at least 1")
    expect_error(project_layout_sized(C, x, 10, v, n = NA, d = 1), "N \\(argument 2\\) is NA")
    expect_error(project_layout_sized(C, x, 10, v, n = 50000, d = 1), "n\\*n exceeds")
    expect_error(project_layout_sized(C, x, 10, v, n = 1000, d = 3e6),
                 "N\\*D \\(arguments 2 and 4\\) is 1000\\*3000000")
  }
  expect_error(.C("network_projection_by_connectivity", 1, 1L, 1L, 1L, 0L, 0L, 1,
                  PACKAGE = "tarnwick"), "9")
})
