# resistance_matrix() and kirchhoff_index() against networkx's resistance
# distance and the Laplacian's pseudo-inverse.

undirected_cases <- function() {
  list(karate = zachary(), karate_weighted = networkx_graph("karate"),
       les_miserables = networkx_graph("lesmis"), florentine = networkx_graph("florentine"),
       random = random_connected(15, 20, 7), disconnected = disconnected_network(),
       three = undirected(3, list(c(1, 2, 1), c(2, 3, 2))))
}

test_that("resistance_matrix() is networkx's resistance distance", {
  skip_without_networkx()
  skip_if_not_installed("igraph")
  for (name in names(cases <- undirected_cases())) {
    w <- cases[[name]]
    r <- resistance_matrix(w)
    expected <- networkx_measures(w)$resistance
    expect_identical(is.finite(r), is.finite(expected), info = name)
    expect_equal(r[is.finite(r)], expected[is.finite(expected)], tolerance = 1e-8, info = name)
    expect_identical(diag(r), rep(0, nrow(w)), info = name)
    expect_identical(r, t(r), info = name)
  }
})

test_that("the Kirchhoff index is n trace(L+) when connected and Inf when not", {
  skip_if_not_installed("igraph")
  for (w in list(zachary(), random_connected(15, 20, 7), undirected(3, list(c(1, 2, 1), c(2, 3, 2))))) {
    n <- nrow(w)
    L <- diag(rowSums(w)) - w
    J <- matrix(1 / n, n, n)
    expect_equal(resistance_matrix(w), pinv_resistance(w), tolerance = 1e-8)
    expect_equal(kirchhoff_index(w), n * sum(diag(solve(L + J) - J)), tolerance = 1e-8)
  }
  expect_equal(kirchhoff_index(undirected(3, list(c(1, 2, 1), c(2, 3, 2)))), 1 + 0.5 + 1.5)
  expect_identical(kirchhoff_index(disconnected_network()), Inf)
})

test_that("signed and directed networks fill the matrix from the general path", {
  w <- friendship$ties
  signed <- resistance_matrix(w, signs = friendship$signs)
  pairs <- effective_resistance(w, signs = friendship$signs)$pairs
  expect_equal(signed[cbind(pairs$source, pairs$sink)], pairs$resistance)
  expect_equal(signed[cbind(pairs$sink, pairs$source)], pairs$resistance)
  expect_equal(dimnames(signed), dimnames(w))

  d <- random_directed(8, 4)
  expect_false(isSymmetric(d))
  directed <- resistance_matrix(d)
  pairs <- effective_resistance(d)$pairs
  expect_equal(directed[cbind(pairs$source, pairs$sink)], pairs$resistance)
  expect_false(isSymmetric(directed))
  expect_error(kirchhoff_index(d), "kirchhoff_index\\(\\) needs an undirected network")
})
