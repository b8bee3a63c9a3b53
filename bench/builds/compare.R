# Compares two builds of the library on the workloads of workloads.R: for
# each workload, runs the two builds in turn (A B A B ...) in fresh
# processes and prints the median of the pairwise ratios B / A, so that a
# drift of the machine's speed hits both sides of a pair alike.
# Usage (from the checkout root):
#   Rscript bench/builds/compare.R LIB_A LIB_B [pairs] [pattern] [calls per run]
# Each run times the median of its calls after one untimed call (default 5).
args <- commandArgs(trailingOnly = TRUE)
if (length(args) < 2) stop("usage: compare.R LIB_A LIB_B [pairs] [pattern]")
lib_a <- normalizePath(args[1]); lib_b <- normalizePath(args[2])
pairs <- if (length(args) >= 3) as.integer(args[3]) else 5L
source("bench/builds/workloads.R")
cases <- names(workloads)
if (length(args) >= 4 && nzchar(args[4])) cases <- grep(args[4], cases, value = TRUE)
calls <- if (length(args) >= 5) args[5] else "5"
rscript <- file.path(R.home("bin"), "Rscript")
time_of <- function(lib, case) {
  out <- system2(rscript, c("bench/builds/run_one.R", lib, case, calls), stdout = TRUE)
  as.numeric(out[length(out)])
}
cat(sprintf("A = %s\nB = %s\n%d pairs per workload, median of %s calls per run; ratio = B / A\n",
            lib_a, lib_b, pairs, calls))
cat(sprintf("%-26s %10s %10s %8s %8s %8s\n", "workload", "A median", "B median", "ratio",
            "min", "max"))
for (case in cases) {
  t <- t(vapply(seq_len(pairs), function(i) c(time_of(lib_a, case), time_of(lib_b, case)),
                numeric(2)))
  r <- t[, 2] / t[, 1]
  cat(sprintf("%-26s %9.4fs %9.4fs %8.3f %8.3f %8.3f\n", case, median(t[, 1]), median(t[, 2]),
              median(r), min(r), max(r)))
}
