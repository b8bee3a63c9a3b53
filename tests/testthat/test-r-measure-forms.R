# The centrality measures take every input form and name the argument at
# fault.

measures <- list(
  resistance_matrix = function(x, ...) resistance_matrix(x, ...),
  kirchhoff_index = function(x, ...) kirchhoff_index(x, ...),
  current_flow_betweenness = function(x, ...) current_flow_betweenness(x, ...)$node,
  current_flow_closeness = function(x, ...) current_flow_closeness(x, ...),
  geodesic_closeness = function(x, ...) geodesic_closeness(x, ...),
  harmonic_closeness = function(x, ...) harmonic_closeness(x, ...))

# `x` (a named vector or matrix) rearranged to the node order of `like`.
in_order_of <- function(x, like) {
  if (is.matrix(x)) x[rownames(like), colnames(like)] else if (is.null(names(like))) x else x[names(like)]
}

test_that("every form of one network gives the same values, named by node", {
  w <- random_connected(9, 8, 11)
  people <- paste0("p", 1:9)
  dimnames(w) <- list(people, people)
  # An undirected edge list lists each tie once.
  at <- which(upper.tri(w) & w > 0, arr.ind = TRUE)
  el <- data.frame(from = people[at[, 1]], to = people[at[, 2]], weight = w[at])
  forms <- list(edge_names = el,
                edge_numbers = data.frame(from = at[, 1], to = at[, 2]),
                edge_weights = list(data.frame(from = at[, 1], to = at[, 2]), w[at]))
  if (requireNamespace("Matrix", quietly = TRUE)) forms$sparse <- Matrix::Matrix(w, sparse = TRUE)
  if (requireNamespace("igraph", quietly = TRUE))
    forms$igraph <- igraph::graph_from_adjacency_matrix(w, mode = "undirected", weighted = TRUE)
  for (measure in names(measures)) {
    f <- measures[[measure]]
    expected <- f(w)
    unweighted <- f(unname(1 * (w > 0)))
    for (form in names(forms)) {
      x <- forms[[form]]
      got <- if (form == "edge_weights") f(x[[1]], weights = x[[2]]) else f(x)
      want <- switch(form,
                     # An edge list of names numbers the nodes as they first appear.
                     edge_names = in_order_of(expected, got),
                     # Without weights every tie has strength 1.
                     edge_numbers = unname(unweighted),
                     edge_weights = unname(expected),
                     expected)
      expect_equal(got, want, info = paste(measure, form))
    }
  }
  expect_named(current_flow_betweenness(w)$node, people)
  expect_equal(dimnames(resistance_matrix(w)), dimnames(w))
  expect_null(names(geodesic_closeness(unname(w))))
})

test_that("bad arguments are named in the error", {
  w <- friendship$ties
  el <- data.frame(from = c(1, 2, 3), to = c(2, 3, 1))
  for (measure in names(measures)) {
    f <- measures[[measure]]
    expect_error(f("friends"), "network must be", info = measure)
    expect_error(f(el, weights = 1:2), "weights must have one value per edge", info = measure)
  }
  for (f in measures[c("current_flow_betweenness", "geodesic_closeness", "harmonic_closeness")])
    expect_error(f(w, normalized = "yes"), "normalized must be TRUE or FALSE")
  for (f in measures[c("geodesic_closeness", "harmonic_closeness")])
    expect_error(f(w, mode = "both"), "mode must be one of")
  expect_error(resistance_matrix(w, signs = matrix(1, 3, 3)), "signs must be a 30 x 30 matrix")
})
