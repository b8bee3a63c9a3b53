# The sparse engine (resistances, fidelities and per-tie sums) against an
# expert R user's Matrix Cholesky() of the grounded Laplacian with one solve
# per pair (resistances only), 1,000 pairs at 10,000 nodes (grid,
# preferential attachment, random) and at 100,000 nodes (grid: the only one
# whose factor fits).
source("bench/cases/sparse_networks.R")
for (case in list(c("grid", 1e4), c("preferential", 1e4), c("random", 1e4), c("grid", 1e5))) {
  kind <- case[1]; size <- as.numeric(case[2])
  e <- sparse_bench_edges(kind, size)
  n <- max(e)
  net <- tarnwick_network(data.frame(from = e[, 1], to = e[, 2], weight = 1), vertices = n)
  p <- sparse_bench_pairs(n, 1000)
  t_ours <- system.time(ours <- tarnwick:::sparse_resistances(net, p[, 1], p[, 2]))[["elapsed"]]
  t_peer <- system.time(peer <- matrix_cholesky_resistances(e, n, p))[["elapsed"]]
  stopifnot(max(abs(ours$resistance / peer - 1)) < 1e-9)
  cat(sprintf("%-58s tarnwick %9.4f s | %-26s %9.4f s | ratio %7.3f\n",
              sprintf("%s n = %d, 1000 pairs (%s)", kind, n, ours$solver), t_ours,
              "Matrix Cholesky + solves", t_peer, t_ours / t_peer))
}
