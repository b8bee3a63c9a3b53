# current_flow_betweenness() by the sparse engine (one solve and one sort
# per tie) beside networkx's current_flow_betweenness_centrality() and
# edge_current_flow_betweenness_centrality() with their default solver
# ("full", a dense inverse: networkx's fastest; its sparse "lu" took 76 s
# for 500 nodes and 2,000 ties), timed inside python around those calls
# alone, node and tie values both, as one call of ours gives them, on 1 thread and on BENCH_THREADS
# (default 8); the values must agree to 1e-9. At 2,000 nodes also the
# dense path. Then larger networks by the sparse engine alone, with their
# peak memory (fresh R processes). BENCH_FLOW_KINDS, BENCH_FLOW_SIZES and
# BENCH_FLOW_LARGE (comma-separated, 0 for none) choose the networks; at
# 5,000 nodes networkx takes 5.5 minutes for the grid and more than 20 for
# preferential attachment.
source("bench/lib.R")
source("bench/cases/sparse_networks.R")
python <- "/usr/bin/python3"
nx_ok <- file.exists(python) &&
  system2(python, c("-c", shQuote("import networkx, scipy")), stdout = FALSE, stderr = FALSE) == 0
all_threads <- as.integer(Sys.getenv("BENCH_THREADS", "8"))
sizes <- as.numeric(strsplit(Sys.getenv("BENCH_FLOW_SIZES", "2000,5000"), ",")[[1]])
large <- as.numeric(strsplit(Sys.getenv("BENCH_FLOW_LARGE", "20000,50000"), ",")[[1]])
kinds <- strsplit(Sys.getenv("BENCH_FLOW_KINDS", "grid,preferential,random"), ",")[[1]]

# networkx's seconds and its normalised node and tie values (ties in the
# order of the edge list `e`).
networkx_flow <- function(e) {
  file <- tempfile(fileext = ".txt")
  out <- tempfile(fileext = ".txt")
  write.table(e - 1, file, row.names = FALSE, col.names = FALSE)
  code <- sprintf(paste(
    "import time, numpy as np, networkx as nx",
    "d = np.loadtxt('%s', dtype=int, ndmin=2)",
    "g = nx.Graph()",
    "g.add_edges_from((int(a), int(b)) for a, b in d)",
    "t = time.perf_counter()",
    "b = nx.current_flow_betweenness_centrality(g, solver='full')",
    "eb = nx.edge_current_flow_betweenness_centrality(g, solver='full')",
    "secs = time.perf_counter() - t",
    "with open('%s', 'w') as f:",
    "    f.write(' '.join(repr(b[v]) for v in range(g.number_of_nodes())) + '\\n')",
    "    f.write(' '.join(repr(eb[(a, c)] if (a, c) in eb else eb[(c, a)]) for a, c in d) + '\\n')",
    "print(secs)", sep = "\n"), file, out)
  secs <- as.numeric(tail(system2(python, c("-c", shQuote(code)), stdout = TRUE), 1))
  values <- lapply(strsplit(readLines(out), " "), as.numeric)
  list(seconds = secs, node = values[[1]], tie = values[[2]])
}

old <- set_tarnwick_threads(1)
for (kind in kinds) {
  for (n in sizes[sizes > 0]) {
    e <- sparse_bench_edges(kind, n)
    net <- tarnwick_network(data.frame(from = e[, 1], to = e[, 2]), vertices = max(e))
    case <- sprintf("current_flow_betweenness %s n = %d, %d ties", kind, net$n, nrow(e))
    times <- c()
    for (t in unique(c(1L, all_threads))) {
      set_tarnwick_threads(t)
      times[as.character(t)] <- time_median(function()
        b <<- current_flow_betweenness(net, engine = "sparse"), 1)
    }
    if (nx_ok) {
      peer <- networkx_flow(e)
      stopifnot(max(abs(unname(b$node) - peer$node)) < 1e-9 * max(peer$node),
                max(abs(b$edge$betweenness - peer$tie)) < 1e-9 * max(peer$tie))
      for (t in names(times))
        cat(sprintf("%-62s %2s thr tarnwick %8.2f s | networkx      %8.2f s | ratio %6.3f\n",
                    case, t, times[[t]], peer$seconds, times[[t]] / peer$seconds))
    } else {
      for (t in names(times)) cat(sprintf("%-62s %2s thr tarnwick %8.2f s\n", case, t, times[[t]]))
    }
    if (n <= 2000) {
      set_tarnwick_threads(all_threads)
      secs <- time_median(function() d <<- current_flow_betweenness(net, engine = "dense"), 1)
      stopifnot(max(abs(d$node - b$node)) < 1e-9 * max(b$node))
      cat(sprintf("%-62s %2d thr sparse   %8.2f s | dense path    %8.2f s | ratio %6.3f\n",
                  case, all_threads, times[[as.character(all_threads)]], secs,
                  times[[as.character(all_threads)]] / secs))
    }
  }
}
set_tarnwick_threads(old)

# Larger networks, sparse engine alone, on all threads, in fresh processes.
for (kind in kinds) {
  for (n in large[large > 0]) {
    script <- tempfile(fileext = ".R")
    writeLines(c(
      sprintf('.libPaths(c("%s", .libPaths()))', file.path(getwd(), "lib")),
      "suppressPackageStartupMessages(library(tarnwick))",
      sprintf("invisible(set_tarnwick_threads(%d))", all_threads),
      sprintf('source("%s")', normalizePath("bench/cases/sparse_networks.R")),
      sprintf('net <- sparse_bench_network("%s", %d)', kind, as.integer(n)),
      "gc(FALSE)",
      "t <- system.time(b <- current_flow_betweenness(net))[['elapsed']]",
      "peak <- as.numeric(sub('.*:\\\\s*(\\\\d+).*', '\\\\1', grep('VmHWM', readLines('/proc/self/status'), value = TRUE))) / 1024",
      "cat(t, peak, net$n, nrow(net$ties) / 2, '\\n')"), script)
    out <- system2(file.path(R.home("bin"), "Rscript"), script, stdout = TRUE)
    f <- as.numeric(strsplit(trimws(tail(out, 1)), " +")[[1]])
    cat(sprintf("current_flow_betweenness %-12s n = %6d, %6d ties, %2d threads: %8.1f s, peak %6.0f MB\n",
                kind, f[3], f[4], all_threads, f[1], f[2]))
  }
}
