# The whole-network measures by the sparse engine: the Kirchhoff index and
# every node's resistance sum (current-flow closeness) from one factor, on
# 100,000-node networks where the factor fits a budget of 1.5 GB (the
# others are refused with the factor's predicted size), and one voltages()
# call; then, where the dense path also runs (2,000 nodes), the sparse
# engine's time against the dense path's, with the same value.
source("bench/cases/sparse_networks.R")
for (kind in c("grid", "preferential", "random")) {
  r <- sparse_bench_fresh(kind, 1e5, 1, what = "kirchhoff", memory_gb = 1.5)
  if (is.na(r$time)) {
    cat(sprintf("%-13s kirchhoff: refused (the factor exceeds 1.5 GB)\n", kind))
  } else {
    cat(sprintf("%-13s n %6d, %6d ties, Kirchhoff index and resistance sums: %.1f s, peak %.0f MB\n",
                kind, r$n, r$ties, r$time, r$peak_mb))
  }
  v <- sparse_bench_fresh(kind, 1e5, 1, what = "voltages")
  cat(sprintf("%-13s n %6d, voltages() of one pair: %.2f s, peak %.0f MB\n", kind, v$n, v$time,
              v$peak_mb))
}
.libPaths(c("lib", .libPaths()))
suppressPackageStartupMessages(library(tarnwick))
for (kind in c("grid", "random")) {
  net <- sparse_bench_network(kind, 2000)
  t_sparse <- system.time(k_sparse <- kirchhoff_index(net, engine = "sparse"))[["elapsed"]]
  t_dense <- system.time(k_dense <- kirchhoff_index(net, engine = "dense"))[["elapsed"]]
  stopifnot(abs(k_sparse / k_dense - 1) < 1e-9)
  cat(sprintf("%-58s tarnwick %9.4f s | %-26s %9.4f s | ratio %7.3f\n",
              sprintf("kirchhoff_index %s n = %d", kind, net$n), t_sparse, "dense path (all pairs)",
              t_dense, t_sparse / t_dense))
}
