# shortest_distances() and geodesic_betweenness() against igraph, in every
# input form.

random_digraph <- function(n, m, seed) {
  set.seed(seed)
  el <- data.frame(from = sample.int(n, m, TRUE), to = sample.int(n, m, TRUE))
  el <- el[el$from != el$to, ]
  el <- el[!duplicated(el), ]
  el$weight <- 1 / sample(1:4, nrow(el), TRUE)  # integer lengths: exact ties
  el
}

test_that("shortest_distances() equals igraph's distances, Inf where unreachable", {
  skip_if_not_installed("igraph")
  el <- random_digraph(25, 60, 5)
  g <- igraph::graph_from_data_frame(el, vertices = data.frame(name = 1:25))
  ref <- igraph::distances(g, mode = "out", weights = 1 / igraph::E(g)$weight)
  w <- matrix(0, 25, 25); w[cbind(el$from, el$to)] <- el$weight
  expect_equal(unname(shortest_distances(el)), unname(ref))
  expect_equal(unname(shortest_distances(w)), unname(ref))
  expect_equal(shortest_distances(g), ref)
  expect_equal(unname(shortest_distances(el, from = c(3, 7))), unname(ref[c(3, 7), ]))
  expect_true(any(is.infinite(ref)))
})

test_that("geodesic_betweenness() equals igraph's node and edge betweenness", {
  skip_if_not_installed("igraph")
  el <- random_digraph(20, 50, 9)
  g <- igraph::graph_from_data_frame(el, vertices = data.frame(name = 1:20))
  lengths <- 1 / igraph::E(g)$weight
  node_ref <- igraph::betweenness(g, directed = TRUE, weights = lengths)
  edge_ref <- igraph::edge_betweenness(g, directed = TRUE, weights = lengths)
  r <- geodesic_betweenness(el)
  expect_equal(unname(r$node), unname(node_ref))
  # Edge betweenness is normalised by the number of ordered pairs.
  expect_equal(r$edge$betweenness * 20 * 19, edge_ref)
  w <- matrix(0, 20, 20); w[cbind(el$from, el$to)] <- el$weight
  rs <- geodesic_betweenness(w)
  expect_equal(rs$node, unname(node_ref))
  expect_equal(rs$tie[cbind(el$from, el$to)] * 20 * 19, edge_ref)
  expect_named(geodesic_betweenness(g)$node, as.character(1:20))
})

test_that("path functions refuse what they cannot use", {
  el <- data.frame(from = 1:2, to = 2:3)
  expect_error(shortest_distances(el, from = 4), "node 4 in from does not exist")
  expect_error(geodesic_betweenness(el, weighting = "sideways"), "should be one of")
  expect_error(shortest_distances(data.frame(from = c(1, NA), to = c(2, 3))), "contain NA")
})
