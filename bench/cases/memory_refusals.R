# The memory limit of every path and structure function against what the
# call really takes. Per function and size, each in a fresh R process
# (BENCH_THREADS threads, default 4) that has read the network from a file
# made once per case (igraph's sample_gnm, weights uniform in [0.5, 2], as
# an edge-list data frame):
# the peak memory the call adds (VmHWM after resetting it through
# /proc/self/clear_refs, beyond the resident memory before the call) with no
# limit to speak of; then, with options(tarnwick.memory_gb) at half that
# peak, whether the call is refused, how long the refusal takes and the peak
# it reached; then, at twice the peak, whether it runs.
#   Rscript bench/run.R memory_refusals
threads <- as.integer(Sys.getenv("BENCH_THREADS", "4"))
only <- Sys.getenv("BENCH_ONLY", "")

cases <- list(
  list("network_components", 1e6, 5, "network_components(df)"),
  list("clustering_coefficients local", 1e5, 5, "clustering_coefficients(df)"),
  list("clustering_coefficients barrat", 1e5, 5, "clustering_coefficients(df, 'barrat')"),
  list("clustering_coefficients global", 1e5, 5, "clustering_coefficients(df, 'global')"),
  list("clustering_ratios", 1e5, 5, "clustering_ratios(df)"),
  list("shortest_distances", 5e3, 5, "shortest_distances(df)"),
  list("geodesic_closeness", 2e4, 5, "geodesic_closeness(df)"),
  list("harmonic_closeness", 2e4, 5, "harmonic_closeness(df)"),
  list("geodesic_betweenness", 2e4, 1.2, "geodesic_betweenness(df)"),
  list("recourse_betweenness", 2e3, 1.2, "recourse_betweenness(df, penalty = 1)"),
  list("project_network", 2e4, 3, "project_network(df)"),
  list("plot_network", 2e4, 3, "{grDevices::pdf(NULL); plot_network(df, labels = FALSE); grDevices::dev.off()}"))

# The edge list of a case, built here once and read back by each process
# (so that no garbage of its making is resident memory there to reuse).
network_file <- function(case) {
  file <- tempfile(fileext = ".rds")
  set.seed(1)
  g <- igraph::sample_gnm(as.integer(case[[2]]), as.integer(round(case[[2]] * case[[3]])))
  igraph::E(g)$weight <- stats::runif(igraph::ecount(g), 0.5, 2)
  saveRDS(igraph::as_data_frame(g), file, compress = FALSE)
  file
}

# Runs `call` under a limit of `gb` in a fresh process: c(seconds, peak MB
# added, refused 0/1).
run_limited <- function(case, gb, file) {
  script <- tempfile(fileext = ".R")
  writeLines(c(
    sprintf('.libPaths(c("%s", .libPaths()))', file.path(getwd(), "lib")),
    "suppressPackageStartupMessages(library(tarnwick))",
    sprintf("invisible(set_tarnwick_threads(%d))", threads),
    sprintf("df <- readRDS('%s'); invisible(gc())", file),
    "kb <- function(f) as.numeric(sub('.*:\\\\s*(\\\\d+).*', '\\\\1', grep(f, readLines('/proc/self/status'), value = TRUE)))",
    sprintf("options(tarnwick.memory_gb = %.17g)", gb),
    "try(writeLines('5', '/proc/self/clear_refs'), silent = TRUE); base <- kb('VmRSS')",
    "refused <- 0",
    sprintf("t <- system.time(tryCatch(invisible(%s), error = function(e) {",
            case[[4]]),
    "  if (!grepl('would need about', conditionMessage(e))) stop(e)",
    "  refused <<- 1 }))[['elapsed']]",
    "cat(t, (kb('VmHWM') - base) / 1024, refused, '\\n')"), script)
  out <- system2(file.path(R.home("bin"), "Rscript"), script, stdout = TRUE, stderr = FALSE)
  v <- suppressWarnings(as.numeric(strsplit(trimws(out[length(out)]), " +")[[1]]))
  if (length(v) != 3L) c(NA, NA, NA) else v
}

cat(sprintf("Memory limits against measured peaks, %d threads (MB here 2^20 bytes; limits in GB of 1e9 bytes)\n",
            threads))
cat(sprintf("%-31s %8s %8s %9s | %-28s | %-20s\n", "function", "nodes", "ties", "peak MB",
            "limit peak/2: refused, s, MB", "limit 2 x peak: ran"))
for (case in cases) {
  if (nzchar(only) && !grepl(only, case[[1]])) next
  file <- network_file(case)
  full <- run_limited(case, 1000, file)
  # At least 1 MB: a limit must be positive.
  peak_gb <- max(full[2], 1) * 2^20 / 1e9
  half <- run_limited(case, peak_gb / 2, file)
  twice <- run_limited(case, 2 * peak_gb, file)
  unlink(file)
  cat(sprintf("%-31s %8d %8d %9.0f | %-7s %7.3f s %8.0f MB | %-6s %7.3f s %6.0f MB\n",
              case[[1]], as.integer(case[[2]]), as.integer(round(case[[2]] * case[[3]])),
              full[2], if (isTRUE(half[3] == 1)) "refused" else "RAN", half[1], half[2],
              if (isTRUE(twice[3] == 0)) "ran" else "REFUSED", twice[1], twice[2]))
}
