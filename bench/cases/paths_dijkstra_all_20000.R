# All shortest distances of a directed weighted network of 20,000 nodes and
# 100,000 ties (lengths 1 / strength) on 1 thread and on BENCH_THREADS
# threads (default 8), beside graph-tool's all-pairs shortest_distance at
# the same thread count. The 20,000 x 20,000 result is 3.2 GB, which .C
# would hold twice; so our kernel runs over the sources in chunks of 1,000
# (dijkstra_sources, 160 MB a chunk), each chunk checked into a checksum and
# dropped. Only the .C calls are timed. graph-tool keeps its whole result
# (3.2 GB) in its own process, one run at a time: about 3.5 GB at the peak.
python <- "/usr/bin/python3"
gt_ok <- file.exists(python) &&
  system2(python, c("-c", shQuote("import graph_tool.all")), stdout = FALSE, stderr = FALSE) == 0
all_threads <- as.integer(Sys.getenv("BENCH_THREADS", "8"))
n <- 20000L; E <- 100000L
set.seed(20)
tails <- sample.int(n, E, TRUE) - 1L
heads <- sample.int(n, E, TRUE) - 1L
strength <- runif(E, 0.5, 2)
ends <- c(tails, heads)
chunk <- 1000L
big <- .Machine$double.xmax
ours <- function() {
  seconds <- 0; total <- 0; count <- 0
  for (first in seq(1L, n, by = chunk)) {
    sources <- first:min(n, first + chunk - 1L)
    t0 <- proc.time()[["elapsed"]]
    d <- .C("dijkstra_sources", ends, strength, dist = double(n * length(sources)), n, E,
            sources - 1L, length(sources), PACKAGE = "tarnwick")$dist
    seconds <- seconds + proc.time()[["elapsed"]] - t0
    finite <- d[d < big]
    total <- total + sum(finite); count <- count + length(finite)
    rm(d, finite)
  }
  c(seconds = seconds, total = total, count = count)
}
edge_file <- tempfile(fileext = ".txt")
write.table(data.frame(tails, heads, sprintf("%.17g", 1 / strength)), edge_file,
            row.names = FALSE, col.names = FALSE, quote = FALSE)
writeLines(as.character(n), paste0(edge_file, ".n"))
old <- set_tarnwick_threads(1)
for (t in unique(c(1L, all_threads))) {
  set_tarnwick_threads(t)
  a <- ours()
  line <- sprintf("dijkstra_all n = %d, E = %d, %d thread(s), in chunks: tarnwick %.3f s", n, E,
                  t, a[["seconds"]])
  if (gt_ok) {
    out <- tempfile()
    secs <- system2(python, c("bench/peers/graph_tool_peer.py", "distances", edge_file, t, 1, out),
                    stdout = TRUE, stderr = FALSE)
    check <- scan(out, quiet = TRUE)
    stopifnot(check[2] == a[["count"]],
              isTRUE(all.equal(check[1], a[["total"]], tolerance = 1e-12)))
    peer <- as.numeric(secs[length(secs)])
    line <- sprintf("%s | graph-tool shortest_distance %.3f s | ratio %.3f", line, peer,
                    a[["seconds"]] / peer)
  }
  cat(line, "\n")
}
set_tarnwick_threads(old)
