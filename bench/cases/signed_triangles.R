# signed_triangles() beside igraph's count_triangles() (unsigned, per node)
# on clustered random networks: each node tied to its 2k nearest on a ring,
# a tenth of the ties rewired at random, a third hostile. Both get their
# network built beforehand (ours a tarnwick_network, igraph its graph); ours
# counts by sign per node (and per tie where said), on 1 and on 4 threads.
# Ours reads the edge list one way per row (directed = TRUE: each tie
# listed once, which the census reads as undirected ties), so that R holds
# one row per tie. Sizes: TARNWICK_BENCH_TRIANGLE_SIZES (nodes) and
# TARNWICK_BENCH_TRIANGLE_TIES (ties per node, default 10: the
# 1,000,000-node case holds 10,000,000 ties); peak memory is printed.
if (requireNamespace("igraph", quietly = TRUE)) {
  sizes <- Sys.getenv("TARNWICK_BENCH_TRIANGLE_SIZES", "100000,1000000")
  for (n in as.integer(strsplit(sizes, ",")[[1]])) {
    set.seed(n)
    k <- as.integer(Sys.getenv("TARNWICK_BENCH_TRIANGLE_TIES", "10"))  # ties per node
    from <- rep(seq_len(n), k)
    to <- (from - 1L + rep(seq_len(k), each = n)) %% n + 1L
    rewire <- runif(length(to)) < 0.1
    to[rewire] <- sample.int(n, sum(rewire), TRUE)
    keep <- from != to
    from <- from[keep]; to <- to[keep]
    lo <- pmin(from, to); hi <- pmax(from, to)
    dup <- duplicated(lo + (hi - 1) * as.double(n))
    el <- data.frame(from = lo[!dup], to = hi[!dup])
    rm(from, to, lo, hi, dup, keep, rewire)
    el$sign <- ifelse(runif(nrow(el)) < 1 / 3, -1, 1)
    net <- tarnwick_network(el, vertices = n, directed = TRUE)
    g <- igraph::graph_from_edgelist(cbind(el$from, el$to), directed = FALSE)
    peer <- function() igraph::count_triangles(g)
    ours <- function() signed_triangles(net, ties = FALSE)
    got <- ours()
    stopifnot(all(rowSums(as.matrix(got$node[, 1:4])) == peer()))
    old <- set_tarnwick_threads(1)
    compare(sprintf("signed_triangles 1 thread, n = %d, E = %d", n, nrow(el)), ours, peer,
            "igraph count_triangles", reps = 3)
    set_tarnwick_threads(4)
    compare(sprintf("signed_triangles 4 threads, n = %d, E = %d", n, nrow(el)), ours, peer,
            "igraph count_triangles", reps = 3)
    compare(sprintf("  with per-tie counts, 4 threads, n = %d", n),
            function() signed_triangles(net, ties = TRUE), peer, "igraph count_triangles",
            reps = 3)
    set_tarnwick_threads(old)
    cat(sprintf("  triangles %s; balance %.4f; peak memory of this R process %.0f MB\n",
                paste(names(got$network), got$network, collapse = " "),
                (got$network[1] + got$network[3]) / sum(got$network),
                as.numeric(sub(".*:\\s*(\\d+).*", "\\1",
                               grep("VmHWM", readLines("/proc/self/status"), value = TRUE))) / 1024))
    rm(net, g, el, got)
    gc(FALSE)
  }
}
