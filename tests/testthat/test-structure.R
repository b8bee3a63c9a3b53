random_edges <- function(n, E) matrix(sample.int(n, 2 * E, replace = TRUE) - 1L, E, 2)

test_that("edge-list components equal igraph's weak components", {
  skip_if_not_installed("igraph")
  set.seed(7)
  for (round in 1:12) {
    n <- sample(c(1, 5, 40, 300), 1)
    E <- sample(0:(2 * n), 1)
    edges <- random_edges(n, E)
    expect_identical(components_edges(edges, n), igraph_component_labels(edges, n))
    labels <- sample(-50:50, n, replace = TRUE)
    expect_identical(components_edges(edges, n, labels),
                     igraph_component_labels(edges, n, labels))
  }
  # Two components {0, 1, 2} and {3, 4}, with edges given against their
  # direction and an isolated node 5.
  edges <- rbind(c(1, 0), c(2, 1), c(4, 3))
  expect_identical(components_edges(edges, 6), c(0L, 0L, 0L, 3L, 3L, 5L))
  expect_identical(components_edges(matrix(integer(0), 0, 2), 3, c(4, 2, 9)), c(4L, 2L, 9L))
})

test_that("sociomatrix components join on a positive entry either way", {
  skip_if_not_installed("igraph")
  set.seed(8)
  for (round in 1:8) {
    n <- sample(c(2, 9, 60), 1)
    x <- matrix(runif(n * n, -1, 1) * (runif(n * n) < 3 / n), n, n)
    positive <- which(x > 0, arr.ind = TRUE) - 1L
    expect_identical(tarnwick:::network_components_socio_impl(x), igraph_component_labels(positive, n))
  }
  x <- matrix(0, 3, 3); x[3, 1] <- 2
  expect_identical(tarnwick:::network_components_socio_impl(x), c(0L, 1L, 0L))
  x[3, 1] <- -2; x[1, 2] <- NaN
  expect_identical(tarnwick:::network_components_socio_impl(x), 0:2)
})

test_that("a long path listed from its far end settles completely", {
  n <- 2000
  edges <- cbind(seq(n - 2, 0), seq(n - 1, 1))
  expect_identical(components_edges(edges, n), integer(n))
  expect_identical(components_edges(edges, n, rev(seq_len(n))), rep(1L, n))
})

test_that("clustering ratios equal the matrix-product formulas", {
  set.seed(9)
  for (n in c(1, 3, 4, 7, 30, 101)) {
    x <- matrix(runif(n * n, -1, 2) * (runif(n * n) < 0.4), n, n)
    x[sample.int(n * n, 1)] <- 0
    got <- tarnwick:::clustering_statistics_socio_impl(x)
    expected <- clustering_by_products(x)
    expect_equal(got, expected, tolerance = 1e-12)
  }
  # Directed 3-cycle and transitive triple, with an isolated node (zero
  # denominators give 0).
  cycle3 <- matrix(0, 4, 4); cycle3[cbind(c(1, 2, 3), c(2, 3, 1))] <- 1
  expect_identical(tarnwick:::clustering_statistics_socio_impl(cycle3),
                   list(in_clustering = c(0, 0, 0, 0), cycle_clustering = c(1, 1, 1, 0)))
  triple <- matrix(0, 3, 3); triple[cbind(c(1, 2, 1), c(2, 3, 3))] <- 1
  expect_identical(tarnwick:::clustering_statistics_socio_impl(triple),
                   list(in_clustering = c(0, 0, 0.25), cycle_clustering = c(0, 0, 0)))
})

test_that("a zero denominator with a non-zero numerator gives the numerator", {
  # Node 1's out-ties 1 and -1 cancel: row sum 0, cycle numerator 6.
  x <- matrix(0, 3, 3)
  x[1, 2] <- 1; x[1, 3] <- -1; x[2, 3] <- 2; x[3, 1] <- 3; x[2, 1] <- 1
  got <- tarnwick:::clustering_statistics_socio_impl(x)
  expect_equal(got$cycle_clustering[1], 6)
  expect_equal(got, clustering_by_products(x))
  x[1, 2] <- NaN
  expect_true(is.nan(tarnwick:::clustering_statistics_socio_impl(x)$cycle_clustering[1]))
})

