# The path routines through the package's wrappers. Edge lists are 0-based
# two-column matrices (tail, head) and nodes 0-based, as the entry points and
# their messages number them; weights are conductances (length 1/w).

# The wrappers' edge table: 1-based from/to and the weights.
edge_table <- function(edges, w = rep(1, nrow(edges))) {
  data.frame(from = edges[, 1] + 1, to = edges[, 2] + 1, weight = as.double(w))
}

dijkstra_single <- function(edges, w, n, source, target = -1L) {
  tarnwick:::dijkstra_single_impl(edge_table(edges, w), n, source + 1, target + 1)
}

dijkstra_all <- function(edges, w, n) tarnwick:::dijkstra_all_impl(edge_table(edges, w), n)

betweenness_full <- function(edges, w, n, k = 0L) {
  tarnwick:::betweenness_geodesic_full_impl(edge_table(edges, w), n, k)
}

betweenness_single <- function(edges, w, n, source, target = -1L) {
  tarnwick:::betweenness_geodesic_single_impl(edge_table(edges, w), n, source + 1, target + 1)
}

# A random directed network without duplicates or self-loops, integer
# lengths 1..4 (so equal-length routes are exact ties).
random_integer_network <- function(n, E, seed) {
  set.seed(seed)
  pairs <- expand.grid(tail = 0:(n - 1), head = 0:(n - 1))
  pairs <- pairs[pairs$tail != pairs$head, ]
  pick <- pairs[sample.int(nrow(pairs), E), ]
  list(edges = cbind(pick$tail, pick$head), len = sample(1:4, E, replace = TRUE), n = n)
}
