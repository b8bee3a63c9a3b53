# All pairs of a connected sparse symmetric network through
# effective_resistance() with its defaults (resistances, fidelities and the
# per-tie current sums) against R's all-pairs resistance matrix from the
# Laplacian's pseudo-inverse (solve of L + J/n; resistances only). Then the
# same call at 800 nodes: its time and the peak memory of a fresh process.
network_of <- function(n) {
  set.seed(n)
  w <- matrix(0, n, n)
  for (i in 2:n) { j <- sample.int(i - 1, 1); w[i, j] <- w[j, i] <- runif(1, 0.5, 2) }
  while (sum(w > 0) / 2 < 4 * n) {
    ab <- sample.int(n, 2); w[ab[1], ab[2]] <- w[ab[2], ab[1]] <- runif(1, 0.5, 2)
  }
  w
}
pinv_resistances <- function(w) {
  n <- nrow(w)
  L <- diag(rowSums(w)) - w
  J <- matrix(1 / n, n, n)
  Lp <- solve(L + J) - J
  outer(diag(Lp), diag(Lp), "+") - 2 * Lp
}

w <- network_of(400)
ours <- function() effective_resistance(w, progress = FALSE)
r <- ours()
R <- pinv_resistances(w)
at <- cbind(r$pairs$source, r$pairs$sink)
cat(sprintf("n = 400, %d pairs; max relative difference to the pseudo-inverse %.2e\n",
            nrow(at), max(abs(r$pairs$resistance / R[at] - 1))))
compare("effective_resistance() defaults, all pairs, n = 400", ours,
        function() pinv_resistances(w), "R pseudo-inverse (R only)", reps = 3)

w800 <- network_of(800)
t800 <- time_median(function() effective_resistance(w800, progress = FALSE), reps = 1)
setup <- paste(deparse(network_of), collapse = "\n")
peak <- peak_memory_mb(paste0("network_of <- ", setup, "\nw <- network_of(800)"),
                       "r <- effective_resistance(w, progress = FALSE)")
cat(sprintf("effective_resistance() defaults, all pairs, n = 800: %.2f s, peak memory %.0f MB\n",
            t800, peak))
