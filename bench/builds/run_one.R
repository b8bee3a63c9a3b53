# Times one workload of workloads.R against the package installed in a given
# library: Rscript bench/builds/run_one.R LIB WORKLOAD [reps]
# Prints the median wall time of `reps` calls (after one untimed call).
args <- commandArgs(trailingOnly = TRUE)
suppressPackageStartupMessages(library(tarnwick, lib.loc = args[1]))
source("bench/builds/workloads.R")
reps <- if (length(args) >= 3) as.integer(args[3]) else 3L
call <- workloads[[args[2]]]()
invisible(call())
times <- vapply(seq_len(reps), function(i) {
  gc(FALSE)
  system.time(call())[["elapsed"]]
}, numeric(1))
cat(sprintf("%.6f\n", stats::median(times)))
