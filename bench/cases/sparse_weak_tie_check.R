# The check for ties below rounding that effective_resistance() and
# voltages() make before the sparse engine solves: one pass over the ties
# of 100,000-node networks (none weak), against the engine's own solve of
# 100 pairs that follows it, and the pairs through effective_resistance()
# against the engine called directly (the check and the R around it).
library(tarnwick)
source("bench/cases/sparse_networks.R")
for (kind in c("grid", "preferential", "random")) {
  net <- sparse_bench_network(kind, 1e5)
  ties <- tarnwick:::sparse_engine_ties(net)
  t_check <- system.time(for (k in 1:5)
    parts <- tarnwick:::weak_tie_parts(tarnwick:::sparse_conductances(ties, net$n)))[["elapsed"]] / 5
  stopifnot(is.null(parts))
  p <- sparse_bench_pairs(net$n, 100)
  t_ours <- system.time(ours <- effective_resistance(net, pairs = p,
                                                     engine = "sparse"))[["elapsed"]]
  t_engine <- system.time(direct <- tarnwick:::sparse_resistances(net, p[, 1],
                                                                  p[, 2]))[["elapsed"]]
  stopifnot(identical(ours$pairs$resistance, direct$resistance))
  cat(sprintf("%-13s %7d ties: check %.3f s | effective_resistance() %8.3f s | engine %8.3f s | ratio %.3f\n",
              kind, nrow(ties), t_check, t_ours, t_engine, t_ours / t_engine))
}
