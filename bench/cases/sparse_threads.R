# 1,000 random pairs of 100,000-node networks (2-D grid, preferential
# attachment, random) on one thread and on TARNWICK_BENCH_THREADS threads
# (default 8), each run in a fresh R process: time, peak memory and the
# speed-up. The results are the same bits on any number of threads (tests).
source("bench/cases/sparse_networks.R")
threads <- as.integer(Sys.getenv("TARNWICK_BENCH_THREADS", "8"))
for (kind in c("grid", "preferential", "random")) {
  one <- sparse_bench_fresh(kind, 1e5, 1000, threads = 1)
  many <- sparse_bench_fresh(kind, 1e5, 1000, threads = threads)
  cat(sprintf("%-13s n %6d, %6d ties, %-19s 1 thread %6.1f s (%4.0f MB) | %d threads %6.1f s (%4.0f MB) | ratio %5.2f\n",
              kind, one$n, one$ties, one$solver, one$time, one$peak_mb, threads, many$time,
              many$peak_mb, one$time / many$time))
}
