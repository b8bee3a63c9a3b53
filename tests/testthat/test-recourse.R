big <- .Machine$double.xmax
# 0 -> 1 -> 2 of weight 1 and the direct 0 -> 2 of length 4.
example_edges <- cbind(c(0, 1, 0), c(1, 2, 2))
example_w <- c(1, 1, 0.25)

test_that("the documented example: p = Inf and p = 1", {
  # Node 1 has no other way to 2 once 1 -> 2 is removed: no detour, Inf.
  r <- recourse_single(example_edges, example_w, 3, 0, 2, Inf)
  expect_identical(r$recourse, c(2, Inf, 0))
  expect_identical(r$dist, c(0, 1, 2))
  expect_identical(recourse_single(example_edges, example_w, 3, 0, 2, 1)$recourse, c(1, 1, 0))
  expect_identical(recourse_single(example_edges, example_w, 3, 0, 2, 0)$recourse, c(0, 0, 0))
  t <- recourse_one_source(example_edges, example_w, 3, 0, Inf)$table
  expect_identical(t, cbind(c(0, 0, 0), c(Inf, 0, 0), c(2, Inf, 0)))
})

test_that("no detour: Inf from the routines R calls, the largest double from the others", {
  # Two routes 0 -> {3, 4} -> 5 share the paths, so the first entry points
  # give half the largest double for each edge into 5; the bypass 0 -> 2
  # of the example gives the pair (0, 2) a detour for one edge only.
  e <- as.integer(c(0, 3, 0, 4, 0, 1, 0, 3, 5, 4, 5, 1, 2, 2))
  w <- c(1, 1, 1, 1, 1, 1, 0.25)
  n <- 6L
  E <- 7L
  for (rule in 0:1) {
    first <- .C("recourse_betweenness_single_sd", e, w, r = double(E), double(n), n, E, 0L, 5L,
                Inf, PACKAGE = "tarnwick", NAOK = TRUE)$r
    ours <- .C("recourse_betweenness_single_sd_tol", e, w, r = double(E), double(n), n, E, 0L,
               5L, Inf, rule, PACKAGE = "tarnwick", NAOK = TRUE)$r
    expect_identical(first, c(0, big / 2, 0, big / 2, 0, 0, 0))
    expect_identical(ours, c(0, Inf, 0, Inf, 0, 0, 0))
    first <- .C("recourse_betweenness_one_source", e, w, r = double(E * n), double(n), n, E, 0L,
                Inf, PACKAGE = "tarnwick", NAOK = TRUE)$r
    ours <- .C("recourse_betweenness_one_source_tol", e, w, r = double(E * n), double(n), n, E,
               0L, Inf, rule, PACKAGE = "tarnwick", NAOK = TRUE)$r
    no_detour <- first > 1e300
    # 0 -> 1 (to 1), 1 -> 2 (to 2), 0 -> 3 (to 3), 0 -> 4 (to 4), 3 -> 5 and 4 -> 5 (to 5)
    expect_identical(sum(no_detour), 6L)
    expect_true(all(ours[no_detour] == Inf))
    expect_identical(ours[!no_detour], first[!no_detour])
    first <- .C("recourse_betweenness_full", e, w, r = double(E), n, E, 0L, Inf,
                PACKAGE = "tarnwick", NAOK = TRUE)$r
    ours <- .C("recourse_betweenness_full_tol", e, w, r = double(E), n, E, 0L, Inf, rule,
               PACKAGE = "tarnwick", NAOK = TRUE)$r
    expect_identical(is.infinite(ours), first > 1e300)
    expect_identical(ours[is.finite(ours)], first[is.finite(ours)])
  }
})

# 12 nodes, 40 edges and weights whose penalised values do not invert exactly.
recourse_fixture <- function() {
  set.seed(5)
  g <- random_integer_network(12, 40, 5)
  g$w <- runif(40, 0.2, 2)
  g
}

test_that("the entry points agree with one another", {
  g <- recourse_fixture()
  n <- g$n
  w <- g$w
  for (p in c(Inf, 0.7)) {
    sums <- numeric(40)
    for (s in 0:(n - 1)) {
      one <- recourse_one_source(g$edges, w, n, s, p)
      expect_true(all(one$table[, s + 1] == 0))
      for (t in c((s + 3) %% n, (s + 7) %% n))
        expect_identical(recourse_single(g$edges, w, n, s, t, p)$recourse, one$table[, t + 1])
      sums <- sums + rowSums(one$table)
    }
    full <- recourse_full(g$edges, w, n, 0, p)
    expect_equal(full, sums / (n * (n - 1)), tolerance = 1e-12)
    expect_true(any(full > 0))
  }
  # p = 0 costs nothing (with integer lengths, where near-equal routes are
  # exactly equal).
  expect_true(all(abs(recourse_full(g$edges, 1 / g$len, n, 0, 0)) < 1e-12))
  expect_true(all(is.nan(recourse_full(cbind(0, 0), 1, 1, 0, Inf))))
})

test_that("the weights come back from every entry point as passed", {
  # Each routine penalises one edge at a time in the weight vector it is
  # given; the copy .C hands back shows whether each was restored.
  g <- recourse_fixture()
  e <- as.integer(g$edges); w <- g$w; n <- as.integer(g$n); E <- length(w)
  weights_after <- function(routine, ...) {
    .C(routine, e, weights = w, ..., PACKAGE = "tarnwick", NAOK = TRUE)$weights
  }
  for (p in c(Inf, 0.7)) {
    for (s in 0:(n - 1)) {
      expect_identical(weights_after("recourse_betweenness_one_source", double(E * n), double(n),
                                     n, E, s, p), w)
      for (t in c((s + 3L) %% n, (s + 7L) %% n))
        expect_identical(weights_after("recourse_betweenness_single_sd", double(E), double(n),
                                       n, E, s, t, p), w)
    }
    expect_identical(weights_after("recourse_betweenness_full", double(E), n, E, 0L, p), w)
  }
})

test_that("bad input is refused with an error naming it", {
  expect_error(recourse_single(cbind(c(0, 1), c(1, 3)), c(1, 1), 3, 0, 2, 1),
               "recourse_betweenness_single_sd_tol: edge list \\(argument 1\\): edge 1 \\(row 2\\) has head 3")
  expect_error(recourse_single(example_edges, example_w, 3, 0, 3, 1),
               "target \\(argument 8\\) is 3")
  expect_error(recourse_single(example_edges, example_w, 3, NA, 2, 1),
               "source \\(argument 7\\) is NA")
  expect_error(recourse_one_source(cbind(c(0, NA), c(1, 2)), c(1, 1), 3, 0, 1),
               "recourse_betweenness_one_source_tol: .*edge 1 \\(row 2\\) has tail NA")
  expect_error(recourse_one_source(example_edges, example_w, 3, -1, 1),
               "source \\(argument 7\\) is -1")
  expect_error(recourse_full(example_edges, example_w, 3, NA, 1),
               "recourse_betweenness_full_tol: weighting switch k \\(argument 6\\) is NA")
  expect_error(recourse_full(example_edges, example_w, 2, 0, 1),
               "has head 2; node numbers must lie in 0..1")
})
