# The heavy calls under three plans on one budget of cores (taskset, 6 by
# default: BENCH_CORES): one process on all of them, plan(multisession,
# workers = 3), and a scheduler's plan with a job limit of 100
# (batchtools_custom over makeClusterFunctionsMulticore(3)). Each side runs
# in a fresh R process; the plan's workers are started (and have loaded
# the package) before the timed call, a scheduler's job is not (it starts
# with the call, as a user sees it). Prints each side's median seconds
# over BENCH_REPS rounds (3, the sides interleaved, as the machine is
# shared), its ratio of times to one process (goals: 1.05 or less, 0.95x
# the speed or better, under multisession for calls of 10 s or more; 1.2
# or less under the scheduler), the workers that ran a block, the bytes
# each worker received per call beside the tie list's (goal: within 2x),
# and whether every round's results are identical to one process's.
cores <- as.integer(Sys.getenv("BENCH_CORES", "6"))
cpu_list <- sprintf("0-%d", cores - 1L)
have_taskset <- nzchar(Sys.which("taskset"))
lib <- file.path(getwd(), "lib")

child <- '
args <- commandArgs(TRUE)
.libPaths(c(args[1], .libPaths()))
suppressPackageStartupMessages({library(tarnwick); library(future)})
what <- args[2]; side <- args[3]; out <- args[4]
set.seed(1)
tie_list <- function(n, per) {
  m <- n * per / 2
  a <- sample.int(n, m, TRUE); b <- sample.int(n, m, TRUE)
  el <- data.frame(from = c(2:n, a), to = c(sapply(2:n, function(i) sample.int(i - 1, 1)), b))
  el <- el[el$from != el$to, ]
  el <- el[!duplicated(cbind(pmin(el$from, el$to), pmax(el$from, el$to))), ]
  el$weight <- runif(nrow(el), 0.5, 2)
  el
}
if (what == "resistances") {
  n <- 800
  el <- tie_list(n, 8)
  w <- matrix(0, n, n); w[cbind(el$from, el$to)] <- el$weight; w <- w + t(w)
  s <- matrix(1, n, n); s[3, 4] <- s[4, 3] <- -1
  ties_bytes <- length(serialize(list(el, data.frame(from = 3L, to = 4L, sign = -1)), NULL))
  call <- function() effective_resistance(w, signs = s, progress = FALSE)
} else if (what == "betweenness") {
  el <- tie_list(20000, 6)
  ties_bytes <- length(serialize(el, NULL))
  call <- function() geodesic_betweenness(el, weighting = "inverse distance")
} else {
  g <- igraph::make_lattice(c(120, 120))
  ties_bytes <- length(serialize(igraph::as_data_frame(g), NULL))
  call <- function() current_flow_betweenness(g)
}
set_tarnwick_threads(parallelly::availableCores())
if (side == "multisession") plan(multisession, workers = 3)
if (side == "scheduler") {
  options(future.cache.path = tempfile("tarnwick-bench-jobs"))
  plan(future.batchtools::batchtools_custom,
       cluster.functions = batchtools::makeClusterFunctionsMulticore(3), workers = 100)
}
# Every worker loads the package (a call of several blocks).
if (side == "multisession") invisible(geodesic_betweenness(tie_list(200, 4)))
bytes <- double()
trace("chunk_future", where = asNamespace("tarnwick"), print = FALSE,
      exit = quote(assign("bytes", c(get("bytes", envir = globalenv()),
                                     length(serialize(globals[c("chunks", "job", "machines")],
                                                      NULL))),
                          envir = globalenv())))
pids <- integer()
t <- system.time(r <- withCallingHandlers(call(), tarnwick_worker_started = function(c)
  pids <<- c(pids, c$pid)))[["elapsed"]]
saveRDS(r, out)
cat("RESULT", t, length(unique(pids)), if (length(bytes)) max(bytes) else NA, ties_bytes, "\n")
'
script <- tempfile(fileext = ".R")
writeLines(child, script)

run_side <- function(what, side) {
  out <- tempfile(fileext = ".rds")
  cmd <- c(if (have_taskset) c("-c", cpu_list), file.path(R.home("bin"), "Rscript"), script, lib,
           what, side, out)
  lines <- system2(if (have_taskset) "taskset" else cmd[1], if (have_taskset) cmd else cmd[-1],
                   stdout = TRUE, env = "OMP_NUM_THREADS=1")
  v <- suppressWarnings(as.numeric(strsplit(trimws(sub("^RESULT", "", grep("^RESULT", lines, value = TRUE))),
                           " +")[[1]]))
  list(seconds = v[1], workers = v[2], bytes = v[3], ties = v[4], result = readRDS(out))
}

reps <- as.integer(Sys.getenv("BENCH_REPS", "3"))
cat(sprintf("cores %s (%d), fresh processes per side, median of %d rounds (sides interleaved)\n",
            if (have_taskset) cpu_list else "all (no taskset)", cores, reps))
sides <- c("one", "multisession", "scheduler")
for (what in c("resistances", "betweenness", "flow")) {
  runs <- lapply(seq_len(reps), function(i) lapply(stats::setNames(sides, sides), run_side,
                                                   what = what))
  seconds <- function(side) stats::median(vapply(runs, function(r) r[[side]]$seconds, 0))
  one <- seconds("one")
  cat(sprintf("%-12s one process       %7.2f s\n", what, one))
  for (side in sides[-1]) {
    r <- runs[[1]][[side]]
    same <- all(vapply(runs, function(x) identical(x[[side]]$result, x$one$result), NA))
    cat(sprintf(paste("%-12s %-17s %7.2f s | ratio to one process %5.2f | workers %d |",
                      "bytes per worker %9.0f, tie list %9.0f (%4.2fx) | identical %s\n"),
                what, side, seconds(side), seconds(side) / one, as.integer(r$workers), r$bytes,
                r$ties, r$bytes / r$ties, same))
  }
}
