# What the R layer adds to each path and structure kernel on large
# networks, beside igraph on the same network. Each function runs in a fresh
# R process (BENCH_THREADS threads, default 4) given a random network made
# with igraph (sample_gnm, weights uniform in [0.5, 2]; for the layout a
# connected one, a ring joined to 2 n random ties, as graphlayouts needs) as
# an edge-list data frame, then times, one after another: the R function on the data frame
# (reading, checking, labelling included), its kernel alone on the tie list
# already read, and igraph's equivalent on its graph (graphlayouts' sparse
# stress beside the layout; no peer beside the clustering ratios, and
# betweenness's is graph-tool, in betweenness_large.R, which also runs it at
# 100,000 nodes); and the peak memory
# each adds above what the process holds before it (VmHWM after resetting it
# through /proc/self/clear_refs). Printed per row: the times, R / kernel
# (goal 1.2) and R / igraph, and the three peaks in MB (2^20 bytes).
#   Rscript bench/run.R r_layer            every function
#   BENCH_ONLY=closeness Rscript bench/run.R r_layer
suppressPackageStartupMessages(library(igraph))
threads <- as.integer(Sys.getenv("BENCH_THREADS", "4"))
only <- Sys.getenv("BENCH_ONLY", "")

# name, nodes, ties per node, the R call, the kernel's call (on `edges`, the
# directed edge table of read_network(), or `tl`, the tie list as given), the
# peer's call, repetitions (median of them); the peer's where fewer
# (`peer_reps`), the network's making where not sample_gnm (`make`).
cases <- list(
  list("network_components", 1e6, 5, "network_components(df)",
       "tarnwick:::network_components_edges_impl(tl, n)", "components(g)", 3),
  list("clustering_coefficients local", 1e5, 5, "clustering_coefficients(df)",
       "tarnwick:::local_transitivity_impl(tl$from, tl$to, tl$weight, n)",
       "transitivity(g, type = 'local')", 5),
  list("clustering_coefficients barrat", 1e5, 5, "clustering_coefficients(df, 'barrat')",
       "tarnwick:::local_transitivity_impl(tl$from, tl$to, tl$weight, n, 'barrat')",
       "transitivity(g, type = 'barrat')", 5),
  list("clustering_coefficients global", 1e5, 5, "clustering_coefficients(df, 'global')",
       "tarnwick:::global_transitivity_impl(tl$from, tl$to, tl$weight, n)",
       "transitivity(g, type = 'global')", 5),
  list("clustering_ratios", 1e5, 5, "clustering_ratios(df)",
       "tarnwick:::short_length_statistics_impl(edges, n)", NA, 5),
  list("shortest_distances", 5e3, 5, "shortest_distances(df)",
       "tarnwick:::distance_block_impl(edges, n, seq_len(n), seq_len(n))",
       "distances(g, weights = 1 / E(g)$weight)", 3),
  list("geodesic_closeness", 2e4, 5, "geodesic_closeness(df)",
       "tarnwick:::closeness_sums_impl(edges, n, 'out')",
       "closeness(g, weights = 1 / E(g)$weight)", 3, peer_reps = 1),
  list("harmonic_closeness", 2e4, 5, "harmonic_closeness(df)",
       "tarnwick:::closeness_sums_impl(edges, n, 'out')",
       "harmonic_centrality(g, weights = 1 / E(g)$weight)", 3, peer_reps = 1),
  list("geodesic_betweenness", 5e4, 1.2, "geodesic_betweenness(df)",
       "tarnwick:::betweenness_geodesic_sources_impl(edges, n, 0L, seq_len(n), 'relative')",
       NA, 1),
  list("recourse_betweenness", 5e3, 1.2, "recourse_betweenness(df, penalty = 1)",
       "tarnwick:::recourse_sums_impl(edges, n, 0L, 1)", NA, 3),
  list("project_network", 1e5, 3, "project_network(df)",
       paste("tarnwick:::network_layout_stress_sparse_impl(n, ties$from, ties$to, rep(1, nrow(ties)),",
             "logical(nrow(ties)), 2L, 500L, 3e-5, NULL, 3000L, 200L, sample.int(n) - 1L, 1e11)"),
       "graphlayouts::layout_with_sparse_stress(g, pivots = 200)", 1,
       make = "union(sample_gnm(n, 2 * n), make_ring(n))"))

