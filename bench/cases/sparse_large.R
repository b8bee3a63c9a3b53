# 1,000 random pairs of 100,000-node networks (2-D grid, preferential
# attachment, random; about 200,000 to 400,000 ties), each in a fresh R
# process: time and peak memory against the goal (60 s on one core, 2 GB),
# and the expert R user's Matrix Cholesky() with one solve per pair where
# its factor fits (the grid; the others' factors take 7 to 16 GB).
source("bench/cases/sparse_networks.R")
for (kind in c("grid", "preferential", "random")) {
  r <- sparse_bench_fresh(kind, 1e5, 1000)
  cat(sprintf("%-13s n %6d, %6d ties, %s: %.1f s, peak %.0f MB, %.1f iterations per solve, factor %.3g\n",
              kind, r$n, r$ties, r$solver, r$time, r$peak_mb, r$iterations / 1000, r$factor))
  if (kind == "grid") {
    e <- sparse_bench_edges(kind, 1e5)
    n <- max(e)
    p <- sparse_bench_pairs(n, 1000)
    net <- sparse_bench_network(kind, 1e5)
    t_ours <- system.time(ours <- tarnwick:::sparse_resistances(net, p[, 1], p[, 2]))[["elapsed"]]
    t_peer <- system.time(peer <- matrix_cholesky_resistances(e, n, p))[["elapsed"]]
    stopifnot(max(abs(ours$resistance / peer - 1)) < 1e-9)
    cat(sprintf("%-58s tarnwick %9.4f s | %-26s %9.4f s | ratio %7.3f\n",
                "grid n = 1e5, 1000 pairs", t_ours, "Matrix Cholesky + solves", t_peer,
                t_ours / t_peer))
  }
}
