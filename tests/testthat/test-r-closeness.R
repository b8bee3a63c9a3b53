# geodesic_closeness() and harmonic_closeness() against igraph, a tie of
# strength x being 1/x long, and the package's names beside igraph's and
# sna's.

test_that("closeness and harmonic centrality are igraph's in every mode", {
  skip_if_not_installed("igraph")
  partly_reached <- random_directed(10, 9)
  partly_reached[, 1:3] <- 0
  cases <- list(karate = list(zachary(), "undirected"),
                random = list(random_connected(15, 20, 7), "undirected"),
                directed = list(random_directed(12, 5), "directed"),
                disconnected = list(disconnected_network(), "undirected"),
                partly_reached = list(partly_reached, "directed"),
                two = list(matrix(c(0, 2, 2, 0), 2), "undirected"))
  for (name in names(cases)) {
    w <- cases[[name]][[1]]
    g <- igraph_lengths(w, cases[[name]][[2]])
    for (mode in c("out", "in", "all")) for (normalized in c(TRUE, FALSE)) {
      info <- paste(name, mode, normalized)
      expect_equal(geodesic_closeness(w, mode, normalized),
                   igraph::closeness(g, mode = mode, normalized = normalized),
                   tolerance = 1e-12, info = info)
      expect_equal(harmonic_closeness(w, mode, normalized),
                   igraph::harmonic_centrality(g, mode = mode, normalized = normalized),
                   tolerance = 1e-12, info = info)
    }
  }
})

test_that("closeness counts only the nodes reached", {
  # 1 -> 2 -> 3 with strengths 1 and 0.5 (lengths 1 and 2); 4 alone.
  w <- matrix(0, 4, 4)
  w[1, 2] <- 1
  w[2, 3] <- 0.5
  expect_equal(geodesic_closeness(w, normalized = FALSE), c(1 / 4, 1 / 2, NaN, NaN))
  expect_equal(geodesic_closeness(w, normalized = TRUE), c(1 / 2, 1 / 2, NaN, NaN))
  expect_equal(geodesic_closeness(w, "in", normalized = TRUE), c(NaN, 1, 2 / 5, NaN))
  expect_equal(harmonic_closeness(w, normalized = FALSE), c(1 + 1 / 3, 1 / 2, 0, 0))
  expect_equal(harmonic_closeness(w, "all", normalized = TRUE), c(1 + 1 / 3, 1 + 1 / 2, 1 / 2 + 1 / 3, 0) / 3)
})

test_that("mode 'all' joins two ties between the same nodes at the shorter", {
  el <- data.frame(from = c(1, 2, 2, 3), to = c(2, 1, 3, 2), weight = c(1, 4, 2, 2))
  # 1 and 2 are 1/4 apart either way, 2 and 3 are 1/2 apart.
  expect_equal(geodesic_closeness(el, "all", normalized = FALSE), 1 / c(1, 3 / 4, 5 / 4))
})

test_that("defaults, lengths and mode \"total\" are igraph's", {
  skip_if_not_installed("igraph")
  w <- random_directed(12, 5)
  at <- which(w != 0, arr.ind = TRUE)
  el <- data.frame(from = at[, 1], to = at[, 2])
  g <- igraph::graph_from_data_frame(data.frame(el, weight = w[at]),
                                     vertices = data.frame(name = 1:12))
  for (mode in c("out", "in", "all", "total")) {
    # igraph reads the weights as lengths.
    expect_equal(unname(geodesic_closeness(g, mode, lengths = igraph::E(g)$weight)),
                 unname(igraph::closeness(g, mode = mode)), tolerance = 1e-12, info = mode)
    expect_equal(unname(harmonic_closeness(el, mode, lengths = w[at], directed = TRUE)),
                 unname(igraph::harmonic_centrality(g, mode = mode)), tolerance = 1e-12,
                 info = mode)
  }
})

test_that("no exported name masks one of igraph or sna", {
  ours <- getNamespaceExports("tarnwick")
  for (peer in c("igraph", "sna")) {
    if (!requireNamespace(peer, quietly = TRUE)) next
    theirs <- c(getNamespaceExports(peer), utils::data(package = peer)$results[, "Item"])
    expect_identical(intersect(ours, theirs), character(0), info = peer)
  }
  expect_true(all(c("geodesic_closeness", "harmonic_closeness") %in% ours))
})
