# All pairs of a connected sparse symmetric network of 400 nodes (average
# degree 8): get_resistances_c (resistances, fidelities and the six current
# sums) against the all-pairs resistance matrix from R's Laplacian
# pseudo-inverse (resistances only), and against the literal per-pair
# procedure (one LU solve of order n - 2 per pair), which is timed on a
# subset of the pairs and scaled.
set.seed(400)
n <- 400
w <- matrix(0, n, n)
for (i in 2:n) { j <- sample.int(i - 1, 1); w[i, j] <- w[j, i] <- runif(1, 0.5, 2) }
while (sum(w > 0) / 2 < 4 * n) {
  ab <- sample.int(n, 2); w[ab[1], ab[2]] <- w[ab[2], ab[1]] <- runif(1, 0.5, 2)
}
signs <- matrix(1, n, n)
pairs <- which(upper.tri(w), arr.ind = TRUE) - 1L
P <- nrow(pairs)
nn <- n * n

# (The unconditional "Done: " progress lines are captured, not printed.)
ours_on <- function(sg, src = pairs[, 1], snk = pairs[, 2]) {
  p <- length(src)
  res <- NULL
  capture.output(res <- .C("get_resistances_c", w, sg, as.integer(n), as.integer(src), as.integer(snk), as.integer(p),
     resistances = double(p), fidelities = double(p), double(nn), double(nn), friends = double(nn),
     double(nn), double(nn), double(nn), PACKAGE = "tarnwick"))
  res
}
ours <- function() ours_on(signs)
pinv <- function() {
  L <- diag(rowSums(w)) - w
  J <- matrix(1 / n, n, n)
  Lp <- solve(L + J) - J
  outer(diag(Lp), diag(Lp), "+") - 2 * Lp
}

R_ours <- ours()$resistances
R_pinv <- pinv()[pairs + 1L]
cat(sprintf("network: n = %d, %d ties, %d pairs; max relative difference to the pseudo-inverse %.2e\n",
            n, sum(w > 0) / 2, P, max(abs(R_ours / R_pinv - 1))))
compare(sprintf("get_resistances_c, all %d pairs, n = %d", P, n), ours, pinv,
        "R pseudo-inverse (R only)", reps = 3)

# The same with a quarter of the ties hostile (the split runs per pair).
hostile <- signs
hostile[w > 0 & matrix(runif(nn), n) < 0.25] <- -1
compare(sprintf("get_resistances_c, hostile ties, all %d pairs", P), function() ours_on(hostile),
        pinv, "R pseudo-inverse (R only)", reps = 3)

# The literal per-pair procedure: one symmetric solve (LU of order n - 2) per
# pair, through solve_volts_symmetric_c. Timed on `subset` pairs and scaled
# to all pairs; it leaves out the per-pair currents and sums, so the scaled
# figure is a lower bound of the literal worker's time.
subset <- 60
pick <- seq(1, P, length.out = subset)
literal_subset <- function() {
  for (k in pick)
    .C("solve_volts_symmetric_c", w, signs, as.integer(n), pairs[k, 1], pairs[k, 2],
       resistance = 0, fidelity = 0, volts = double(n), totals = double(n), PACKAGE = "tarnwick")
}
t_sub <- time_median(literal_subset, reps = 1)
t_ours <- time_median(ours, reps = 3)
check <- vapply(pick[1:5], function(k)
  .C("solve_volts_symmetric_c", w, signs, as.integer(n), pairs[k, 1], pairs[k, 2],
     resistance = 0, fidelity = 0, volts = double(n), totals = double(n),
     PACKAGE = "tarnwick")$resistance, 0)
stopifnot(max(abs(check / R_ours[pick[1:5]] - 1)) < 1e-10)
t_literal <- t_sub * P / subset
cat(sprintf("%-58s tarnwick %9.4f s | %-26s %9.1f s | ratio %7.5f\n",
            sprintf("get_resistances_c vs literal, all %d pairs", P), t_ours,
            sprintf("literal (%d pairs x %.0f)", subset, P / subset), t_literal, t_ours / t_literal))

# Peak memory: O(n^2), the same for 1,000 pairs as for all of them.
setup <- paste(deparse(quote({
  set.seed(400); n <- 400; w <- matrix(0, n, n)
  for (i in 2:n) { j <- sample.int(i - 1, 1); w[i, j] <- w[j, i] <- runif(1, 0.5, 2) }
  while (sum(w > 0) / 2 < 4 * n) { ab <- sample.int(n, 2); w[ab[1], ab[2]] <- w[ab[2], ab[1]] <- runif(1, 0.5, 2) }
  pairs <- which(upper.tri(w), arr.ind = TRUE) - 1L; nn <- n * n
  run <- function(p) capture.output(.C("get_resistances_c", w, matrix(1, n, n), as.integer(n), pairs[1:p, 1], pairs[1:p, 2],
                        as.integer(p), double(p), double(p), double(nn), double(nn), double(nn),
                        double(nn), double(nn), double(nn), PACKAGE = "tarnwick"))
})), collapse = "\n")
m_small <- peak_memory_mb(setup, "invisible(run(1000L))")
m_all <- peak_memory_mb(setup, sprintf("invisible(run(%dL))", P))
m_pinv <- peak_memory_mb(setup, paste(
  "L <- diag(rowSums(w)) - w; J <- matrix(1 / n, n, n); Lp <- solve(L + J) - J;",
  "invisible(outer(diag(Lp), diag(Lp), '+') - 2 * Lp)"))
cat(sprintf("peak memory (MB, whole R process): get_resistances_c 1000 pairs %.1f, all %d pairs %.1f | pseudo-inverse %.1f\n",
            m_small, P, m_all, m_pinv))
