# One symmetric voltage solve on a connected sparse network of 1000 nodes
# against R's own solve() of the same reduced system.
set.seed(1)
n <- 1000
w <- matrix(0, n, n)
for (i in 2:n) { j <- sample.int(i - 1, 1); w[i, j] <- w[j, i] <- runif(1, 0.5, 2) }
for (e in seq_len(2 * n)) {
  ab <- sample.int(n, 2); w[ab[1], ab[2]] <- w[ab[2], ab[1]] <- runif(1, 0.5, 2)
}
signs <- matrix(1, n, n)
source <- 1; sink <- n   # 1-based here

ours <- function() .C("solve_volts_symmetric_c", w, signs, as.integer(n), as.integer(source - 1),
                      as.integer(sink - 1), resistance = 0, fidelity = 0, volts = double(n),
                      totals = double(n), PACKAGE = "tarnwick")
# The reduced system: the free nodes' Kirchhoff equations with the source at
# 1 and the sink at 0 volts.
peer <- function() {
  free <- setdiff(seq_len(n), c(source, sink))
  A <- w[free, free]
  diag(A) <- -rowSums(w[free, , drop = FALSE])
  x <- solve(A, -w[free, source])
  v <- numeric(n); v[source] <- 1; v[free] <- x
  1 / sum(pmax(v[sink] - 0, 0) + pmax(v - v[sink], 0) * w[, sink])
}
r_ours <- ours()$resistance
r_peer <- peer()
stopifnot(abs(r_ours - r_peer) < 1e-8 * r_peer)
compare(sprintf("solve_volts_symmetric_c, n = %d, %d ties", n, sum(w > 0) / 2),
        ours, peer, "R solve() of reduced system", reps = 5)
