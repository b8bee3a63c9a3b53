# All-sources geodesic betweenness (node and edge sums) of a directed
# weighted network of 5,000 nodes and 25,000 ties on 1 thread and on
# BENCH_THREADS threads (default 8), beside graph-tool's betweenness at the
# same thread count (lengths 1 / strength, openmp_set_num_threads). The sums
# are checked against graph-tool's before timing.
python <- "/usr/bin/python3"
gt_ok <- file.exists(python) &&
  system2(python, c("-c", shQuote("import graph_tool.all")), stdout = FALSE, stderr = FALSE) == 0
all_threads <- as.integer(Sys.getenv("BENCH_THREADS", "8"))
n <- 5000L; E <- 25000L
set.seed(5)
tails <- sample.int(n, E, TRUE) - 1L
heads <- sample.int(n, E, TRUE) - 1L
keep <- tails != heads
tails <- tails[keep]; heads <- heads[keep]; E <- length(tails)
strength <- runif(E, 0.5, 2)
ours <- function() .C("betweenness_geodesic_full_tol", c(tails, heads), strength,
                      edges = double(E), nodes = double(n), n, E, 0L, 1L, PACKAGE = "tarnwick")
edge_file <- tempfile(fileext = ".txt")
write.table(data.frame(tails, heads, sprintf("%.17g", 1 / strength)), edge_file,
            row.names = FALSE, col.names = FALSE, quote = FALSE)
writeLines(as.character(n), paste0(edge_file, ".n"))
graph_tool <- function(threads, reps) {
  out <- tempfile()
  secs <- system2(python, c("bench/peers/graph_tool_peer.py", "betweenness", edge_file, threads,
                            reps, out), stdout = TRUE, stderr = FALSE)
  list(seconds = as.numeric(secs[length(secs)]), values = scan(out, quiet = TRUE))
}
old <- set_tarnwick_threads(1)
a <- ours()
for (t in unique(c(1L, all_threads))) {
  set_tarnwick_threads(t)
  t_ours <- time_median(ours, 3)
  stopifnot(identical(ours()[c("edges", "nodes")], a[c("edges", "nodes")]))
  if (gt_ok) {
    peer <- graph_tool(t, 3)
    b_nodes <- peer$values[seq_len(n)]; b_edges <- peer$values[n + seq_len(E)]
    stopifnot(isTRUE(all.equal(a$nodes, b_nodes, tolerance = 1e-8)),
              isTRUE(all.equal(a$edges * n * (n - 1), b_edges, tolerance = 1e-8)))
    cat(sprintf("%-58s tarnwick %9.4f s | %-26s %9.4f s | ratio %7.3f\n",
                sprintf("betweenness n = %d, E = %d, %d thread(s)", n, E, t), t_ours,
                "graph-tool betweenness", peer$seconds, t_ours / peer$seconds))
  } else {
    cat(sprintf("betweenness n = %d, E = %d, %d thread(s): tarnwick %.4f s (no graph-tool)\n",
                n, E, t, t_ours))
  }
}
set_tarnwick_threads(old)