run_case <- function(case) {
  # The network, made here and read back by the fresh process: the R call is
  # measured first, before anything else there leaves garbage in resident
  # memory that a later call could reuse unseen (the kernel's and the
  # peer's peaks, measured after, are lower bounds).
  set.seed(1)
  n <- as.integer(case[[2]])
  g <- if (is.null(case$make)) sample_gnm(n, as.integer(round(n * case[[3]])))
    else eval(parse(text = case$make))
  E(g)$weight <- runif(ecount(g), 0.5, 2)
  df_file <- tempfile(fileext = ".rds")
  g_file <- tempfile(fileext = ".rds")
  saveRDS(igraph::as_data_frame(g), df_file, compress = FALSE)
  saveRDS(g, g_file, compress = FALSE)
  rm(g)
  on.exit(unlink(c(df_file, g_file)))
  setup <- paste(
    "g <- readRDS(g_file); n <- vcount(g);",
    "tl <- tarnwick:::read_tie_list(df); net <- tarnwick:::read_network(df);",
    "edges <- tarnwick:::as_edges(net, keep = 'positive');",
    "ties <- tarnwick:::positive_ties(net); ties <- ties[ties$from != ties$to, ]")
  script <- tempfile(fileext = ".R")
  writeLines(c(
    sprintf('.libPaths(c("%s", .libPaths()))', file.path(getwd(), "lib")),
    "suppressPackageStartupMessages({library(tarnwick); library(igraph)})",
    sprintf("invisible(set_tarnwick_threads(%d)); Sys.setenv(OMP_NUM_THREADS = %d)", threads, threads),
    "options(tarnwick.memory_gb = 100)",
    sprintf("df <- readRDS('%s'); g_file <- '%s'; invisible(gc())", df_file, g_file),
    "kb <- function(f) as.numeric(sub('.*:\\\\s*(\\\\d+).*', '\\\\1', grep(f, readLines('/proc/self/status'), value = TRUE)))",
    "measure <- function(f, reps) {",
    "  invisible(gc()); try(writeLines('5', '/proc/self/clear_refs'), silent = TRUE); base <- kb('VmRSS')",
    "  t <- system.time(f())[['elapsed']]; peak <- (kb('VmHWM') - base) / 1024",
    "  if (reps > 1) t <- median(c(t, vapply(seq_len(reps - 1), function(i) system.time(f())[['elapsed']], 0)))",
    "  c(t, peak) }",
    sprintf("r <- measure(function() %s, %d)", case[[4]], case[[7]]),
    setup,
    sprintf("k <- measure(function() %s, %d)", case[[5]], case[[7]]),
    if (is.na(case[[6]])) "p <- c(NA, NA)" else
      sprintf("p <- measure(function() %s, %d)", case[[6]], if (is.null(case$peer_reps)) case[[7]] else case$peer_reps),
    "cat(r, k, p, ecount(g), '\\n')"), script)
  out <- system2(file.path(R.home("bin"), "Rscript"), script, stdout = TRUE)
  v <- if (length(out)) suppressWarnings(as.numeric(strsplit(trimws(out[length(out)]), " +")[[1]]))
  if (length(v) != 7L) v <- rep(NA_real_, 7)
  cat(sprintf("%-31s %8d %8d %9.3f %9.3f %9s %7.2f %8s %8.0f %8.0f %8s\n", case[[1]],
              as.integer(case[[2]]), as.integer(v[7]), v[1], v[3],
              if (is.na(v[5])) "-" else sprintf("%.3f", v[5]), v[1] / v[3],
              if (is.na(v[5])) "-" else sprintf("%.2f", v[1] / v[5]), v[2], v[4],
              if (is.na(v[6])) "-" else sprintf("%.0f", v[6])))
}

cat(sprintf("R layer against its kernel, %d threads (igraph single-threaded)\n", threads))
cat(sprintf("%-31s %8s %8s %9s %9s %9s %7s %8s %8s %8s %8s\n", "function", "nodes", "ties",
            "R total", "kernel", "igraph", "R/kern", "R/igraph", "R MB", "kern MB", "igr MB"))
for (case in cases) if (!nzchar(only) || grepl(only, case[[1]])) run_case(case)
