big <- .Machine$double.xmax
# 0 -> 1 -> 2 of weight 1 and the direct 0 -> 2 of length 4.
example_edges <- cbind(c(0, 1, 0), c(1, 2, 2))
example_w <- c(1, 1, 0.25)

test_that("the documented example: p = Inf and p = 1", {
  r <- recourse_single_c(example_edges, example_w, 3, 0, 2, Inf)
  expect_identical(r$values, c(2, big, 0))
  expect_identical(r$dist, c(0, 1, 2))
  expect_identical(recourse_single_c(example_edges, example_w, 3, 0, 2, 1)$values, c(1, 1, 0))
  expect_identical(recourse_single_c(example_edges, example_w, 3, 0, 2, 0)$values, c(0, 0, 0))
  t <- recourse_one_source_c(example_edges, example_w, 3, 0, Inf)$table
  expect_identical(t, cbind(c(0, 0, 0), c(big, 0, 0), c(2, big, 0)))
})

test_that("the entry points agree with one another, and the weights come back as passed", {
  set.seed(5)
  n <- 12
  g <- random_integer_network(n, 40, 5)
  w <- runif(40, 0.2, 2)  # weights whose penalised values do not invert exactly
  for (p in c(Inf, 0.7)) {
    sums <- numeric(40)
    for (s in 0:(n - 1)) {
      one <- recourse_one_source_c(g$edges, w, n, s, p)
      expect_identical(one$weights, w)
      expect_true(all(one$table[, s + 1] == 0))
      for (t in c((s + 3) %% n, (s + 7) %% n)) {
        single <- recourse_single_c(g$edges, w, n, s, t, p)
        expect_identical(single$weights, w)
        expect_identical(single$values, one$table[, t + 1])
      }
      sums <- sums + rowSums(one$table)
    }
    full <- recourse_full_c(g$edges, w, n, 0, p)
    expect_identical(full$weights, w)
    expect_equal(full$values, sums / (n * (n - 1)), tolerance = 1e-12)
    expect_true(any(full$values > 0))
  }
  # p = 0 costs nothing (with integer lengths, where near-equal routes are
  # exactly equal).
  expect_true(all(abs(recourse_full_c(g$edges, 1 / g$len, n, 0, 0)$values) < 1e-12))
  expect_true(all(is.nan(recourse_full_c(cbind(0, 0), 1, 1, 0, Inf)$values)))
})

test_that("bad input is refused with an error naming it", {
  expect_error(recourse_single_c(cbind(c(0, 1), c(1, 3)), c(1, 1), 3, 0, 2, 1),
               "recourse_betweenness_single_sd: edge list \\(argument 1\\): edge 1 \\(row 2\\) has head 3")
  expect_error(recourse_single_c(example_edges, example_w, 3, 0, 3, 1),
               "target \\(argument 8\\) is 3")
  expect_error(recourse_single_c(example_edges, example_w, 3, NA, 2, 1),
               "source \\(argument 7\\) is NA")
  expect_error(recourse_one_source_c(cbind(c(0, NA), c(1, 2)), c(1, 1), 3, 0, 1),
               "recourse_betweenness_one_source: .*edge 1 \\(row 2\\) has tail NA")
  expect_error(recourse_one_source_c(example_edges, example_w, 3, -1, 1),
               "source \\(argument 7\\) is -1")
  expect_error(recourse_full_c(example_edges, example_w, 3, NA, 1),
               "recourse_betweenness_full: weighting switch k \\(argument 6\\) is NA")
  expect_error(recourse_full_c(example_edges, example_w, 2, 0, 1),
               "has head 2; node numbers must lie in 0..1")
})
