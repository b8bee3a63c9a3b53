# Direct .C calls of the structure routines. Edge lists are E-by-2 matrices
# of 0-based node numbers.

components_edges <- function(edges, n, labels = seq_len(n) - 1L) {
  .C("network_components_edges", as.integer(edges), labels = as.integer(labels),
     as.integer(n), as.integer(nrow(edges)), PACKAGE = "tarnwick")$labels
}

components_socio <- function(x, labels = seq_len(nrow(x)) - 1L) {
  .C("network_components_socio", as.double(x), as.integer(nrow(x)),
     labels = as.integer(labels), PACKAGE = "tarnwick", NAOK = TRUE)$labels
}

clustering_socio <- function(x) {
  n <- nrow(x)
  r <- .C("clustering_statistics_socio", as.double(x), as.integer(n), inc = double(n),
          cyc = double(n), PACKAGE = "tarnwick", NAOK = TRUE)
  list(in_clustering = r$inc, cycle = r$cyc)
}

short_length <- function(edges, w, n) {
  .C("short_length_statistics", as.integer(edges), as.double(w), as.integer(n),
     as.integer(nrow(edges)), in_strength = double(n), out_strength = double(n),
     in_clustering = double(n), cycle = double(n), PACKAGE = "tarnwick", NAOK = TRUE)
}

sym_test <- function(edges, w) {
  .C("sym_test", as.integer(edges), as.double(w), 0L, as.integer(nrow(edges)),
     unmatched = integer(1), PACKAGE = "tarnwick", NAOK = TRUE)$unmatched
}

pair_sequence <- function(n, length = 2 * max(n * (n - 1) / 2, 0)) {
  .C("pair_sequence_straight", as.integer(n), pairs = rep(-7L, length),
     PACKAGE = "tarnwick")$pairs
}

# The clustering ratios by matrix products, with the zero-denominator rule.
clustering_by_products <- function(x) {
  x2 <- x %*% x
  cycle_den <- rowSums(x) * colSums(x)
  in_den <- colSums(x)^2
  list(in_clustering = colSums(x * x2) / ifelse(in_den == 0, 1, in_den),
       cycle = rowSums(x2 * t(x)) / ifelse(cycle_den == 0, 1, cycle_den))
}

# The label each node should end with: the smallest initial label of its
# weak component in igraph.
igraph_component_labels <- function(edges, n, labels = seq_len(n) - 1L) {
  g <- igraph::make_empty_graph(n, directed = TRUE)
  if (nrow(edges)) g <- igraph::add_edges(g, t(edges + 1L))
  membership <- igraph::components(g, mode = "weak")$membership
  as.integer(tapply(labels, membership, min)[membership])
}
