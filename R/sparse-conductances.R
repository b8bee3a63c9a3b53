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

# For each pair of ends (keys, distinct), the rows of the list that join
# them (`rows`), the pair of each (`at`) and the pairs' summed strengths.
pair_rows <- function(w, keys) {
  at <- match(w$key, keys)
  rows <- which(!is.na(at))
  total <- double(length(keys))
  sums <- rowsum(w$ties$weight[rows], at[rows])
  total[as.integer(rownames(sums))] <- sums
  list(rows = rows, at = at[rows], total = total)
}

strength_between.sparse_conductances <- function(w, from, to) {
  keys <- tie_pair_keys(from, to, w$n)
  unique_keys <- unique(keys)
  pair_rows(w, unique_keys)$total[match(keys, unique_keys)]
}

# Parallel rows keep their shares of the tie (the share first: a strength
# raised from 1e-320 over its old total would overflow).
set_strengths.sparse_conductances <- function(w, from, to, out, back) {
  set <- function(w, keys, value) {
    p <- pair_rows(w, keys)
    v <- rep_len(value, length(keys))[p$at]
    weight <- w$ties$weight[p$rows]
    w$ties$weight[p$rows] <- ifelse(v == 0, 0, (weight / p$total[p$at]) * v)
    w
  }
  w <- set(w, tie_pair_keys(from, to, w$n), out)
  set(w, tie_pair_keys(to, from, w$n), back)
}

strength_at.sparse_conductances <- function(w, v) {
  t <- w$ties
  sum(t$weight[t$from == v & t$to != v])
}
