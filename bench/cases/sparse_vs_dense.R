# The sparse engine against the dense general path (a signed network, so
# that the general path runs) at 1,000 and 2,000 nodes with fewer pairs than
# nodes: equal to 1e-9 relative, and the time of each.
source("bench/cases/sparse_networks.R")
for (n in c(1000, 2000)) {
  set.seed(n)
  e <- sparse_bench_edges("random", n)
  sign <- ifelse(runif(nrow(e)) < 0.2, -1, 1)
  net <- tarnwick_network(data.frame(from = e[, 1], to = e[, 2], weight = runif(nrow(e), 0.5, 2),
                                     sign = sign), vertices = n)
  p <- sparse_bench_pairs(n, n / 5)
  dense <- NULL; sparse <- NULL
  t_dense <- system.time(dense <- effective_resistance(net, p, engine = "dense",
                                                       progress = FALSE))[["elapsed"]]
  t_sparse <- system.time(sparse <- effective_resistance(net, p, engine = "sparse"))[["elapsed"]]
  stopifnot(isTRUE(all.equal(sparse$pairs$resistance, dense$pairs$resistance, tolerance = 1e-9)),
            isTRUE(all.equal(sparse$pairs$fidelity, dense$pairs$fidelity, tolerance = 1e-9)))
  cat(sprintf("%-58s tarnwick %9.4f s | %-26s %9.4f s | ratio %7.3f\n",
              sprintf("signed random n = %d, %d pairs (%s)", n, nrow(p), sparse$method),
              t_sparse, "dense general path", t_dense, t_sparse / t_dense))
}
