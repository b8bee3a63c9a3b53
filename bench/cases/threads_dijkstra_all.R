# All shortest distances (dijkstra_all) of a directed weighted network of
# 5,000 nodes and 25,000 ties: our speed-up at 1, 2, 4, 8 threads (at most
# BENCH_THREADS, default 8) and graph-tool's all-pairs shortest_distance at
# the same thread count. 20,000 nodes run in paths_dijkstra_all_20000.R:
# the 20,000 x 20,000 output is 3.2 GB of doubles, which .C would hold
# twice, so that case runs the sources in chunks.
python <- "/usr/bin/python3"
gt_ok <- file.exists(python) &&
  system2(python, c("-c", shQuote("import graph_tool.all")), stdout = FALSE, stderr = FALSE) == 0
all_threads <- as.integer(Sys.getenv("BENCH_THREADS", "8"))
n <- 5000L; E <- 25000L
set.seed(6)
tails <- sample.int(n, E, TRUE) - 1L
heads <- sample.int(n, E, TRUE) - 1L
strength <- runif(E, 0.5, 2)
ours <- function() .C("dijkstra_all", c(tails, heads), strength, dist = double(n * n), n, E,
                      PACKAGE = "tarnwick")$dist
edge_file <- tempfile(fileext = ".txt")
write.table(data.frame(tails, heads, sprintf("%.17g", 1 / strength)), edge_file,
            row.names = FALSE, col.names = FALSE, quote = FALSE)
writeLines(as.character(n), paste0(edge_file, ".n"))
old <- set_tarnwick_threads(1)
d1 <- ours()
finite <- d1[d1 < .Machine$double.xmax]
base <- NA
for (t in unique(pmin(c(1L, 2L, 4L, 8L, all_threads), all_threads))) {
  set_tarnwick_threads(t)
  t_ours <- time_median(ours, 3)
  stopifnot(identical(ours(), d1))
  if (is.na(base)) base <- t_ours
  line <- sprintf("dijkstra_all n = %d, E = %d, %d thread(s): tarnwick %.4f s (speed-up %.2f)",
                  n, E, t, t_ours, base / t_ours)
  if (gt_ok) {
    out <- tempfile()
    secs <- system2(python, c("bench/peers/graph_tool_peer.py", "distances", edge_file, t, 3, out),
                    stdout = TRUE, stderr = FALSE)
    check <- scan(out, quiet = TRUE)
    stopifnot(check[2] == length(finite), isTRUE(all.equal(check[1], sum(finite), tolerance = 1e-12)))
    peer <- as.numeric(secs[length(secs)])
    line <- sprintf("%s | graph-tool shortest_distance %.4f s | ratio %.3f", line, peer,
                    t_ours / peer)
  }
  cat(line, "\n")
}
cat("dijkstra_all n = 20000: see paths_dijkstra_all_20000.R (sources in chunks)\n")
set_tarnwick_threads(old)
