# Shared helpers of the benchmarks: each case times tarnwick beside a peer in
# the same R session and prints both times and their ratio.
.libPaths(c(file.path(getwd(), "lib"), .libPaths()))
suppressPackageStartupMessages(library(tarnwick))

# Median wall time in seconds of `reps` evaluations of f().
time_median <- function(f, reps = 5) {
  times <- vapply(seq_len(reps), function(i) {
    gc(FALSE)
    system.time(f())[["elapsed"]]
  }, numeric(1))
  stats::median(times)
}

# Times ours() and peer(), prints one line with the ratio ours / peer.
compare <- function(case, ours, peer, peer_name, reps = 5) {
  t_ours <- time_median(ours, reps)
  t_peer <- time_median(peer, reps)
  cat(sprintf("%-58s tarnwick %9.4f s | %-26s %9.4f s | ratio %7.3f\n",
              case, t_ours, peer_name, t_peer, t_ours / t_peer))
  invisible(c(ours = t_ours, peer = t_peer, ratio = t_ours / t_peer))
}

# Peak resident memory (MB) of evaluating `expr_text` in a fresh R process
# that has loaded the package and sourced `setup_text`.
peak_memory_mb <- function(setup_text, expr_text) {
  script <- tempfile(fileext = ".R")
  writeLines(c(sprintf('.libPaths(c("%s", .libPaths()))', file.path(getwd(), "lib")),
               "suppressPackageStartupMessages(library(tarnwick))", setup_text,
               "base <- as.numeric(sub('.*:\\\\s*(\\\\d+).*', '\\\\1', grep('VmHWM', readLines('/proc/self/status'), value = TRUE)))",
               expr_text,
               "peak <- as.numeric(sub('.*:\\\\s*(\\\\d+).*', '\\\\1', grep('VmHWM', readLines('/proc/self/status'), value = TRUE)))",
               "cat(peak / 1024, base / 1024, '\\n')"), script)
  out <- system2(file.path(R.home("bin"), "Rscript"), script, stdout = TRUE)
  as.numeric(strsplit(trimws(out[length(out)]), " +")[[1]])[1]
}

blas_line <- function() {
  cat("BLAS/LAPACK in use:", La_library(), "\n")
}

# A directed random network of n nodes and E edges with integer lengths 1..4
# (so that equal-length routes are exact ties for every program), seeded by
# n: 0-based tails and heads, lengths, weights 1 / length.
random_digraph <- function(n, E) {
  set.seed(n)
  tails <- sample.int(n, E, TRUE) - 1L
  heads <- sample.int(n, E, TRUE) - 1L
  len <- sample(1:4, E, TRUE)
  list(n = as.integer(n), E = as.integer(E), tails = tails, heads = heads, len = len, w = 1 / len)
}
