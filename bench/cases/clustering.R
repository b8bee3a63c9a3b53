# Clustering ratios of a dense 1000-by-1000 tie matrix against the same
# ratios from R's matrix products (X %*% X through BLAS).
set.seed(1)
n <- 1000L
x <- matrix(runif(n * n), n, n)
ours <- function() .C("clustering_statistics_socio", x, n, in_clustering = double(n),
                      cycle = double(n), PACKAGE = "tarnwick")
peer <- function() {
  x2 <- x %*% x
  cycle_den <- rowSums(x) * colSums(x)
  in_den <- colSums(x)^2
  list(in_clustering = colSums(x * x2) / ifelse(in_den == 0, 1, in_den),
       cycle = rowSums(x2 * t(x)) / ifelse(cycle_den == 0, 1, cycle_den))
}
got <- ours()
expected <- peer()
stopifnot(isTRUE(all.equal(got$in_clustering, expected$in_clustering, tolerance = 1e-12)),
          isTRUE(all.equal(got$cycle, expected$cycle, tolerance = 1e-12)))
compare(sprintf("clustering_statistics_socio, dense n = %d", n), ours, peer,
        "R X %*% X (BLAS) formulas", reps = 5)
