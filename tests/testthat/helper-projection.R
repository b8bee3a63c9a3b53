# The layout routines through the package's wrapper; `variant` is "all",
# "neighbours" (the sparsish entry point) or "trial".
project_layout <- function(C, x, limit, mode = 0L, verbose = 0L, variant = "all",
                           threshold = 0) {
  tarnwick:::network_projection_impl(C, x, limit, mode, verbose, variant, threshold)
}

# The three entry points called with sizes N and D as given, for the tests
# whose point is those sizes. Argument 6 (and 8 of the trial variant) is
# never read; it is an integer vector.
project_layout_sized <- function(C, x, limit, variant, n, d) {
  switch(variant,
    all = .C("network_projection_by_connectivity", as.double(C), as.integer(n),
             as.integer(limit), as.integer(d), 0L, 0L, x = as.double(x), 0L,
             result = integer(1), PACKAGE = "tarnwick", NAOK = TRUE),
    neighbours = .C("network_projection_by_connectivity_sparsish", as.double(C), as.integer(n),
                    as.integer(limit), as.integer(d), 0L, 0L, 0, x = as.double(x), 0L,
                    result = integer(1), PACKAGE = "tarnwick", NAOK = TRUE),
    trial = .C("network_projection_by_connectivity_trial", as.double(C), as.integer(n),
               as.integer(limit), as.integer(d), 0L, 0L, x = as.double(x), 0L,
               result = integer(1), PACKAGE = "tarnwick", NAOK = TRUE))
}

layout_stress <- function(C, x) {
  r <- as.matrix(dist(x))
  off <- row(C) != col(C)
  sum((C^2 * (r - 1 / C)^2)[off])
}

# The stress layouts: graph distances, the normalised stress, fixtures.

# Graph distances by Floyd-Warshall over lengths 1 / weight (hops = TRUE:
# 1 per tie), Inf between components.
graph_distances <- function(w, hops = TRUE) {
  n <- nrow(w)
  d <- matrix(Inf, n, n)
  tied <- w > 0 & row(w) != col(w)
  d[tied] <- if (hops) 1 else 1 / w[tied]
  diag(d) <- 0
  for (k in seq_len(n)) d <- pmin(d, outer(d[, k], d[k, ], "+"))
  d
}

# Sum over pairs of (d - s r)^2 / d^2 with the best scalar s.
normalised_stress <- function(w, xy, hops = TRUE) {
  D <- graph_distances(w, hops)
  R <- as.matrix(dist(xy))
  up <- upper.tri(D) & is.finite(D)
  d <- D[up]; r <- R[up]
  s <- sum(r / d) / sum(r^2 / d^2)
  sum((d - s * r)^2 / d^2)
}

ring <- function(n) undirected(n, lapply(seq_len(n), function(i) c(i, i %% n + 1, 1)))
lattice <- function(rows, cols) {
  at <- function(r, c) (r - 1) * cols + c
  ties <- list()
  for (r in seq_len(rows)) for (c in seq_len(cols)) {
    if (c < cols) ties <- c(ties, list(c(at(r, c), at(r, c + 1), 1)))
    if (r < rows) ties <- c(ties, list(c(at(r, c), at(r + 1, c), 1)))
  }
  undirected(rows * cols, ties)
}

