# resistance_matrix() of connected random networks of 2,000 and 5,000 nodes
# (a random tree and about 3n more ties, no parallel ties, strengths 0.5 to 2) from one Cholesky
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
               "key = np.minimum(a, b) * n + np.maximum(a, b); _, first = np.unique(key, return_index=True)",
               "first.sort(); a, b = a[first], b[first]",
               "w = rng.uniform(0.5, 2, a.size)",
               "L = np.zeros((n, n)); np.add.at(L, (a, b), -w); np.add.at(L, (b, a), -w)",
               "L[np.diag_indices(n)] = -L.sum(axis=1)",
               "t = time.time(); G = np.linalg.inv(L + 1.0 / n) - 1.0 / n",
               "d = np.diag(G); R = d[:, None] + d[None, :] - 2 * G",
               "print(time.time() - t, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024)"), py)
  out <- system2("/usr/bin/python3", py, stdout = TRUE)
  as.numeric(strsplit(out[length(out)], " ")[[1]])
}
# Peak and high-water mark before `expr_text` (MB) in a fresh R process.
peak_and_base_mb <- function(setup_text, expr_text) {
  script <- tempfile(fileext = ".R")
  hwm <- "as.numeric(sub('.*:\\\\s*(\\\\d+).*', '\\\\1', grep('VmHWM', readLines('/proc/self/status'), value = TRUE))) / 1024"
  writeLines(c(sprintf('.libPaths(c("%s", .libPaths()))', file.path(getwd(), "lib")),
               "suppressPackageStartupMessages(library(tarnwick))", setup_text,
               paste("base <-", hwm), expr_text, paste("cat(", hwm, ", base, '\\n')")), script)
  out <- system2(file.path(R.home("bin"), "Rscript"), script, stdout = TRUE)
  as.numeric(strsplit(trimws(out[length(out)]), " +")[[1]])
}
for (n in c(2000, 5000)) {
  set.seed(n)
  tree <- cbind(2:n, vapply(2:n, function(i) sample.int(i - 1L, 1L), integer(1)))
  e <- rbind(tree, matrix(sample.int(n, 6L * n, TRUE), ncol = 2))
  e <- e[e[, 1] != e[, 2], ]
  e <- e[!duplicated(cbind(pmin(e[, 1], e[, 2]), pmax(e[, 1], e[, 2]))), ]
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
                         "6L * n, TRUE), ncol = 2)); e <- e[e[, 1] != e[, 2], ]; e <- e[!duplicated(cbind(pmin(e[, 1],",
                         "e[, 2]), pmax(e[, 1], e[, 2]))), ]; el <- data.frame(from",
                         "= e[, 1], to = e[, 2], weight = runif(nrow(e), 0.5, 2))"), n, n)
  # The call's peak beyond the session's high-water mark before it (R, the
  # package, the tie list).
  peak <- peak_and_base_mb(setup, "r <- resistance_matrix(el)")
  cat(sprintf("%-58s tarnwick %9.4f s | %-26s %9.4f s | ratio %7.3f\n",
              sprintf("resistance_matrix n = %d", n), r[["ours"]], "numpy inv (same BLAS)", py[1],
              r[["ours"]] / py[1]))
  cat(sprintf(paste("  peak resident memory %.0f MB, %.0f MB beyond the session before the call",
                    "(numpy's process %.0f MB); 3 x n^2 x 8 bytes = %.0f MB\n"),
              peak[1], peak[1] - peak[2], py[2], 3 * n^2 * 8 / 2^20))
}
