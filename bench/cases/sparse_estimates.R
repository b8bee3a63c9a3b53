# Large social networks by the sparse engine's iterations (fresh R
# processes, timings on this shared machine are noisy):
# 1. conjugate-gradient iterations per solve (Jacobi preconditioner) of
#    preferential attachment and random networks of 10,000 and 100,000
#    nodes (BENCH_MILLION=1 adds 1,000,000), and 1,000 pairs of the
#    100,000-node ones on one thread;
# 2. kirchhoff_index(accuracy = 0.01) of the 100,000-node networks on 8
#    threads against their exact values where bench/fixtures/kirchhoff_100k.csv
#    keeps them (one solve per node, bench/fixtures/make_kirchhoff.R);
# 3. current_flow_closeness(accuracy = 0.01) of the 20,000-node
#    preferential attachment network on 8 threads against the exact values
#    of the sparse Cholesky factor, every node;
# 4. beside networkx: current_flow_closeness_centrality() (its default
#    solver) at 2,000 nodes, against ours exact and estimated.
source("bench/lib.R")
source("bench/cases/sparse_networks.R")
threads <- as.integer(Sys.getenv("BENCH_THREADS", "8"))

# Runs `body` (R code over `net`, setting `out`, a one-line string) on a
# network built in a fresh R process; its time and peak memory.
fresh_run <- function(kind, n, body, threads) {
  script <- tempfile(fileext = ".R")
  writeLines(c(
    sprintf('.libPaths(c("%s", .libPaths()))', file.path(getwd(), "lib")),
    "suppressPackageStartupMessages(library(tarnwick))",
    sprintf("invisible(set_tarnwick_threads(%d))", as.integer(threads)),
    sprintf('source("%s")', normalizePath("bench/cases/sparse_networks.R")),
    sprintf('net <- sparse_bench_network("%s", %d)', kind, as.integer(n)),
    "gc(FALSE)",
    sprintf("t <- system.time({%s})[['elapsed']]", body),
    "peak <- as.numeric(sub('.*:\\\\s*(\\\\d+).*', '\\\\1', grep('VmHWM', readLines('/proc/self/status'), value = TRUE))) / 1024",
    "cat(sprintf('%.2f s, peak %.0f MB, %s\\n', t, peak, out))"), script)
  out <- system2(file.path(R.home("bin"), "Rscript"), script, stdout = TRUE, stderr = TRUE)
  out[length(out)]
}

cat("-- iterations per solve (40 pairs, 1 thread)\n")
sizes <- c(1e4, 1e5, if (Sys.getenv("BENCH_MILLION") == "1") 1e6)
for (kind in c("preferential", "random")) for (n in sizes) {
  r <- sparse_bench_fresh(kind, n, 40, threads = 1)
  cat(sprintf("%-13s n %8d, %8d ties: %.1f iterations per solve (%s), %.1f s, peak %.0f MB\n",
              kind, r$n, r$ties, r$iterations / 40, r$solver, r$time, r$peak_mb))
}

cat("-- 1,000 pairs of the 100,000-node networks, 1 thread\n")
for (kind in c("preferential", "random")) {
  r <- sparse_bench_fresh(kind, 1e5, 1000, threads = 1)
  cat(sprintf("%-13s n %6d: %.1f s, peak %.0f MB, %.1f iterations per solve\n", kind, r$n,
              r$time, r$peak_mb, r$iterations / 1000))
}

cat(sprintf("-- kirchhoff_index(accuracy = 0.01), %d threads\n", threads))
fixture_file <- "bench/fixtures/kirchhoff_100k.csv"
fixture <- if (file.exists(fixture_file)) read.csv(fixture_file) else
  data.frame(kind = character(), kirchhoff_index = numeric())
for (kind in c("preferential", "random")) {
  exact <- fixture$kirchhoff_index[fixture$kind == kind]
  against <- if (length(exact))
    sprintf("sprintf(', error %%.2e against the exact %%.10g', k / %.17g - 1, %.17g)", exact, exact)
  else "', no exact value kept (bench/fixtures/make_kirchhoff.R makes it)'"
  line <- fresh_run(kind, 1e5, paste(
    "set.seed(1); k <- kirchhoff_index(net, accuracy = 0.01);",
    "out <- paste0(sprintf('estimate %.10g, interval [%.10g, %.10g], %d probes', k,",
    "attr(k, 'conf.int')[1], attr(k, 'conf.int')[2], as.integer(attr(k, 'probes'))),",
    against, ")"),
    threads)
  cat(sprintf("%-13s n 100000: %s\n", kind, line))
}

cat(sprintf("-- current_flow_closeness(accuracy = 0.01), 20,000 nodes, %d threads\n", threads))
line <- fresh_run("preferential", 2e4, paste(
  "set.seed(1); cl <- current_flow_closeness(net, accuracy = 0.01);",
  "ex <- current_flow_closeness(net, engine = 'sparse');",
  "out <- sprintf('%d probes, largest error %.2e (every node within 0.01: %s), exact by the factor not timed', as.integer(attr(cl, 'probes')), max(abs(cl / ex - 1)), max(abs(cl / ex - 1)) <= 0.01)"),
  threads)
cat("preferential  n  20000:", line, "\n")

cat("-- beside networkx: current_flow_closeness_centrality(), 2,000 nodes, 1 thread\n")
python <- "/usr/bin/python3"
for (kind in c("preferential", "random")) {
  e <- sparse_bench_edges(kind, 2000)
  file <- tempfile(fileext = ".txt")
  write.table(e - 1, file, row.names = FALSE, col.names = FALSE)
  code <- sprintf(paste(
    "import time, resource, numpy as np, networkx as nx",
    "d = np.loadtxt('%s', dtype=int, ndmin=2)",
    "g = nx.Graph(); g.add_edges_from((int(a), int(b)) for a, b in d)",
    "t = time.perf_counter(); c = nx.current_flow_closeness_centrality(g)",
    "print(time.perf_counter() - t, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024, ' '.join(repr(c[v]) for v in range(g.number_of_nodes())))",
    sep = "\n"), file)
  peer <- strsplit(system2(python, c("-c", shQuote(code)), stdout = TRUE), " ")[[1]]
  peer_time <- as.numeric(peer[1]); peer_mb <- as.numeric(peer[2])
  peer_values <- as.numeric(peer[-(1:2)])
  net <- sparse_bench_network(kind, 2000)
  invisible(set_tarnwick_threads(1))
  t_exact <- system.time(ex <- current_flow_closeness(net, engine = "sparse"))[["elapsed"]]
  set.seed(1)
  t_est <- system.time(est <- current_flow_closeness(net, engine = "sparse",
                                                     accuracy = 0.01))[["elapsed"]]
  stopifnot(max(abs(ex / peer_values - 1)) < 1e-9)
  cat(sprintf(paste("%-13s exact %.3f s (ratio %.4f), accuracy 0.01 %.3f s (ratio %.4f,",
                    "largest error %.1e, %d probes) | networkx %.3f s, peak %.0f MB\n"),
              kind, t_exact, t_exact / peer_time, t_est, t_est / peer_time,
              max(abs(est / ex - 1)), as.integer(attr(est, "probes")), peer_time, peer_mb))
}
