# The stress layout of project_network() (graph distances in hops) against
# graphlayouts' layout_with_stress and igraph's layout_with_kk on connected
# networks of 2000 and 5000 nodes: the largest component of a sparse random
# graph (2 ties per node) and a preferential-attachment graph (2 ties per new
# node). Quality is the scale-normalised stress, the sum over pairs of
# (d - s r)^2 / d^2 with the best scalar s, d the graph distance and r the
# distance in the layout. kk starts from our pivot MDS start (our own
# layout with no sweeps); layout_with_stress takes no start and runs whole.
suppressPackageStartupMessages(library(igraph))
have_stress <- requireNamespace("graphlayouts", quietly = TRUE)

normalised_stress <- function(D, xy) {
  up <- upper.tri(D)
  d <- D[up]
  r <- as.matrix(dist(xy))[up]
  s <- sum(r / d) / sum(r^2 / d^2)
  sum((d - s * r)^2 / d^2)
}

networks <- function(n) {
  set.seed(n)
  g <- sample_gnm(n, 2 * n)
  cm <- components(g)
  list(random = induced_subgraph(g, which(cm$membership == which.max(cm$csize))),
       attachment = sample_pa(n, m = 2, directed = FALSE))
}

xy_peer <- xy_kk <- NULL
for (n in c(2000, 5000)) {
  reps <- if (n > 2000) 1 else 3
  for (kind in c("random", "attachment")) {
    g <- networks(n)[[kind]]
    D <- distances(g)
    case <- sprintf("stress layout, %s, n = %d, %d ties", kind, vcount(g), ecount(g))
    ours <- function() project_network(g)
    start <- project_network(g, sweeps = 0)
    xy_ours <- ours()
    s_ours <- normalised_stress(D, xy_ours)
    # The peers keep their last layout, so that each runs only as often as
    # it is timed.
    if (have_stress) {
      peer <- function() xy_peer <<- graphlayouts::layout_with_stress(g)
      compare(case, ours, peer, "graphlayouts stress", reps = reps)
      s_peer <- normalised_stress(D, xy_peer)
      cat(sprintf("  stress: tarnwick %.1f | layout_with_stress %.1f | ratio %.4f\n", s_ours,
                  s_peer, s_ours / s_peer))
    }
    kk <- function() xy_kk <<- layout_with_kk(g, coords = start)
    compare(case, ours, kk, "igraph layout_with_kk", reps = 1)
    s_kk <- normalised_stress(D, xy_kk)
    cat(sprintf("  stress: tarnwick %.1f | layout_with_kk (same start) %.1f | ratio %.4f | converged %s\n",
                s_ours, s_kk, s_ours / s_kk, attr(xy_ours, "converged")))
  }
}
