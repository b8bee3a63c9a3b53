# Direct .C calls of the path routines. Edge lists are 0-based two-column
# integer matrices (tail, head); weights are conductances (length 1/w).

dijkstra_single_c <- function(edges, w, n, source, target = -1L) {
  .C("dijkstra_single", as.integer(edges), as.double(w), dist = double(n), as.integer(n),
     as.integer(nrow(edges)), as.integer(source), as.integer(target),
     PACKAGE = "tarnwick", NAOK = TRUE)$dist
}

dijkstra_all_c <- function(edges, w, n) {
  matrix(.C("dijkstra_all", as.integer(edges), as.double(w), dist = double(n * n),
            as.integer(n), as.integer(nrow(edges)), PACKAGE = "tarnwick", NAOK = TRUE)$dist, n, n)
}

betweenness_full_c <- function(edges, w, n, k = 0L) {
  .C("betweenness_geodesic_full", as.integer(edges), as.double(w), edges = double(nrow(edges)),
     nodes = double(n), as.integer(n), as.integer(nrow(edges)), as.integer(k),
     PACKAGE = "tarnwick", NAOK = TRUE)[c("edges", "nodes")]
}

betweenness_single_c <- function(edges, w, n, source, target = -1L) {
  r <- .C("betweenness_geodesic_single", as.integer(edges), as.double(w),
          table = double(nrow(edges) * n), dist = double(n), as.integer(n),
          as.integer(nrow(edges)), as.integer(source), as.integer(target),
          PACKAGE = "tarnwick", NAOK = TRUE)
  list(table = matrix(r$table, nrow(edges), n), dist = r$dist)
}

betweenness_full_socio_c <- function(A, k = 0L) {
  n <- nrow(A)
  r <- .C("betweenness_geodesic_full_socio", as.double(A), ties = double(n * n),
          nodes = double(n), as.integer(n), as.integer(k), PACKAGE = "tarnwick", NAOK = TRUE)
  list(ties = matrix(r$ties, n, n), nodes = r$nodes)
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
