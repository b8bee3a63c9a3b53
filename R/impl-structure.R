# The only calls into the entry points of components, clustering and pairs.
# Edge lists arrive as data frames with 1-based from/to and are passed 0-based.

# Each node ends with the smallest initial label of its weak component.
# `edges` needs only its from and to.
network_components_edges_impl <- function(edges, n, labels = seq_len(n) - 1L) {
  .C("network_components_edges", edge_ends0(edges), labels = as.integer(labels),
     as.integer(n), length(edges$from), PACKAGE = "tarnwick")$labels
}

network_components_socio_impl <- function(w) {
  n <- nrow(w)
  .C("network_components_socio", as.double(w), as.integer(n), labels = seq_len(n) - 1L,
     PACKAGE = "tarnwick", NAOK = TRUE)$labels
}

clustering_statistics_socio_impl <- function(w) {
  n <- nrow(w)
  .C("clustering_statistics_socio", as.double(w), as.integer(n), in_clustering = double(n),
     cycle_clustering = double(n), PACKAGE = "tarnwick", NAOK = TRUE)[c("in_clustering", "cycle_clustering")]
}

short_length_statistics_impl <- function(edges, n) {
  .C("short_length_statistics", edge_ends0(edges), as.double(edges$weight), as.integer(n),
     as.integer(nrow(edges)), in_strength = double(n), out_strength = double(n),
     in_clustering = double(n), cycle_clustering = double(n), PACKAGE = "tarnwick",
     NAOK = TRUE)[c("in_strength", "out_strength", "in_clustering", "cycle_clustering")]
}

# The same, refused by the kernel (`refused` TRUE, the ratios left alone)
# where the dense sums would need more than `memory_bytes`.
short_length_statistics_within_impl <- function(edges, n, memory_bytes) {
  r <- .C("short_length_statistics_within", edge_ends0(edges), as.double(edges$weight),
          as.integer(n), as.integer(nrow(edges)), as.double(memory_bytes), in_strength = double(n),
          out_strength = double(n), in_clustering = double(n), cycle_clustering = double(n),
          refused = integer(1), PACKAGE = "tarnwick", NAOK = TRUE)
  c(r[c("in_strength", "out_strength", "in_clustering", "cycle_clustering")],
    list(refused = r$refused == 1L))
}

sym_test_impl <- function(edges) {
  .C("sym_test", edge_ends0(edges), as.double(edges$weight), 0L, as.integer(nrow(edges)),
     unmatched = integer(1), PACKAGE = "tarnwick", NAOK = TRUE)$unmatched
}

pair_sequence_straight_impl <- function(n) {
  p <- n * (n - 1) / 2
  matrix(.C("pair_sequence_straight", as.integer(n), pairs = integer(2 * p),
            PACKAGE = "tarnwick")$pairs, ncol = 2)
}

# Per node, the local (or Barrat's) clustering coefficient of the ties
# from[k] - to[k] (1-based, positive weights; loops are left out), each pair
# taken once with its first-listed weight; NaN below two neighbours.
local_transitivity_impl <- function(from, to, weight, n, type = c("local", "barrat")) {
  .C("local_transitivity", c(as.integer(from), as.integer(to)) - 1L, as.double(weight),
     as.integer(n), length(from), as.integer(match.arg(type) == "barrat"),
     values = double(n), PACKAGE = "tarnwick", NAOK = TRUE)$values
}

# The global clustering coefficient of the ties lo[k] - hi[k] (1-based,
# positive weights) taken as a simple undirected network.
global_transitivity_impl <- function(lo, hi, weight, n) {
  .C("global_transitivity_c", c(as.integer(lo - 1L), as.integer(hi - 1L)), as.double(weight),
     as.integer(n), as.integer(length(lo)), value = double(1), PACKAGE = "tarnwick",
     NAOK = TRUE)$value
}
