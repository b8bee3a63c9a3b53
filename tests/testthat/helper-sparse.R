# Networks and pairs of the sparse engine's tests.

# An undirected edge list of `n` nodes: random groups (a tree in each plus
# extra ties), optional hostile signs, parallel ties and loops; the last
# `isolates` nodes have no ties.
sparse_case <- function(n, seed, groups = 1, isolates = 0, extra = n, hostile = 0,
                        parallel = 0, loops = 0) {
  set.seed(seed)
  tied <- n - isolates
  group <- (seq_len(tied) - 1) %% groups
  e <- NULL
  for (i in seq_len(tied)[-seq_len(groups)]) {
    same <- which(group[seq_len(i - 1)] == group[i])
    e <- rbind(e, c(i, same[sample.int(length(same), 1)]))
  }
  ab <- matrix(sample.int(tied, 2 * extra, replace = TRUE), ncol = 2)
  ab <- ab[ab[, 1] != ab[, 2] & group[ab[, 1]] == group[ab[, 2]], , drop = FALSE]
  e <- rbind(e, ab)
  e <- e[!duplicated(t(apply(e, 1, sort))), , drop = FALSE]
  sign <- ifelse(runif(nrow(e)) < hostile, -1, 1)
  twin <- sample.int(nrow(e), parallel)
  e <- rbind(e, e[twin, , drop = FALSE])
  sign <- c(sign, sign[twin])
  at <- sample.int(n, loops, replace = TRUE)
  e <- rbind(e, cbind(at, at))
  sign <- c(sign, rep(1, loops))
  tarnwick_network(data.frame(from = e[, 1], to = e[, 2], weight = runif(nrow(e), 0.1, 2),
                              sign = sign), vertices = n)
}

random_pairs <- function(n, count, seed) {
  set.seed(seed)
  p <- matrix(sample.int(n, 2 * count, replace = TRUE), ncol = 2)
  p[p[, 1] != p[, 2], , drop = FALSE]
}
