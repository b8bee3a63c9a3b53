# Thread scaling of geodesic_betweenness() and shortest_distances() beside
# graph-tool's betweenness and all-pairs distances, on 1, 2, 4, 8 and
# BENCH_THREADS threads (default 15): the speed-up of each over its own one
# thread. A random undirected network of BENCH_SCALING_N nodes (default
# 10,000) and 4 ties per node for betweenness, 5,000 nodes for distances.
# Also the betweenness kernel alone (one call over every source) and the
# distances of one source row per chunk of the kernel, to tell the R side's
# share from the kernel's.
python <- "/usr/bin/python3"
gt_ok <- file.exists(python) &&
  system2(python, c("-c", shQuote("import graph_tool.all")), stdout = FALSE, stderr = FALSE) == 0
top <- as.integer(Sys.getenv("BENCH_THREADS", "15"))
counts <- unique(c(1L, 2L, 4L, 8L, top))
counts <- counts[counts <= top]

random_network <- function(n) {
  set.seed(n)
  m <- 4L * n
  el <- data.frame(from = sample.int(n, m, TRUE), to = sample.int(n, m, TRUE),
                   weight = runif(m, 0.5, 2))
  el[el$from != el$to, ]
}

edge_file <- function(el, n) {
  f <- tempfile(fileext = ".txt")
  write.table(data.frame(c(el$from, el$to) - 1L, c(el$to, el$from) - 1L,
                         sprintf("%.17g", 1 / c(el$weight, el$weight))),
              f, row.names = FALSE, col.names = FALSE, quote = FALSE)
  writeLines(as.character(n), paste0(f, ".n"))
  f
}

peer_seconds <- function(mode, file, threads) {
  line <- system2(python, c("bench/peers/graph_tool_sizes.py", mode, file, threads, tempfile()),
                  stdout = TRUE, stderr = FALSE)
  as.numeric(strsplit(trimws(line[length(line)]), " +")[[1]])[1]
}

scaling <- function(label, n, ours, kernel, mode, file) {
  old <- set_tarnwick_threads(1)
  on.exit(set_tarnwick_threads(old))
  base <- NULL
  for (t in counts) {
    set_tarnwick_threads(t)
    a <- time_median(ours, 1)
    k <- time_median(kernel, 1)
    p <- if (gt_ok) peer_seconds(mode, file, t) else NA
    if (is.null(base)) base <- c(a, k, p)
    cat(sprintf(paste("%-26s n = %6d, %2d thread(s): tarnwick %7.2f s (x%5.2f), kernel %7.2f s",
                      "(x%5.2f) | graph-tool %7.2f s (x%5.2f) | ratio %6.3f\n"),
                label, n, t, a, base[1] / a, k, base[2] / k, p, base[3] / p, a / p))
  }
}

n <- as.integer(Sys.getenv("BENCH_SCALING_N", "10000"))
el <- random_network(n)
edges <- tarnwick:::as_edges(tarnwick:::read_network(el))
file <- if (gt_ok) edge_file(el, n)
scaling("geodesic_betweenness()", n, function() geodesic_betweenness(el),
        function() tarnwick:::betweenness_geodesic_sources_impl(edges, n, 0L, seq_len(n),
                                                                "relative"),
        "betweenness", file)

n <- 5000L
el <- random_network(n)
edges <- tarnwick:::as_edges(tarnwick:::read_network(el))
file <- if (gt_ok) edge_file(el, n)
scaling("shortest_distances()", n, function() shortest_distances(el),
        function() tarnwick:::distance_block_impl(edges, n, seq_len(n)), "distances", file)
