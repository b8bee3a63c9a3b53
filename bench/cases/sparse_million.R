# Pairs of a 1,000,000-node preferential attachment network with 10 ties per
# new node (about 10,000,000 ties) on 8 threads, each run in a fresh R
# process: time and peak memory against the goal (1,000 pairs under 60 s,
# under 8 GB), and the iterations per solve at 10,000, 100,000 and
# 1,000,000 nodes (flat to within 2x is the aim). TARNWICK_BENCH_PAIRS lists
# the pair counts (default 8 and 64). Measured here: 8 pairs in 21.0 s at a
# peak of 7.1 GB, 64 pairs in 40.8 s at 9.1 GB (over the 8 GB budget: the
# threads' partial sums, 24 bytes per tie slot each, are what grows), 26
# iterations per solve against 24.5 and 25.1 at 10,000 and 100,000 nodes.
source("bench/cases/sparse_networks.R")
counts <- as.integer(strsplit(Sys.getenv("TARNWICK_BENCH_PAIRS", "8,64"), ",")[[1]])
for (count in counts) {
  r <- sparse_bench_fresh("preferential", 1e6, count, threads = 8, per_node = 10, memory_gb = 8)
  cat(sprintf("preferential n %7d, %8d ties, %4d pairs, 8 threads, %s: %.1f s, peak %.0f MB, %.1f iterations per solve\n",
              r$n, r$ties, count, r$solver, r$time, r$peak_mb, r$iterations / count))
}
for (n in c(1e4, 1e5)) {
  r <- sparse_bench_fresh("preferential", n, 200, threads = 4, per_node = 10, solver = "cg")
  cat(sprintf("preferential n %7d, %8d ties,  200 pairs, 4 threads, %s: %.1f s, %.1f iterations per solve\n",
              r$n, r$ties, r$solver, r$time, r$iterations / 200))
}
