# The three inversions of get_resistances_fast_symmetric_c alone (no pairs)
# at n = 2000 against R's solve() of one such reduced Laplacian. Each side
# runs once: one inversion takes seconds with the reference BLAS.
set.seed(5)
n <- 2000
w <- matrix(0, n, n)
for (i in 2:n) { j <- sample.int(i - 1, 1); w[i, j] <- w[j, i] <- runif(1, 0.5, 2) }
for (e in seq_len(3 * n)) {
  ab <- sample.int(n, 2); w[ab[1], ab[2]] <- w[ab[2], ab[1]] <- runif(1, 0.5, 2)
}
signs <- matrix(1, n, n)
m <- (n - 1)^2
ours <- function() .C("get_resistances_fast_symmetric_c", w, signs, as.integer(n), integer(0),
                      integer(0), 0L, double(0), double(0), double(n * n), double(n * n),
                      double(n * n), double(n * n), double(n * n), double(n * n),
                      L0 = double(m), double(m), double(m), PACKAGE = "tarnwick")
lap <- diag(rowSums(w)) - w
diag(lap) <- rowSums(w)
peer <- function() solve(lap[-1, -1])
r <- ours()
stopifnot(max(abs(matrix(r$L0, n - 1) - peer())) < 1e-8)
compare(sprintf("three inversions, n = %d (ours) vs one", n), ours, peer,
        "R solve() of one", reps = 1)
