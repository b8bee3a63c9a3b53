# Networks, pairs and peers of the sparse engine's benchmarks (sourced by
# the other bench/cases/sparse_*.R files; defines functions only):
# undirected edge lists of about n nodes, about 4 ties per node (`per_node`
# ties per new node of preferential attachment). The preferential
# attachment network comes from igraph.
sparse_bench_edges <- function(kind, n, seed = 1, per_node = 4) {
  set.seed(seed)
  switch(kind,
    grid = {
      k <- round(sqrt(n)); id <- matrix(seq_len(k * k), k)
      rbind(cbind(c(id[-k, ]), c(id[-1, ])), cbind(c(id[, -k]), c(id[, -1])))
    },
    preferential = {
      g <- igraph::sample_pa(n, m = per_node, directed = FALSE)
      e <- igraph::as_edgelist(g, names = FALSE)
      storage.mode(e) <- "integer"
      e
    },
    random = {
      # A random tree (so that the network is connected, as the peers need)
      # and 3n random ties.
      tree <- cbind(2:n, vapply(2:n, function(i) sample.int(i - 1L, 1L), integer(1)))
      e <- rbind(tree, matrix(sample.int(n, 6L * n, TRUE), ncol = 2))
      e <- e[e[, 1] != e[, 2], ]
      e[!duplicated(cbind(pmin(e[, 1], e[, 2]), pmax(e[, 1], e[, 2]))), ]
    })
}

sparse_bench_network <- function(kind, n, seed = 1, per_node = 4) {
  e <- sparse_bench_edges(kind, n, seed, per_node)
  tarnwick_network(data.frame(from = e[, 1], to = e[, 2], weight = 1),
                   vertices = max(e))
}

sparse_bench_pairs <- function(n, count, seed = 2) {
  set.seed(seed)
  p <- cbind(sample.int(n, count, TRUE), sample.int(n, count, TRUE))
  p[p[, 1] != p[, 2], , drop = FALSE]
}

# The expert R user's way: the grounded Laplacian (last node grounded) as a
# sparse matrix, one Cholesky() factor, one solve per pair.
matrix_cholesky_resistances <- function(e, n, pairs) {
  L <- Matrix::sparseMatrix(i = c(e[, 1], e[, 2]), j = c(e[, 2], e[, 1]), x = -1, dims = c(n, n))
  L <- L - Matrix::Diagonal(x = Matrix::rowSums(L))
  g <- L[-n, -n]
  f <- Matrix::Cholesky(Matrix::forceSymmetric(g), LDL = FALSE)
  vapply(seq_len(nrow(pairs)), function(k) {
    b <- numeric(n - 1)
    s <- pairs[k, 1]; t <- pairs[k, 2]
    if (s < n) b[s] <- 1
    if (t < n) b[t] <- -1
    x <- as.vector(Matrix::solve(f, b))
    (if (s < n) x[s] else 0) - (if (t < n) x[t] else 0)
  }, numeric(1))
}

# Time (s) and peak resident memory (MB) of the sparse engine on a network
# built in a fresh R process, on `threads` threads, with its solver,
# iterations and factor size. `solver` as sparse_resistances() takes it.
# `what`: "pairs" (the pairs' resistances and
# tie sums), "voltages" (one voltages() call) or "kirchhoff" (the Kirchhoff
# index and, from the same factor, every node's resistance sum).
sparse_bench_fresh <- function(kind, n, count, threads = 1, what = "pairs", memory_gb = NULL,
                               per_node = 4, solver = "auto") {
  script <- tempfile(fileext = ".R")
  run <- switch(what,
    pairs = sprintf("r <- tarnwick:::sparse_resistances(net, p[, 1], p[, 2], solver = '%s')",
                    solver),
    voltages = paste("v <- voltages(net, p[1, 1], p[1, 2]);",
                     "r <- list(cg_iterations = NA, factor_nonzeros = NA, solver = 'auto')"),
    kirchhoff = paste("s <- tarnwick:::sparse_resistance_sums(net);",
                      "r <- list(cg_iterations = 0, factor_nonzeros = NA, solver = 'cholesky')"))
  writeLines(c(
    sprintf('.libPaths(c("%s", .libPaths()))', file.path(getwd(), "lib")),
    "suppressPackageStartupMessages(library(tarnwick))",
    if (!is.null(memory_gb)) sprintf("options(tarnwick.memory_gb = %g)", memory_gb),
    sprintf("invisible(set_tarnwick_threads(%d))", as.integer(threads)),
    sprintf('source("%s")', normalizePath("bench/cases/sparse_networks.R")),
    sprintf('net <- sparse_bench_network("%s", %d, per_node = %d)', kind, as.integer(n),
            as.integer(per_node)),
    sprintf("p <- sparse_bench_pairs(net$n, %d)", as.integer(count)),
    "gc(FALSE)",
    sprintf("t <- system.time({%s})[['elapsed']]", run),
    "peak <- as.numeric(sub('.*:\\\\s*(\\\\d+).*', '\\\\1', grep('VmHWM', readLines('/proc/self/status'), value = TRUE))) / 1024",
    "cat(t, peak, net$n, nrow(net$ties) / 2, r$cg_iterations, r$factor_nonzeros, r$solver, '\\n')"),
    script)
  out <- system2(file.path(R.home("bin"), "Rscript"), script, stdout = TRUE)
  # A run that stopped (a refusal) leaves no numbers: NA throughout.
  v <- strsplit(trimws(c("", out)[length(out) + 1L]), " +")[[1]]
  num <- function(k) suppressWarnings(as.numeric(v[k]))
  list(time = num(1), peak_mb = num(2), n = num(3), ties = num(4), iterations = num(5),
       factor = num(6), solver = paste(v[-(1:6)], collapse = " "))
}
