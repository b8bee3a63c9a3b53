# Random signed networks and brute-force transcriptions of the signed
# measures, to check the compiled ones against.

# An undirected signed network of n nodes: a random graph of about p * n^2 / 2
# ties, a share `hostile` of them hostile, strengths drawn from 1 to 3
# (whole numbers with `whole`).
random_signed <- function(n, p, seed, hostile = 0.4, whole = FALSE) {
  set.seed(seed)
  at <- which(upper.tri(matrix(0, n, n)) & matrix(runif(n * n), n) < p, arr.ind = TRUE)
  m <- nrow(at)
  data.frame(from = at[, 1], to = at[, 2],
             weight = if (whole) sample(1:3, m, TRUE) else runif(m, 1, 3),
             sign = ifelse(runif(m) < hostile, -1, 1))
}

# Dense sign and strength matrices of such an edge list.
signed_matrices <- function(el, n) {
  s <- w <- matrix(0, n, n)
  w[cbind(el$from, el$to)] <- w[cbind(el$to, el$from)] <- el$weight
  s[cbind(el$from, el$to)] <- s[cbind(el$to, el$from)] <- el$sign
  list(w = w, s = s)
}

# Every triple of nodes, counted by hostile ties: network, node and
# geometric-mean strengths, as the definition reads.
brute_triangles <- function(el, n) {
  m <- signed_matrices(el, n)
  net <- c(0, 0, 0, 0)
  node <- matrix(0, n, 4)
  bal <- tot <- 0
  if (n >= 3) for (i in 1:(n - 2)) for (j in (i + 1):(n - 1)) {
    if (m$s[i, j] == 0) next
    for (k in (j + 1):n) {
      if (m$s[i, k] == 0 || m$s[j, k] == 0) next
      h <- sum(c(m$s[i, j], m$s[i, k], m$s[j, k]) < 0)
      net[h + 1] <- net[h + 1] + 1
      node[c(i, j, k), h + 1] <- node[c(i, j, k), h + 1] + 1
      g <- (m$w[i, j] * m$w[i, k] * m$w[j, k])^(1 / 3)
      tot <- tot + g
      if (h %% 2 == 0) bal <- bal + g
    }
  }
  list(net = net, node = node, weighted = bal / tot)
}

# The least frustration over every partition into two factions, by
# enumerating the 2^(n-1) partitions (node 1 fixed).
brute_frustration <- function(el, n, weighted = FALSE) {
  w <- if (weighted) el$weight else rep(1, nrow(el))
  best <- Inf
  for (code in 0:(2^(n - 1) - 1)) {
    side <- c(0, bitwAnd(code, 2^(0:(n - 2))) > 0)
    same <- side[el$from] == side[el$to]
    best <- min(best, sum(w[same == (el$sign < 0)]))
  }
  best
}

# The same over partitions into at most k factions (labels of nodes 2..n
# enumerated, node 1 in faction 1): k^(n-1) partitions.
brute_frustration_k <- function(el, n, k) {
  best <- Inf
  grid <- as.matrix(expand.grid(rep(list(seq_len(k)), n - 1)))
  for (r in seq_len(nrow(grid))) {
    side <- c(1, grid[r, ])
    same <- side[el$from] == side[el$to]
    best <- min(best, sum(same == (el$sign < 0)))
  }
  best
}
