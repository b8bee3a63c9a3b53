# The sparse engine's conductances as the routing around ties below
# rounding (weak-ties.R) takes them: the engine's tie list (`ties`, as
# sparse_engine_ties() gives it: both directions of each tie listed, maybe
# parallel ties) and the node count `n`. Removing or raising a tie changes
# the strengths of its listed rows in place, so that every solve's per-tie
# sums keep the rows of the whole list.

sparse_conductances <- function(ties, n) {
  structure(list(ties = ties, n = n, key = tie_pair_keys(ties$from, ties$to, n)),
            class = "sparse_conductances")
}

tie_pair_keys <- function(from, to, n) (as.double(from) - 1) * n + to

system_size.sparse_conductances <- function(w) w$n

# Each tie once (the rows from < to, parallel ones added). First the cheap
# test row by row: a tie of several parallel rows is at least as strong as
# each, so where no row passes the weak-tie rule no tie does, and the tie
# list need not be merged (NULL).
once_ties.sparse_conductances <- function(w) {
  t <- w$ties
  tied <- t$from != t$to & t$weight > 0
  degree <- double(w$n)
  sums <- rowsum(t$weight[tied], t$from[tied])
  degree[as.integer(rownames(sums))] <- sums
  g <- t$weight[tied]
  ends <- pmin(degree[t$from[tied]], degree[t$to[tied]])
  if (!any(g < weak_tie_factor * .Machine$double.eps * (ends - g))) return(NULL)
  # In the dense matrix's order: by column, then row.
  up <- tied & t$from < t$to
  merged <- rowsum(t$weight[up], tie_pair_keys(t$to[up], t$from[up], w$n))
  key <- as.double(rownames(merged))
  list(i = as.integer((key - 1) %% w$n + 1), j = as.integer((key - 1) %/% w$n + 1),
       g = as.vector(merged))
}

components_without.sparse_conductances <- function(w, i, j) {
  cut <- set_strengths(w, i, j, 0, 0)$ties
  network_components_edges_impl(cut[cut$weight > 0, ], w$n)
}

strength_between.sparse_conductances <- function(w, from, to) {
  vapply(tie_pair_keys(from, to, w$n), function(k) sum(w$ties$weight[w$key == k]), 0)
}

# Parallel rows keep their shares of the tie.
set_strengths.sparse_conductances <- function(w, from, to, out, back) {
  out <- rep_len(out, length(from))
  back <- rep_len(back, length(from))
  set <- function(w, keys, value) {
    for (k in seq_along(keys)) {
      rows <- which(w$key == keys[k])
      total <- sum(w$ties$weight[rows])
      w$ties$weight[rows] <- if (value[k] == 0) 0 else w$ties$weight[rows] * (value[k] / total)
    }
    w
  }
  w <- set(w, tie_pair_keys(from, to, w$n), out)
  set(w, tie_pair_keys(to, from, w$n), back)
}

strength_at.sparse_conductances <- function(w, v) {
  t <- w$ties
  sum(t$weight[t$from == v & t$to != v])
}
