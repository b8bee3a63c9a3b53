# current_flow_betweenness(accuracy =) (pairs sampled, one sparse solve
# each) beside networkx's approximate_current_flow_betweenness_centrality()
# at the same epsilon (its "lu" solver, timed inside python around the call
# alone) and beside our exact sparse engine; the largest node error of both
# estimates against the exact values, in units of epsilon (at most 1 with
# probability 1 - 2/n). BENCH_SAMPLE_SIZES, BENCH_SAMPLE_EPSILONS and
# BENCH_SAMPLE_KINDS (comma-separated) choose the runs; BENCH_THREADS
# (default 2) the threads.
source("bench/lib.R")
source("bench/cases/sparse_networks.R")
python <- "/usr/bin/python3"
nx_ok <- file.exists(python) &&
  system2(python, c("-c", shQuote("import networkx, scipy")), stdout = FALSE, stderr = FALSE) == 0
threads <- as.integer(Sys.getenv("BENCH_THREADS", "2"))
sizes <- as.numeric(strsplit(Sys.getenv("BENCH_SAMPLE_SIZES", "2000,5000"), ",")[[1]])
epsilons <- as.numeric(strsplit(Sys.getenv("BENCH_SAMPLE_EPSILONS", "0.5,0.2"), ",")[[1]])
kinds <- strsplit(Sys.getenv("BENCH_SAMPLE_KINDS", "grid,preferential"), ",")[[1]]

# networkx's seconds and normalised node values for the edge list `e`.
networkx_sampled <- function(e, epsilon) {
  file <- tempfile(fileext = ".txt")
  out <- tempfile(fileext = ".txt")
  write.table(e - 1, file, row.names = FALSE, col.names = FALSE)
  code <- sprintf(paste(
    "import time, numpy as np, networkx as nx",
    "d = np.loadtxt('%s', dtype=int, ndmin=2)",
    "g = nx.Graph()",
    "g.add_edges_from((int(a), int(b)) for a, b in d)",
    "t = time.perf_counter()",
    "b = nx.approximate_current_flow_betweenness_centrality(g, epsilon=%g, solver='lu', kmax=10**7, seed=1)",
    "secs = time.perf_counter() - t",
    "with open('%s', 'w') as f:",
    "    f.write(' '.join(repr(b[v]) for v in range(g.number_of_nodes())) + '\\n')",
    "print(secs)", sep = "\n"), file, epsilon, out)
  secs <- as.numeric(tail(system2(python, c("-c", shQuote(code)), stdout = TRUE, stderr = FALSE), 1))
  list(seconds = secs, node = as.numeric(strsplit(readLines(out), " ")[[1]]))
}

old <- set_tarnwick_threads(threads)
for (kind in kinds) {
  for (n in sizes[sizes > 0]) {
    e <- sparse_bench_edges(kind, n)
    net <- tarnwick_network(data.frame(from = e[, 1], to = e[, 2]), vertices = max(e))
    exact_secs <- time_median(function() b <<- current_flow_betweenness(net, engine = "sparse"), 1)
    for (epsilon in epsilons) {
      case <- sprintf("sampled flow betweenness %s n = %d, eps %.2f", kind, net$n, epsilon)
      set.seed(1)
      secs <- time_median(function() s <<- current_flow_betweenness(net, accuracy = epsilon), 1)
      ours <- max(abs(s$node - b$node)) / epsilon
      cat(sprintf("%-52s %5d pairs | exact   %8.2f s | sampled %8.2f s | ratio %6.3f | error/eps %.3f\n",
                  case, s$estimate$pairs, exact_secs, secs, secs / exact_secs, ours))
      if (nx_ok) {
        peer <- networkx_sampled(e, epsilon)
        cat(sprintf("%-52s %2d thr tarnwick %8.2f s | networkx %8.2f s | ratio %6.3f | error/eps %.3f vs %.3f\n",
                    case, threads, secs, peer$seconds, secs / peer$seconds, ours,
                    max(abs(peer$node - unname(b$node))) / epsilon))
      }
    }
  }
}
set_tarnwick_threads(old)
