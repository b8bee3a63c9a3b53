# All pairs through get_resistances_fast_symmetric_c and through
# effective_resistance() with its defaults, on 1 thread and on
# BENCH_THREADS threads (default 8): a sparse symmetric network of 2,000
# nodes and 20 ties per node (resistances, fidelities and the six sums;
# goal under 10 s), and networks of 400, 800 and 1,600 nodes (4 ties per
# node) beside
# networkx's edge_current_flow_betweenness_centrality, timed inside python
# around that call alone. Results must be identical on any thread count.
python <- "/usr/bin/python3"
nx_ok <- file.exists(python) &&
  system2(python, c("-c", shQuote("import networkx, scipy")), stdout = FALSE, stderr = FALSE) == 0
all_threads <- as.integer(Sys.getenv("BENCH_THREADS", "8"))

sparse_network <- function(n, ties_per_node, seed) {
  set.seed(seed)
  w <- matrix(0, n, n)
  for (i in 2:n) { j <- sample.int(i - 1, 1); w[i, j] <- w[j, i] <- runif(1, 0.5, 2) }
  extra <- n * ties_per_node / 2 - (n - 1)
  ab <- cbind(sample.int(n, 2 * extra, TRUE), sample.int(n, 2 * extra, TRUE))
  ab <- ab[ab[, 1] != ab[, 2], ]
  # Each unordered pair once, so that the network is symmetric.
  ab <- cbind(pmin(ab[, 1], ab[, 2]), pmax(ab[, 1], ab[, 2]))
  ab <- ab[!duplicated(ab), ][seq_len(extra), ]
  w[ab] <- w[ab[, 2:1]] <- runif(extra, 0.5, 2)
  stopifnot(isSymmetric(w))
  w
}

# effective_resistance() with its defaults over all pairs (or the first
# `share` of the upper triangle's pairs, as all_pairs takes them).
defaults <- function(w, share = 1) {
  up <- which(upper.tri(w), arr.ind = TRUE)
  up <- up[seq_len(ceiling(share * nrow(up))), , drop = FALSE]
  pairs <- if (share < 1) up else NULL
  function() {
    r <- effective_resistance(w, pairs = pairs, progress = FALSE)
    list(pairs = r$pairs, currents = r$currents)
  }
}

all_pairs <- function(w, share = 1) {
  n <- nrow(w)
  up <- which(upper.tri(w), arr.ind = TRUE)
  up <- up[seq_len(ceiling(share * nrow(up))), , drop = FALSE]
  s <- as.integer(up[, 1] - 1); t <- as.integer(up[, 2] - 1)
  function() {
    out <- NULL
    invisible(capture.output(
      out <- .C("get_resistances_fast_symmetric_c", w, matrix(1, n, n), as.integer(n), s, t,
                length(s), R = double(length(s)), Q = double(length(s)), s9 = double(n * n),
                double(n * n), s11 = double(n * n), double(n * n), s13 = double(n * n),
                double(n * n), double((n - 1)^2), double((n - 1)^2), double((n - 1)^2),
                PACKAGE = "tarnwick")))
    out[c("R", "Q", "s9", "s11", "s13")]
  }
}

networkx_seconds <- function(w) {
  file <- tempfile(fileext = ".txt")
  ij <- which(upper.tri(w) & w > 0, arr.ind = TRUE)
  write.table(cbind(ij - 1, w[ij]), file, row.names = FALSE, col.names = FALSE)
  code <- sprintf(paste(
    "import time, numpy as np, networkx as nx",
    "d = np.loadtxt('%s', ndmin=2)",
    "g = nx.Graph()",
    "g.add_weighted_edges_from((int(a), int(b), c) for a, b, c in d)",
    "t = time.perf_counter()",
    "nx.edge_current_flow_betweenness_centrality(g, normalized=False, weight='weight')",
    "print(time.perf_counter() - t)", sep = "\n"), file)
  as.numeric(tail(system2(python, c("-c", shQuote(code)), stdout = TRUE, stderr = FALSE), 1))
}

old <- set_tarnwick_threads(1)
threads <- unique(c(1L, all_threads))
# 2,000 nodes: all 1,999,000 pairs on all threads; one thread runs the
# first tenth of them (the same chunks), its time shown as measured.
w <- sparse_network(2000, 20, 1)
run <- all_pairs(w)
part <- all_pairs(w, 0.1)
set_tarnwick_threads(1)
secs <- time_median(function() part1 <<- part(), 1)
cat(sprintf("all pairs n = 2000, 20 ties per node, 1 thread, a tenth of the pairs: tarnwick %.2f s\n",
            secs))
set_tarnwick_threads(all_threads)
part_t <- part()
stopifnot(identical(part_t, part1))
secs <- time_median(run, 1)
cat(sprintf("all pairs n = 2000, 20 ties per node, %d threads, all pairs: tarnwick %.2f s\n",
            all_threads, secs))
# The same through effective_resistance() with its defaults: a tenth of the
# pairs on one thread, identical on all threads, then all pairs.
ours <- defaults(w)
part <- defaults(w, 0.1)
set_tarnwick_threads(1)
secs <- time_median(function() part1 <<- part(), 1)
cat(sprintf("effective_resistance() n = 2000, 1 thread, a tenth of the pairs: tarnwick %.2f s\n",
            secs))
set_tarnwick_threads(all_threads)
stopifnot(identical(part(), part1))
secs <- time_median(ours, 1)
cat(sprintf("effective_resistance() n = 2000, 20 ties per node, %d threads, all pairs: tarnwick %.2f s\n",
            all_threads, secs))

for (n in c(400, 800, 1600)) {
  w <- sparse_network(n, 4, n)
  peer <- if (nx_ok) networkx_seconds(w) else NA
  for (form in c("entry point", "effective_resistance()")) {
    run <- if (form == "entry point") all_pairs(w) else defaults(w)
    for (t in threads) {
      set_tarnwick_threads(t)
      secs <- time_median(run, 1)
      cat(sprintf("%-58s tarnwick %9.4f s | %-26s %9.4f s | ratio %7.3f\n",
                  sprintf("%s, all pairs n = %d, 4 ties/node, %d thread(s)", form, n, t), secs,
                  "networkx edge current flow", peer, secs / peer))
    }
  }
}
set_tarnwick_threads(old)

# The factorised general path (get_resistances_c) with hostile ties: 300
# nodes, every tie, 10,000 pairs, on 1 and on BENCH_THREADS threads.
set.seed(1)
n <- 300
w <- matrix(runif(n * n), n); w <- w + t(w); diag(w) <- 0
s <- matrix(1, n, n); s[3, 4] <- s[4, 3] <- -1
pairs <- which(upper.tri(w), arr.ind = TRUE)[1:10000, ]
general <- function() tarnwick:::get_resistances_impl(w, s, pairs[, 1], pairs[, 2])
one <- NULL
for (t in threads) {
  set_tarnwick_threads(t)
  secs <- time_median(function() res <<- general(), 1)
  if (is.null(one)) one <- res else stopifnot(identical(res, one))
  cat(sprintf("general path, hostile, n = 300, 10000 pairs, %d thread(s): tarnwick %.2f s\n", t,
              secs))
}
set_tarnwick_threads(old)
