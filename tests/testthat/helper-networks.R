# Small networks shared by the tests, and the package's own wrapper of the
# symmetric solve.

undirected <- function(n, ties) {
  w <- matrix(0, n, n)
  for (t in ties) w[t[1], t[2]] <- w[t[2], t[1]] <- t[3]
  w
}

random_connected <- function(n, extra, seed) {
  set.seed(seed)
  w <- matrix(0, n, n)
  for (i in 2:n) {
    j <- sample.int(i - 1, 1)
    w[i, j] <- w[j, i] <- runif(1, 0.1, 2)
  }
  for (e in seq_len(extra)) {
    ab <- sample.int(n, 2)
    w[ab[1], ab[2]] <- w[ab[2], ab[1]] <- runif(1, 0.1, 2)
  }
  w
}

# Source and sink 0-based, as the entry point and its messages number them.
solve_sym <- function(w, signs = matrix(1, nrow(w), nrow(w)), source, sink) {
  tarnwick:::solve_volts_symmetric_impl(w, signs, source + 1, sink + 1)
}

# Effective resistances from the Laplacian's pseudo-inverse (connected graphs).
pinv_resistance <- function(w) {
  n <- nrow(w)
  L <- diag(rowSums(w)) - w
  J <- matrix(1 / n, n, n)
  Lp <- solve(L + J) - J
  outer(diag(Lp), diag(Lp), "+") - 2 * Lp
}
