# betweenness_geodesic_full (k = 0) against igraph::betweenness plus
# igraph::edge_betweenness on the networks of paths_dijkstra_all. Integer
# lengths make equal-length routes exact ties on both sides, so the sums
# must agree (igraph's edge sums are ours times n(n-1)).
suppressPackageStartupMessages(library(igraph))
for (size in list(c(2000, 10000, 3), c(5000, 25000, 1))) {
  n <- size[1]; E <- size[2]
  net <- random_digraph(n, E)
  tails <- net$tails; heads <- net$heads; len <- net$len; w <- net$w
  g <- make_empty_graph(n) + edges(rbind(tails + 1, heads + 1))
  ours <- function() .C("betweenness_geodesic_full", c(tails, heads), w, edges = double(E),
                        nodes = double(n), as.integer(n), as.integer(E), 0L,
                        PACKAGE = "tarnwick")
  peer <- function() list(nodes = betweenness(g, weights = len, directed = TRUE),
                          edges = edge_betweenness(g, weights = len, directed = TRUE))
  a <- ours(); b <- peer()
  stopifnot(isTRUE(all.equal(a$nodes, as.numeric(b$nodes), tolerance = 1e-10)),
            isTRUE(all.equal(a$edges * n * (n - 1), b$edges, tolerance = 1e-10)))
  compare(sprintf("betweenness_geodesic_full, n = %d, E = %d", n, E), ours, peer,
          "igraph betweenness + edge", reps = size[3])
  setup <- sprintf(paste("suppressPackageStartupMessages(library(igraph)); source('bench/lib.R');",
                         "net <- random_digraph(%d, %d); n <- net$n; E <- net$E;",
                         "tails <- net$tails; heads <- net$heads; len <- net$len;"), n, E)
  m_ours <- peak_memory_mb(setup, paste("x <- .C('betweenness_geodesic_full', c(tails, heads),",
                                        "1 / len, double(E), double(n), n, E, 0L,",
                                        "PACKAGE = 'tarnwick')"))
  cat(sprintf("  peak memory: tarnwick %.0f MB (an E x n edge-path table would be %.0f MB)\n",
              m_ours, 8 * E * n / 2^20))
}
