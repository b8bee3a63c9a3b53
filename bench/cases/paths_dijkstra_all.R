# dijkstra_all against igraph::distances(mode = "out") on directed random
# networks of 2000 nodes / 10000 edges and 5000 / 25000, lengths 1/w with
# integer lengths 1..4 (so both sides must agree exactly).
suppressPackageStartupMessages(library(igraph))
big <- .Machine$double.xmax
for (size in list(c(2000, 10000, 3), c(5000, 25000, 2))) {
  n <- size[1]; E <- size[2]
  net <- random_digraph(n, E)
  tails <- net$tails; heads <- net$heads; len <- net$len; w <- net$w
  g <- make_empty_graph(n) + edges(rbind(tails + 1, heads + 1))
  ours <- function() .C("dijkstra_all", c(tails, heads), w, dist = double(n * n), as.integer(n),
                        as.integer(E), PACKAGE = "tarnwick")$dist
  peer <- function() distances(g, mode = "out", weights = len)
  d <- matrix(ours(), n, n)
  d[d == big] <- Inf
  stopifnot(isTRUE(all.equal(t(d), peer(), check.attributes = FALSE, tolerance = 0)))
  rm(d)
  compare(sprintf("dijkstra_all, n = %d, E = %d", n, E), ours, peer,
          "igraph::distances", reps = size[3])
  setup <- sprintf(paste("suppressPackageStartupMessages(library(igraph)); source('bench/lib.R');",
                         "net <- random_digraph(%d, %d); n <- net$n; E <- net$E;",
                         "tails <- net$tails; heads <- net$heads; len <- net$len; g <- make_empty_graph(n) + edges(rbind(tails + 1, heads + 1));"), n, E)
  m_ours <- peak_memory_mb(setup, paste("x <- .C('dijkstra_all', c(tails, heads), 1 / len,",
                                        "dist = double(n * n), n, E, PACKAGE = 'tarnwick')"))
  m_peer <- peak_memory_mb(setup, "x <- distances(g, mode = 'out', weights = len)")
  cat(sprintf("  peak memory: tarnwick %.0f MB, igraph %.0f MB (the n x n result is %.0f MB)\n",
              m_ours, m_peer, 8 * n^2 / 2^20))
}
