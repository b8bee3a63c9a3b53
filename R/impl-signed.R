# Native calls of the signed family. Each takes the network's tie list
# (1-based ends, strengths, signs; `upper` when every tie is listed both
# ways: an undirected reading, not a one-way one that happens to be symmetric)
# and returns what its routine wrote, with `conflict`: NULL, or the
# pair of nodes (1-based) whose ties have opposite signs.

signed_ties_args <- function(net) {
  t <- net$ties
  list(c(as.integer(t$from - 1L), as.integer(t$to - 1L)), as.double(t$weight),
       as.double(t$sign), as.integer(net$n), as.integer(nrow(t)),
       as.integer(!net$directed && !isTRUE(net$one_way)))
}

signed_conflict <- function(conflict) if (conflict[1] >= 0L) conflict + 1L

signed_tie_table <- function(out, extra = NULL) {
  m <- out$tie_count
  at <- seq_len(m)
  data.frame(from = out$tie_lo[at] + 1L, to = out$tie_hi[at] + 1L,
             strength = out$tie_strength[at], sign = out$tie_sign[at])
}

signed_triangles_impl <- function(net, per_tie = TRUE) {
  a <- signed_ties_args(net)
  cap <- if (per_tie) max(1L, a[[5]]) else 0L
  k <- max(1L, cap)
  out <- .C("signed_triangles_c", a[[1]], a[[2]], a[[3]], a[[4]], a[[5]], a[[6]],
            as.integer(cap), totals = double(6), node_counts = double(4 * net$n),
            tie_count = integer(1), tie_lo = integer(k), tie_hi = integer(k),
            tie_strength = double(k), tie_sign = double(k), tie_counts = integer(4 * k),
            conflict = integer(2), PACKAGE = "tarnwick", NAOK = TRUE)
  res <- list(conflict = signed_conflict(out$conflict), totals = out$totals,
              node = matrix(out$node_counts, ncol = 4))
  if (per_tie && is.null(res$conflict)) {
    res$ties <- signed_tie_table(out)
    res$tie_counts <- matrix(out$tie_counts, ncol = 4)[seq_len(out$tie_count), , drop = FALSE]
  }
  res
}

walk_balance_impl <- function(net, weighted, exact, probes, steps, deflate, seed) {
  a <- signed_ties_args(net)
  out <- .C("walk_balance_c", a[[1]], a[[2]], a[[3]], a[[4]], a[[5]], a[[6]],
            as.integer(weighted), as.integer(exact), as.integer(probes), as.integer(steps),
            as.integer(deflate), as.integer(seed), result = double(3), conflict = integer(2),
            PACKAGE = "tarnwick", NAOK = TRUE)
  list(conflict = signed_conflict(out$conflict), ratio = out$result[1], error = out$result[2],
       converged = out$result[3] == 1)
}

algebraic_conflict_impl <- function(net, weighted, dense) {
  a <- signed_ties_args(net)
  out <- .C("algebraic_conflict_c", a[[1]], a[[2]], a[[3]], a[[4]], a[[5]], a[[6]],
            as.integer(weighted), as.integer(dense), result = double(3),
            vector = double(net$n), conflict = integer(2), PACKAGE = "tarnwick", NAOK = TRUE)
  list(conflict = signed_conflict(out$conflict), value = out$result[1],
       residual = out$result[2], converged = out$result[3] == 1, vector = out$vector)
}

frustration_impl <- function(net, weighted, factions, exact, seconds, restarts, rounds, seed) {
  a <- signed_ties_args(net)
  cap <- max(1L, a[[5]])
  out <- .C("frustration_c", a[[1]], a[[2]], a[[3]], a[[4]], a[[5]], a[[6]],
            as.integer(weighted), as.integer(factions), as.integer(exact), as.double(seconds),
            as.integer(restarts), as.integer(rounds), as.integer(seed), as.integer(cap),
            result = double(3), faction = integer(net$n), tie_count = integer(1),
            tie_lo = integer(cap), tie_hi = integer(cap), tie_strength = double(cap),
            tie_sign = double(cap), tie_broken = integer(cap), conflict = integer(2),
            PACKAGE = "tarnwick", NAOK = TRUE)
  res <- list(conflict = signed_conflict(out$conflict), index = out$result[1],
              bound = out$result[2], optimal = out$result[3] == 1, faction = out$faction)
  if (is.null(res$conflict)) {
    res$ties <- signed_tie_table(out)
    res$broken <- out$tie_broken[seq_len(out$tie_count)] == 1L
  }
  res
}
