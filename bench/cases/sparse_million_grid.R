# One million nodes of a 2-D grid, 100 random pairs, in a fresh R process:
# that it runs at all, its time and peak memory.
source("bench/cases/sparse_networks.R")
r <- sparse_bench_fresh("grid", 1e6, 100)
cat(sprintf("grid n %d, %d ties, 100 pairs, %s: %.1f s, peak %.0f MB, factor %.3g\n",
            r$n, r$ties, r$solver, r$time, r$peak_mb, r$factor))
