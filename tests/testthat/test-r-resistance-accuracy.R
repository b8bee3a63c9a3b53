# The dense resistances of networks whose strengths span many orders of
# magnitude against exact values: rings (two parallel arcs in closed form),
# two cliques held by ties far below their neighbours, and random networks
# of strengths 10^(+-140) against an arbitrary-precision solve (mpmath).
# Every value is within a relative error of 1e-10 or NA with a warning.

ring <- function(w) data.frame(from = seq_along(w), to = c(seq_along(w)[-1], 1), weight = w)
arcs <- function(w, a, b) {
  inside <- seq_along(w) >= a & seq_along(w) < b
  1 / (1 / sum(1 / w[inside]) + 1 / sum(1 / w[!inside]))
}
clique <- function(offset) {
  p <- t(utils::combn(6, 2))
  data.frame(from = p[, 1] + offset, to = p[, 2] + offset, weight = 1)
}

test_that("rings and nearly cut networks of wide strength range are exact", {
  cases <- list(
    list(net = ring(c(1e-8, 1e-31, 1e-34, 1e-21, 1)), a = 3, b = 4,
         exact = arcs(c(1e-8, 1e-31, 1e-34, 1e-21, 1), 3, 4)),
    list(net = ring(c(1e-41, 1e-154, 1e-172, 1e-103, 1e117)), a = 3, b = 4, exact = 1e154),
    list(net = rbind(clique(0), clique(6), data.frame(from = 1:2, to = 7:8, weight = 1e-14)),
         a = 1, b = 12, exact = 5e13),
    list(net = rbind(clique(0), clique(6), data.frame(from = 1, to = 7, weight = 1e-12)),
         a = 1, b = 12, exact = 1e12 + 1 / 3),
    # Inside the far clique: close together, far from the first ground.
    list(net = rbind(clique(0), clique(6), data.frame(from = 1, to = 7, weight = 1e-300)),
         a = 9, b = 11, exact = 1 / 3))
  for (case in cases) {
    r <- expect_silent(resistance_matrix(case$net))
    expect_equal(r[case$a, case$b], case$exact, tolerance = 1e-10)
    expect_equal(r, t(r))
    n <- nrow(r)
    k <- kirchhoff_index(case$net, engine = "dense")
    expect_equal(k, sum(r[upper.tri(r)]), tolerance = 1e-10)
    expect_equal(unname(current_flow_closeness(case$net, engine = "dense")), 1 / rowSums(r),
                 tolerance = 1e-10)
  }
  expect_equal(arcs(c(1e-8, 1e-31, 1e-34, 1e-21, 1), 3, 4), 9.99001e30, tolerance = 1e-6)
})

test_that("random networks of strengths 10^(+-140) match an exact solve", {
  skip_without_mpmath()
  set.seed(25)
  for (n in c(12, 30)) {
    tree <- cbind(2:n, vapply(2:n, function(i) sample.int(i - 1L, 1L), integer(1)))
    e <- rbind(tree, matrix(sample.int(n, 2L * n, TRUE), ncol = 2))
    e <- e[e[, 1] != e[, 2], ]
    el <- data.frame(from = e[, 1], to = e[, 2], weight = 10^runif(nrow(e), -140, 140))
    exact <- exact_resistances(el, n)
    r <- withCallingHandlers(resistance_matrix(el), warning = function(w) {
      expect_match(conditionMessage(w), "cannot be found within a relative error of 1e-10")
      invokeRestart("muffleWarning")
    })
    known <- !is.na(r) & row(r) != col(r)
    expect_gt(mean(known), 0.9)
    expect_lt(max(abs(r[known] / exact[known] - 1)), 1e-10)
  }
  # A second component and a node alone: Inf between them, as exactly.
  el <- data.frame(from = c(1, 2, 4), to = c(2, 3, 5), weight = c(1e-150, 1e150, 1))
  r <- resistance_matrix(el, vertices = 6)
  exact <- exact_resistances(el, 6)
  expect_identical(is.finite(r), is.finite(exact))
  off <- is.finite(r) & row(r) != col(r)
  expect_lt(max(abs(r[off] / exact[off] - 1)), 1e-10)
})

test_that("pair solves that lose digits take the inverse's resistance, with a warning", {
  cases <- list(list(w = c(1e-8, 1e-31, 1e-34, 1e-21, 1), exact = 9.99001e30),
                list(w = c(1e-41, 1e-154, 1e-172, 1e-103, 1e117), exact = 1e154))
  for (case in cases) {
    expect_warning(r <- effective_resistance(ring(case$w), pairs = cbind(3, 4),
                                             engine = "dense", progress = FALSE),
                   "the solves of 1 pair \\(first: from 3 to 4\\) lost digits")
    expect_equal(r$pairs$resistance, arcs(case$w, 3, 4), tolerance = 1e-10)
    expect_equal(r$pairs$resistance, case$exact, tolerance = 1e-6)
    expect_true(is.na(r$pairs$fidelity))
  }
  # Strengths within the spread the solves keep: no check, no warning.
  expect_silent(effective_resistance(ring(c(1, 2, 3, 4, 5)), pairs = cbind(3, 4),
                                     engine = "dense", progress = FALSE))
})
