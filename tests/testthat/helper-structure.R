# The structure routines through the package's wrappers. Edge lists are
# E-by-2 matrices of 0-based node numbers (see edge_table() in helper-paths.R).

components_edges <- function(edges, n, labels = seq_len(n) - 1L) {
  tarnwick:::network_components_edges_impl(edge_table(edges), n, labels)
}

short_length <- function(edges, w, n) {
  tarnwick:::short_length_statistics_impl(edge_table(edges, w), n)
}

sym_test <- function(edges, w) tarnwick:::sym_test_impl(edge_table(edges, w))

# pair_sequence_straight with an output vector of the given length, for the
# tests whose point is that length.
pair_sequence_raw <- function(n, length) {
  .C("pair_sequence_straight", as.integer(n), pairs = rep(-7L, length),
     PACKAGE = "tarnwick")$pairs
}

# The clustering ratios by matrix products, with the zero-denominator rule.
clustering_by_products <- function(x) {
  x2 <- x %*% x
  cycle_den <- rowSums(x) * colSums(x)
  in_den <- colSums(x)^2
  list(in_clustering = colSums(x * x2) / ifelse(in_den == 0, 1, in_den),
       cycle_clustering = rowSums(x2 * t(x)) / ifelse(cycle_den == 0, 1, cycle_den))
}

# The label each node should end with: the smallest initial label of its
# weak component in igraph.
igraph_component_labels <- function(edges, n, labels = seq_len(n) - 1L) {
  g <- igraph::make_empty_graph(n, directed = TRUE)
  if (nrow(edges)) g <- igraph::add_edges(g, t(edges + 1L))
  membership <- igraph::components(g, mode = "weak")$membership
  as.integer(tapply(labels, membership, min)[membership])
}
