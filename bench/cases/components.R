# Weak components of an edge list against igraph::components on the same
# network (igraph's graph built beforehand, outside the timing): a random
# network of 100,000 nodes and 500,000 edges, and a path of 100,000 nodes
# whose edges are listed from the far end (the case on which propagating
# labels pass by pass would need a pass per tie).
suppressPackageStartupMessages(library(igraph))
# Each timed function makes `times` calls: one call takes a few milliseconds.
components_case <- function(label, edges, n, reps = 7, times = 20) {
  E <- nrow(edges)
  edge_ints <- as.integer(edges)
  labels <- seq_len(n) - 1L
  g <- make_graph(t(edges + 1L), n = n, directed = TRUE)
  ours <- function() .C("network_components_edges", edge_ints, labels = labels, as.integer(n),
                        as.integer(E), PACKAGE = "tarnwick")$labels
  peer <- function() components(g, mode = "weak")$membership
  got <- ours()
  membership <- peer()
  stopifnot(identical(got, as.integer(tapply(labels, membership, min)[membership])))
  compare(sprintf("network_components_edges, %s (x%d)", label, times),
          function() for (i in seq_len(times)) ours(), function() for (i in seq_len(times)) peer(),
          "igraph::components(weak)", reps = reps)
}

set.seed(1)
n <- 100000L
E <- 500000L
random <- matrix(sample.int(n, 2 * E, replace = TRUE) - 1L, E, 2)
components_case(sprintf("random, n = %d, E = %d", n, E), random, n)
path <- cbind(seq(n - 2L, 0L), seq(n - 1L, 1L))
components_case(sprintf("path from far end, n = %d", n), path, n)

# Sociomatrix form against igraph starting from the same matrix: the graph of
# the positive entries is built from it and then split into components.
set.seed(2)
m <- 2000L
x <- matrix(0, m, m)
x[sample.int(m * m, 3 * m)] <- runif(3 * m)
ours_socio <- function() .C("network_components_socio", x, m, labels = seq_len(m) - 1L,
                            PACKAGE = "tarnwick")$labels
peer_socio <- function() {
  components(graph_from_adjacency_matrix(x > 0, mode = "directed"), mode = "weak")$membership
}
membership <- peer_socio()
stopifnot(identical(ours_socio(), as.integer(tapply(seq_len(m) - 1L, membership, min)[membership])))
compare(sprintf("network_components_socio, n = %d, %d ties", m, 3 * m), ours_socio, peer_socio,
        "igraph adjacency + components", reps = 7)
