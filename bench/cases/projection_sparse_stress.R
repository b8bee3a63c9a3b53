# The stress layout of large networks: project_network() (sparse stress, 200
# pivots, above 3000 nodes) against graphlayouts' layout_with_sparse_stress()
# with 100 pivots (its documented example) and with 200 (ours), on the
# largest component of a sparse random
# graph (2 ties per node) and a preferential-attachment graph (2 ties per new
# node) of 20,000 and 100,000 nodes. Both are judged by the same measure, the
# normalised stress: the mean over pairs of (1 - s r / d)^2 with the best
# scalar s, d the graph distance and r the distance in the layout; over all
# pairs at 20,000 nodes, over the pairs of 400 random sources at 100,000.
# Peak memory is that of a fresh R process doing one layout.
suppressPackageStartupMessages(library(igraph))
if (!requireNamespace("graphlayouts", quietly = TRUE)) {
  cat("graphlayouts is not installed: no peer to compare with\n")
} else {
  # The sum pieces of the normalised stress over the pairs of `sources`
  # (blocks of sources at a time: no n x n matrix).
  normalised_stress <- function(g, xy, sources) {
    a <- 0; b <- 0; count <- 0
    for (blk in split(sources, ceiling(seq_along(sources) / 200))) {
      D <- distances(g, v = blk)
      R <- sqrt(outer(xy[blk, 1], xy[, 1], "-")^2 + outer(xy[blk, 2], xy[, 2], "-")^2)
      keep <- D > 0 & is.finite(D)
      d <- D[keep]; r <- R[keep]
      a <- a + sum(r / d); b <- b + sum(r^2 / d^2); count <- count + length(d)
    }
    s <- a / b
    (count - 2 * s * a + s^2 * b) / count
  }

  network_code <- sprintf(paste(
    "make_network <- function(kind, n) {",
    "  set.seed(n)",
    "  if (kind == 'attachment') return(igraph::sample_pa(n, m = 2, directed = FALSE))",
    "  g <- igraph::sample_gnm(n, 2 * n); cm <- igraph::components(g)",
    "  igraph::induced_subgraph(g, which(cm$membership == which.max(cm$csize)))",
    "}", sep = "\n"))
  eval(parse(text = network_code))
  for (n in c(20000, 100000)) {
    for (kind in c("random", "attachment")) {
      g <- make_network(kind, n)
      set.seed(2)
      sources <- if (n <= 20000) seq_len(vcount(g)) else sample.int(vcount(g), 400)
      measure <- if (n <= 20000) "all pairs" else "pairs of 400 sources"
      xy_ours <- NULL
      ours <- function() {
        set.seed(1)
        xy_ours <<- project_network(g)
      }
      setup <- c(network_code, sprintf("g <- make_network('%s', %d); set.seed(1)", kind, n))
      m_ours <- peak_memory_mb(setup, "xy <- project_network(g)")
      for (pivots in c(100, 200)) {
        case <- sprintf("sparse stress, %s, n = %d, %d ties", kind, vcount(g), ecount(g))
        xy_peer <- NULL
        peer <- function() {
          set.seed(1)
          xy_peer <<- graphlayouts::layout_with_sparse_stress(g, pivots = pivots)
        }
        compare(case, ours, peer, sprintf("sparse_stress (%d piv.)", pivots), reps = 1)
        s_ours <- normalised_stress(g, xy_ours, sources)
        s_peer <- normalised_stress(g, xy_peer, sources)
        m_peer <- peak_memory_mb(setup, sprintf(
          "xy <- graphlayouts::layout_with_sparse_stress(g, pivots = %d)", pivots))
        cat(sprintf(paste("  stress (%s): tarnwick %.4f | layout_with_sparse_stress %.4f |",
                          "ratio %.4f | converged %s\n  peak memory: tarnwick %.0f MB |",
                          "layout_with_sparse_stress %.0f MB | ratio %.3f\n"),
                    measure, s_ours, s_peer, s_ours / s_peer, attr(xy_ours, "converged"), m_ours,
                    m_peer, m_ours / m_peer))
      }
    }
  }
}