test_that("short_length_statistics sums strengths and clusters the built tie matrix", {
  set.seed(10)
  n <- 25
  edges <- random_edges(n, 90)
  w <- runif(90, 0.1, 3)
  r <- short_length(edges, w, n)
  strength <- function(end) as.vector(tapply(w, factor(end, 0:(n - 1)), sum, default = 0))
  expect_equal(r$out_strength, strength(edges[, 1]))
  expect_equal(r$in_strength, strength(edges[, 2]))
  x <- matrix(0, n, n)
  for (e in seq_len(nrow(edges))) x[edges[e, 1] + 1, edges[e, 2] + 1] <- w[e]  # later edge wins
  expected <- clustering_by_products(x)
  expect_equal(r$in_clustering, expected$in_clustering, tolerance = 1e-12)
  expect_equal(r$cycle_clustering, expected$cycle_clustering, tolerance = 1e-12)

  dup <- short_length(rbind(c(0, 1), c(0, 1)), c(2, 3), 2)
  expect_identical(c(dup$out_strength[1], dup$in_strength[2]), c(5, 5))
})

test_that("sym_test pairs every edge with a reverse of equal weight", {
  cases <- list(
    list(matrix(integer(0), 0, 2), numeric(0), 0L),
    list(rbind(c(0, 1), c(1, 0)), c(1, 1), 0L),
    list(rbind(c(0, 1), c(1, 0)), c(1, 2), 2L),
    list(rbind(c(0, 1)), 1, 1L),
    list(rbind(c(1, 2), c(1, 2), c(2, 1)), c(1, 1, 1), 0L),
    list(rbind(c(3, 3)), 1, 1L),
    list(rbind(c(0, 1), c(1, 0)), c(NaN, NaN), 2L),
    # Symmetric, but the pairing only looks forward: the last 0 -> 1 finds no
    # later 1 -> 0 once both 1 -> 0 edges have been paired with the first.
    list(rbind(c(1, 0), c(1, 0), c(0, 1), c(0, 1)), c(1, 1, 1, 1), 1L))
  for (case in cases) expect_identical(sym_test(case[[1]], case[[2]]), case[[3]])
  # The unread third argument is an integer vector; R checks every type.
  expect_identical(.C("sym_test", c(0L, 1L), c(1, 1), 0L, 1L, unmatched = integer(1),
                      PACKAGE = "tarnwick")$unmatched, 1L)
  expect_error(.C("sym_test", c(0, 1), c(1, 1), 0L, 1L, integer(1), PACKAGE = "tarnwick"),
               "wrong type")
  set.seed(11)
  # Each edge followed at once by its reverse: symmetric, and found so.
  edges <- random_edges(30, 200)
  both <- matrix(t(cbind(edges, edges[, 2:1])), ncol = 2, byrow = TRUE)
  w <- rep(runif(200), each = 2)
  expect_identical(sym_test(both, w), 0L)
  w[400] <- w[400] + 1
  expect_identical(sym_test(both, w), 2L)
})

test_that("pair_sequence_straight lists each unordered pair once, 1-based", {
  expect_identical(tarnwick:::pair_sequence_straight_impl(3), cbind(c(1L, 1L, 2L), c(2L, 3L, 3L)))
  expect_identical(pair_sequence_raw(1, 2), c(-7L, -7L))
  expect_identical(pair_sequence_raw(0, 2), c(-7L, -7L))
  expect_identical(tarnwick:::pair_sequence_straight_impl(7), unname(t(combn(7L, 2))))
})

test_that("bad arguments raise R errors that name them", {
  edges <- rbind(c(0, 1), c(1, 3))
  expect_error(components_edges(edges, 3),
               paste("network_components_edges: edge list \\(argument 1\\):",
                     "edge 1 \\(row 2\\) has head 3; node numbers must lie in 0..2"))
  expect_error(short_length(edges, c(1, 1), 3), "edge 1 \\(row 2\\) has head 3")
  expect_error(components_edges(rbind(c(-1, 0)), 3), "edge 0 \\(row 1\\) has tail -1")
  expect_identical(tarnwick:::clustering_statistics_socio_impl(matrix(0, 0, 0)),
                   list(in_clustering = numeric(0), cycle_clustering = numeric(0)))
  expect_error(.C("clustering_statistics_socio", double(1), -1L, double(1), double(1),
                  PACKAGE = "tarnwick"), "n \\(argument 2\\) is -1")
  expect_error(.C("network_components_socio", double(4), 2, integer(2), PACKAGE = "tarnwick"),
               "wrong type for argument 2")
  expect_error(pair_sequence_raw(46342, 2), "n \\(argument 1\\) is 46342")
  expect_error(.C("sym_test", integer(2), double(1), 0L, NA_integer_, integer(1),
                  PACKAGE = "tarnwick", NAOK = TRUE), "E \\(argument 4\\) is NA")
})
