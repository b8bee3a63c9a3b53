# Direct .C calls of the directed solve and of the resistances over pair
# lists (0-based nodes, as the entry points take them).

solve_directed <- function(w, signs = matrix(1, nrow(w), nrow(w)), source, sink) {
  n <- nrow(w)
  .C("solve_volts_notsymmetric_c", as.double(w), as.double(signs), as.integer(n),
     as.integer(source), as.integer(sink), resistance = double(1), fidelity = double(1),
     volts = double(n), totals = double(n), PACKAGE = "tarnwick", NAOK = TRUE)
}

# The fourteen arguments of get_resistances_c; the six sums come back as
# n x n matrices.
get_res <- function(w, signs = matrix(1, nrow(w), nrow(w)), sources, sinks,
                    n = nrow(w), P = length(sources), outputs = NULL) {
  nn <- length(w)
  out <- .C("get_resistances_c", as.double(w), as.double(signs), as.integer(n),
            as.integer(sources), as.integer(sinks), as.integer(P),
            resistances = if (is.null(outputs)) double(max(P, 0)) else outputs,
            fidelities = if (is.null(outputs)) double(max(P, 0)) else outputs,
            weighted_friends = double(nn), weighted_enemies = double(nn),
            friends = double(nn), enemies = double(nn),
            root_friends = double(nn), root_enemies = double(nn),
            PACKAGE = "tarnwick", NAOK = TRUE)
  for (k in c("weighted_friends", "weighted_enemies", "friends", "enemies", "root_friends",
              "root_enemies"))
    out[[k]] <- matrix(out[[k]], nrow(w))
  out
}

# Every ordered pair (i, j), i != j, 0-based.
all_pairs <- function(n) {
  p <- which(diag(n) == 0, arr.ind = TRUE) - 1
  list(sources = p[, 1], sinks = p[, 2])
}
