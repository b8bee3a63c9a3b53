# The path functions on large networks, each call in a fresh R process (its
# time and peak resident memory), beside graph-tool on the same network and
# thread count (its computation time and the peak of its process):
#   geodesic_betweenness() at 50,000 and 100,000 nodes,
#   geodesic_closeness() and harmonic_closeness() at 20,000 nodes,
#   shortest_distances() at 5,000 nodes.
# Random undirected networks of 4 ties per node (strengths 0.5-2, lengths
# 1 / strength); graph-tool gets each tie both ways, which is the same
# search. Threads: 1 and BENCH_THREADS (default 15). BENCH_SIZES_SKIP, a
# regular expression, leaves out cases by name (e.g. "100000.*1 thread").
# The values are checked against graph-tool's before the line is printed.
python <- "/usr/bin/python3"
gt_ok <- file.exists(python) &&
  system2(python, c("-c", shQuote("import graph_tool.all")), stdout = FALSE, stderr = FALSE) == 0
all_threads <- as.integer(Sys.getenv("BENCH_THREADS", "15"))
skip <- Sys.getenv("BENCH_SIZES_SKIP", "")

network_code <- function(n) {
  sprintf(paste("set.seed(%d); m <- 4L * %dL;",
                "el <- data.frame(from = sample.int(%d, m, TRUE), to = sample.int(%d, m, TRUE),",
                "weight = runif(m, 0.5, 2)); el <- el[el$from != el$to, ]"), n, n, n, n)
}

# Time (s), peak and starting resident memory (MB) and a checksum of one
# call in a fresh process.
ours <- function(n, threads, call, check) {
  script <- tempfile(fileext = ".R")
  writeLines(c(sprintf('.libPaths(c("%s", .libPaths()))', file.path(getwd(), "lib")),
               "suppressPackageStartupMessages(library(tarnwick))", network_code(n),
               sprintf("set_tarnwick_threads(%d)", threads),
               "hwm <- function() as.numeric(sub('.*:\\\\s*(\\\\d+).*', '\\\\1', grep('VmHWM', readLines('/proc/self/status'), value = TRUE))) / 1024",
               "gc(); base <- hwm()",
               sprintf("t <- system.time(r <- %s)[['elapsed']]", call),
               sprintf("cat(t, hwm(), base, sprintf('%%.17g', %s), '\\n')", check)), script)
  out <- system2(file.path(R.home("bin"), "Rscript"), script, stdout = TRUE)
  as.numeric(strsplit(trimws(out[length(out)]), " +")[[1]])
}

edge_file <- function(n) {
  env <- new.env()
  eval(parse(text = network_code(n)), env)
  el <- env$el
  f <- tempfile(fileext = ".txt")
  write.table(data.frame(c(el$from, el$to) - 1L, c(el$to, el$from) - 1L,
                         sprintf("%.17g", 1 / c(el$weight, el$weight))),
              f, row.names = FALSE, col.names = FALSE, quote = FALSE)
  writeLines(as.character(n), paste0(f, ".n"))
  f
}

peer <- function(mode, file, threads) {
  out <- tempfile()
  line <- system2(python, c("bench/peers/graph_tool_sizes.py", mode, file, threads, out),
                  stdout = TRUE, stderr = FALSE)
  c(as.numeric(strsplit(trimws(line[length(line)]), " +")[[1]]), scan(out, quiet = TRUE))
}

cases <- list(
  list(name = "geodesic_betweenness()", n = 50000L, mode = "betweenness",
       call = "geodesic_betweenness(el)", check = "2 * sum(r$node)"),
  list(name = "geodesic_closeness()", n = 20000L, mode = "closeness",
       call = "geodesic_closeness(el)", check = "sum(r[is.finite(r)])"),
  list(name = "harmonic_closeness()", n = 20000L, mode = "harmonic",
       call = "harmonic_closeness(el)", check = "sum(r)"),
  list(name = "shortest_distances()", n = 5000L, mode = "distances",
       call = "shortest_distances(el)", check = "sum(r[is.finite(r)])"),
  list(name = "geodesic_betweenness()", n = 100000L, mode = "betweenness",
       call = "geodesic_betweenness(el)", check = "2 * sum(r$node)"))

for (case in cases) {
  file <- if (gt_ok) edge_file(case$n)
  for (t in unique(c(1L, all_threads))) {
    label <- sprintf("%s n = %d, %d thread(s)", case$name, case$n, t)
    if (nzchar(skip) && grepl(skip, label)) next
    a <- ours(case$n, t, case$call, case$check)
    if (gt_ok) {
      p <- peer(case$mode, file, t)
      stopifnot(isTRUE(all.equal(a[4], p[3], tolerance = 1e-8)))
      cat(sprintf("%-46s tarnwick %8.2f s %7.0f MB | graph-tool %8.2f s %7.0f MB | ratio %6.3f\n",
                  label, a[1], a[2], p[1], p[2], a[1] / p[1]))
    } else {
      cat(sprintf("%-46s tarnwick %8.2f s %7.0f MB (no graph-tool)\n", label, a[1], a[2]))
    }
  }
}
