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

# The relative rule (betweenness_geodesic_full_tol, rule 1) beside igraph on
# strengths in [0.5, 2] and on the same strengths times 1000: lengths
# 1 / strength that are not integers. Our sums must be the same in both
# units and equal igraph's in the first; igraph compares lengths within an
# absolute 1e-10, so in the second unit (lengths near 1e-3) it takes a few
# routes up to some 1e-8 longer for equal and differs at a few nodes.
n <- 2000L; E <- 10000L
net <- random_digraph(n, E)
set.seed(E)
strength <- runif(E, 0.5, 2)
g <- make_empty_graph(n) + edges(rbind(net$tails + 1, net$heads + 1))
reference <- list(nodes = betweenness(g, weights = 1 / strength, directed = TRUE),
                  edges = edge_betweenness(g, weights = 1 / strength, directed = TRUE))
for (unit in c(1, 1000)) {
  w <- strength * unit
  ours <- function() .C("betweenness_geodesic_full_tol", c(net$tails, net$heads), w,
                        edges = double(E), nodes = double(n), n, E, 0L, 1L, PACKAGE = "tarnwick")
  peer <- function() list(nodes = betweenness(g, weights = 1 / w, directed = TRUE),
                          edges = edge_betweenness(g, weights = 1 / w, directed = TRUE))
  a <- ours(); b <- peer()
  stopifnot(isTRUE(all.equal(a$nodes, as.numeric(reference$nodes), tolerance = 1e-10)),
            isTRUE(all.equal(a$edges * n * (n - 1), reference$edges, tolerance = 1e-10)))
  cat(sprintf("  strengths x %g: igraph differs from its first-unit sums at %d nodes\n", unit,
              sum(abs(b$nodes - reference$nodes) > 1e-9 * pmax(1, reference$nodes))))
  compare(sprintf("betweenness_geodesic_full_tol relative, strengths x %g", unit), ours, peer,
          "igraph betweenness + edge", reps = 3)
}
