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
  expect_equal(unname(shortest_distances(el, directed = TRUE)), unname(ref))
  expect_equal(unname(shortest_distances(w)), unname(ref))
  expect_equal(shortest_distances(g), ref)
  expect_equal(unname(shortest_distances(el, from = c(3, 7), directed = TRUE)), unname(ref[c(3, 7), ]))
  expect_true(any(is.infinite(ref)))
})

test_that("geodesic_betweenness() equals igraph's node and edge betweenness", {
  skip_if_not_installed("igraph")
  el <- random_digraph(20, 50, 9)
  g <- igraph::graph_from_data_frame(el, vertices = data.frame(name = 1:20))
  lengths <- 1 / igraph::E(g)$weight
  node_ref <- igraph::betweenness(g, directed = TRUE, weights = lengths)
  edge_ref <- igraph::edge_betweenness(g, directed = TRUE, weights = lengths)
  r <- geodesic_betweenness(el, directed = TRUE, pairs = "ordered")
  expect_equal(unname(r$node), unname(node_ref))
  # Over ordered pairs edge betweenness is normalised by their number.
  expect_equal(r$edge$betweenness * 20 * 19, edge_ref)
  w <- matrix(0, 20, 20); w[cbind(el$from, el$to)] <- el$weight
  rs <- geodesic_betweenness(w, pairs = "ordered", tie_matrix = TRUE)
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

test_that("recourse_betweenness() gives the entry points' values for one pair, one source and all", {
  el <- data.frame(from = c(1, 2, 1), to = c(2, 3, 3), weight = c(1, 1, 0.5))
  expect_equal(recourse_betweenness(el, source = 1, target = 3, penalty = 1, directed = TRUE)$recourse,
               c(0, 0.5, 0))
  big <- random_digraph(15, 40, 4)
  all <- recourse_betweenness(big, penalty = 2, directed = TRUE)
  direct <- tarnwick:::recourse_betweenness_full_impl(big, 15, 0L, 2)
  # Raw sums over the 15 x 14 ordered pairs; normalized, the routine's values.
  expect_equal(all$recourse, direct * 15 * 14)
  expect_equal(recourse_betweenness(big, penalty = 2, directed = TRUE, normalized = TRUE)$recourse,
               direct)
  one <- recourse_betweenness(big, source = 2, penalty = 2, directed = TRUE)
  expect_equal(dim(one), c(nrow(big), 15L))
  for (t in c(5, 9))
    expect_equal(one[, t], recourse_betweenness(big, source = 2, target = t, penalty = 2,
                                              directed = TRUE)$recourse)
  expect_error(recourse_betweenness(big, target = 3), "a target needs a source")
  expect_error(recourse_betweenness(big, penalty = NA), "penalty must be one number")
})
