# resistance_matrix() of connected random networks of 2,000 and 5,000 nodes
# (a random tree and 3n more ties, strengths 0.5 to 2) from one Cholesky
# inverse, against the expert's solve(L + 1/n) - 1/n in this R session and
# numpy's inv of the same matrix (both under the BLAS this R uses; Debian's
# numpy links the system libblas), with the peak resident memory of each
# against 3 x n^2 x 8 bytes and the largest relative difference.
numpy_seconds <- function(n, seed) {
  py <- tempfile(fileext = ".py")
  writeLines(c("import numpy as np, time, resource",
               sprintf("rng = np.random.default_rng(%d); n = %d", seed, n),
               "par = np.array([rng.integers(0, i) for i in range(1, n)])",
               "a = np.concatenate([np.arange(1, n), rng.integers(0, n, 3 * n)])",
               "b = np.concatenate([par, rng.integers(0, n, 3 * n)])",
               "k = a != b; a, b = a[k], b[k]",
               "w = rng.uniform(0.5, 2, a.size)",
               "L = np.zeros((n, n)); np.add.at(L, (a, b), -w); np.add.at(L, (b, a), -w)",
               "L[np.diag_indices(n)] = -L.sum(axis=1)",
               "t = time.time(); G = np.linalg.inv(L + 1.0 / n) - 1.0 / n",
               "d = np.diag(G); R = d[:, None] + d[None, :] - 2 * G",
               "print(time.time() - t, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024)"), py)
  out <- system2("/usr/bin/python3", py, stdout = TRUE)
  as.numeric(strsplit(out[length(out)], " ")[[1]])
}
for (n in c(2000, 5000)) {
  set.seed(n)
  tree <- cbind(2:n, vapply(2:n, function(i) sample.int(i - 1L, 1L), integer(1)))
  e <- rbind(tree, matrix(sample.int(n, 6L * n, TRUE), ncol = 2))
  e <- e[e[, 1] != e[, 2], ]
  el <- data.frame(from = e[, 1], to = e[, 2], weight = runif(nrow(e), 0.5, 2))
  expert <- function() {
    L <- matrix(0, n, n)
    L[cbind(el$from, el$to)] <- L[cbind(el$from, el$to)] - el$weight
    L[cbind(el$to, el$from)] <- L[cbind(el$to, el$from)] - el$weight
    diag(L) <- -rowSums(L)
    G <- solve(L + 1 / n) - 1 / n
    outer(diag(G), diag(G), "+") - 2 * G
  }
  ours <- function() resistance_matrix(el)
  a <- ours(); b <- expert()
  diff <- max(abs(a - b) / pmax(b, 1e-300))
  r <- compare(sprintf("resistance_matrix n = %d, %d ties (diff %.1e)", n, nrow(el), diff), ours,
               expert, "solve(L + 1/n) - 1/n", reps = 1)
  py <- numpy_seconds(n, n)
  setup <- sprintf(paste("set.seed(%d); n <- %d; tree <- cbind(2:n, vapply(2:n, function(i)",
                         "sample.int(i - 1L, 1L), integer(1))); e <- rbind(tree, matrix(sample.int(n,",
                         "6L * n, TRUE), ncol = 2)); e <- e[e[, 1] != e[, 2], ]; el <- data.frame(from",
                         "= e[, 1], to = e[, 2], weight = runif(nrow(e), 0.5, 2))"), n, n)
  peak <- peak_memory_mb(setup, "r <- resistance_matrix(el)")
  cat(sprintf("%-58s tarnwick %9.4f s | %-26s %9.4f s | ratio %7.3f\n",
              sprintf("resistance_matrix n = %d", n), r[["ours"]], "numpy inv (same BLAS)", py[1],
              r[["ours"]] / py[1]))
  cat(sprintf("  peak resident memory %.0f MB (numpy %.0f MB); 3 x n^2 x 8 bytes = %.0f MB\n",
              peak, py[2], 3 * n^2 * 8 / 2^20))
}
