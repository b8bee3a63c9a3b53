# balance_score(method = "walks"): the exact ratio (every eigenvalue by
# LAPACK) beside R's eigen() on the same matrices, the estimate beside the
# exact value (its error and the distance printed), and the estimate alone
# on a 100,000-node network. Random networks of 5 ties per node, a third
# hostile.
signed_random <- function(n, seed) {
  set.seed(seed)
  m <- 5 * n
  lo <- sample.int(n, m, TRUE); hi <- sample.int(n, m, TRUE)
  keep <- lo != hi
  a <- pmin(lo, hi)[keep]; b <- pmax(lo, hi)[keep]
  dup <- duplicated(a + (b - 1) * as.double(n))
  data.frame(from = a[!dup], to = b[!dup], sign = ifelse(runif(sum(!dup)) < 1 / 3, -1, 1))
}
old <- set_tarnwick_threads(4)
el <- signed_random(2000, 1)
A <- matrix(0, 2000, 2000)
A[cbind(el$from, el$to)] <- A[cbind(el$to, el$from)] <- el$sign
peer <- function() {
  ev <- eigen(A, symmetric = TRUE, only.values = TRUE)$values
  eu <- eigen(abs(A), symmetric = TRUE, only.values = TRUE)$values
  sum(exp(ev - max(eu))) / sum(exp(eu - max(eu)))
}
ours <- function() balance_score(el, "walks", vertices = 2000, exact = TRUE)$score
stopifnot(abs(ours() - peer()) < 1e-10)
compare("walk balance exact, n = 2000", ours, peer, "R eigen()", reps = 3)
exact <- ours()
set.seed(1)
t <- system.time(est <- balance_score(el, "walks", vertices = 2000, exact = FALSE))[[3]]
cat(sprintf("  estimate n = 2000: %.2f s, %.6f +- %.6f, exact %.6f, distance %.2g (within: %s)\n",
            t, est$score, est$error, exact, abs(est$score - exact),
            abs(est$score - exact) <= est$error))
big <- signed_random(100000, 2)
set.seed(1)
t <- system.time(est <- balance_score(big, "walks", vertices = 100000))[[3]]
cat(sprintf("  estimate n = 100000, E = %d: %.1f s (4 threads), %.6f +- %.6f\n", nrow(big), t,
            est$score, est$error))
set_tarnwick_threads(old)
