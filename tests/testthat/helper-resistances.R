# The directed solve and the resistances over pair lists through the
# package's wrappers, with 0-based nodes as the entry points and their
# messages number them. Sums come back as n x n matrices named as in
# effective_resistance()'s results.

solve_directed <- function(w, signs = matrix(1, nrow(w), nrow(w)), source, sink) {
  tarnwick:::solve_volts_notsymmetric_impl(w, signs, source + 1, sink + 1)
}

general_res <- function(w, signs = matrix(1, nrow(w), nrow(w)), sources, sinks) {
  tarnwick:::get_resistances_impl(w, signs, sources + 1, sinks + 1)
}

# The fourteen arguments of get_resistances_c as given, for the tests whose
# point is a size or an output vector the wrapper would get right.
get_res_raw <- function(w, signs = matrix(1, nrow(w), nrow(w)), sources, sinks,
                        n = nrow(w), P = length(sources), outputs = double(max(P, 0))) {
  nn <- length(w)
  .C("get_resistances_c", as.double(w), as.double(signs), as.integer(n),
     as.integer(sources), as.integer(sinks), as.integer(P), resistance = outputs,
     fidelity = outputs, double(nn), double(nn), double(nn), double(nn), double(nn), double(nn),
     PACKAGE = "tarnwick", NAOK = TRUE)
}

# Every ordered pair (i, j), i != j, 0-based.
all_pairs <- function(n) {
  p <- which(diag(n) == 0, arr.ind = TRUE) - 1
  list(sources = p[, 1], sinks = p[, 2])
}
