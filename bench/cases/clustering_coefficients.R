# clustering_coefficients(), local and Barrat's, beside igraph's
# transitivity() on sparse random networks of about five ties a node, given
# as an edge list (igraph gets its graph built beforehand; ours includes
# reading the edge list).
if (requireNamespace("igraph", quietly = TRUE)) {
  for (n in c(4000L, 100000L)) {
    set.seed(n)
    el <- data.frame(from = sample.int(n, 5 * n, TRUE), to = sample.int(n, 5 * n, TRUE))
    el <- el[el$from != el$to, ]
    el <- el[!duplicated(cbind(pmin(el$from, el$to), pmax(el$from, el$to))), ]
    el$weight <- runif(nrow(el), 0.5, 2)
    g <- igraph::graph_from_data_frame(el, directed = FALSE,
                                       vertices = data.frame(name = seq_len(n)))
    for (type in c("local", "barrat")) {
      ours <- function() clustering_coefficients(el, type, vertices = n)
      peer <- function() igraph::transitivity(g, type = type)
      stopifnot(isTRUE(all.equal(unname(ours()), peer(), tolerance = 1e-12)))
      compare(sprintf("clustering_coefficients %s, n = %d, E = %d", type, n, nrow(el)), ours,
              peer, "igraph transitivity", reps = 3)
    }
  }
}
