# geodesic_betweenness() on 50,000 and 100,000 nodes beside graph-tool's
# betweenness. A directed random network of two ties per node (lengths 1..4,
# strengths 1 / length). All sources from one thread take too long for
# either program at these sizes, so the comparison runs from a sample of
# BENCH_SOURCES sources (default 400, the same for both; graph-tool's
# pivots), on 1 and on BENCH_THREADS threads (default 8), and the sums of
# the sample are compared. Then the whole R call from every source, on
# BENCH_THREADS threads, in a fresh process: its time and its peak memory
# (VmHWM beyond the network already built).
python <- "/usr/bin/python3"
all_threads <- as.integer(Sys.getenv("BENCH_THREADS", "8"))
sample_size <- as.integer(Sys.getenv("BENCH_SOURCES", "400"))
sizes <- as.integer(strsplit(Sys.getenv("BENCH_SIZES", "50000,100000"), ",")[[1]])

whole_call <- function(n) {
  script <- tempfile(fileext = ".R")
  writeLines(c(
    sprintf('.libPaths(c("%s", .libPaths()))', file.path(getwd(), "lib")),
    "suppressPackageStartupMessages(library(tarnwick)); source('bench/lib.R')",
    sprintf("invisible(set_tarnwick_threads(%d)); options(tarnwick.memory_gb = 2)", all_threads),
    sprintf("x <- random_digraph(%d, %d)", n, 2L * n),
    "df <- data.frame(from = x$tails + 1L, to = x$heads + 1L, weight = x$w); rm(x); invisible(gc())",
    "kb <- function(f) as.numeric(sub('.*:\\\\s*(\\\\d+).*', '\\\\1', grep(f, readLines('/proc/self/status'), value = TRUE)))",
    "try(writeLines('5', '/proc/self/clear_refs'), silent = TRUE); base <- kb('VmRSS')",
    "t <- system.time(b <- geodesic_betweenness(df, directed = TRUE))[['elapsed']]",
    "cat(t, (kb('VmHWM') - base) / 1024, kb('VmHWM') / 1024, '\\n')"), script)
  out <- system2(file.path(R.home("bin"), "Rscript"), script, stdout = TRUE)
  as.numeric(strsplit(trimws(out[length(out)]), " +")[[1]])
}

for (n in sizes) {
  x <- random_digraph(n, 2L * n)
  edges <- data.frame(from = x$tails + 1L, to = x$heads + 1L, weight = x$w)
  set.seed(7)
  sources <- sort(sample.int(n, sample_size))
  edge_file <- tempfile(fileext = ".txt")
  write.table(data.frame(x$tails, x$heads, x$len), edge_file, row.names = FALSE,
              col.names = FALSE, quote = FALSE)
  writeLines(as.character(n), paste0(edge_file, ".n"))
  pivot_file <- tempfile(fileext = ".txt")
  writeLines(as.character(sources - 1L), pivot_file)
  for (t in unique(c(1L, all_threads))) {
    old <- set_tarnwick_threads(t)
    secs <- system.time(ours <- tarnwick:::betweenness_geodesic_sources_impl(
      edges, n, 0L, sources, "relative"))[["elapsed"]]
    set_tarnwick_threads(old)
    out <- tempfile()
    peer <- system2(python, c("bench/peers/graph_tool_peer.py", "betweenness", edge_file, t, 1,
                              out, pivot_file), stdout = TRUE, stderr = FALSE)
    peer_secs <- as.numeric(peer[length(peer)])
    values <- scan(out, quiet = TRUE)
    agree <- isTRUE(all.equal(as.vector(ours$node), values[seq_len(n)], tolerance = 1e-8))
    cat(sprintf("%-58s tarnwick %9.3f s | %-26s %9.3f s | ratio %6.3f | node sums %s\n",
                sprintf("betweenness n = %d, E = %d, %d sources, %d thread(s)", n, 2L * n,
                        sample_size, t), secs, "graph-tool (pivots)", peer_secs,
                secs / peer_secs, if (agree) "agree" else "DIFFER"))
  }
  w <- whole_call(n)
  cat(sprintf("geodesic_betweenness(), n = %d, E = %d, every source, %d threads: %.1f s, peak %.0f MB above the network (process %.0f MB), limit 2 GB\n",
              n, 2L * n, all_threads, w[1], w[2], w[3]))
}
