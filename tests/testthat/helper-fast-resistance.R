# The fast symmetric resistance path through the package's wrapper, with
# 0-based sources and sinks as the entry point numbers them (the general
# path, general_res(), is in helper-resistances.R).

fast_res <- function(w, signs = matrix(1, nrow(w), nrow(w)), sources, sinks) {
  tarnwick:::get_resistances_fast_symmetric_impl(w, signs, sources + 1, sinks + 1)
}

# Every ordered pair of distinct nodes, 0-based.
distinct_pairs <- function(n) {
  g <- expand.grid(s = seq_len(n) - 1L, t = seq_len(n) - 1L)
  g[g$s != g$t, ]
}

# The Laplacian of w without node g (1-based), inverted.
grounded_inverse <- function(w, g) {
  L <- diag(rowSums(w)) - w
  diag(L) <- rowSums(w)
  solve(L[-g, -g])
}

# A ring with random chords: no node hangs off another through a single
# node, so no node shares the source's or the sink's voltage.
random_ring <- function(n, extra, seed) {
  set.seed(seed)
  w <- matrix(0, n, n)
  for (i in seq_len(n)) {
    j <- i %% n + 1
    w[i, j] <- w[j, i] <- runif(1, 0.1, 2)
  }
  for (e in seq_len(extra)) {
    ab <- sample.int(n, 2)
    w[ab[1], ab[2]] <- w[ab[2], ab[1]] <- runif(1, 0.1, 2)
  }
  w
}

# Marks about a third of the ties of w hostile, symmetrically.
some_hostile <- function(w) {
  n <- nrow(w)
  signs <- matrix(1, n, n)
  ties <- which(upper.tri(w) & w != 0)
  pick <- ties[seq(1, length(ties), by = 3)]
  signs[pick] <- -1
  signs[t(matrix(seq_len(n * n), n))[pick]] <- -1
  signs
}

# The fidelity of pair (s, t) (1-based) from first principles: voltages of
# the source at 1 and the sink at 0, currents downhill, split node by node in
# descending voltage from the source, with the sink last.
reference_fidelity <- function(w, signs, s, t) {
  n <- nrow(w)
  L <- diag(rowSums(w)) - w
  free <- setdiff(seq_len(n), c(s, t))
  v <- numeric(n)
  v[s] <- 1
  v[free] <- solve(L[free, free, drop = FALSE], -L[free, s])
  fr <- pmax(outer(v, v, "-"), 0) * abs(w)
  en <- matrix(0, n, n)
  ord <- c(s, setdiff(order(-v), c(s, t)), t)
  for (k in seq_len(n - 1)) {
    g <- ord[k]
    if (k == 1) {
      h <- 1
    } else {
      inflow <- sum(fr[, g]) + sum(en[, g])
      if (!(inflow > 0)) next
      h <- sum(fr[, g]) / inflow
    }
    total <- fr[g, ] + en[g, ]
    sg <- signs[g, ]
    fr[g, ] <- 0.5 * (1 + sg) * h * total + 0.5 * (1 - sg) * (1 - h) * total
    en[g, ] <- 0.5 * (1 - sg) * h * total + 0.5 * (1 + sg) * (1 - h) * total
  }
  (sum(fr[, t]) - sum(en[, t])) / (sum(fr[, t]) + sum(en[, t]))
}
