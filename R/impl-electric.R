# The only calls into the electrical entry points: each converts to the
# storage modes and 0-based indices the routine takes and allocates its
# outputs. Arguments arrive validated.

solve_volts_symmetric_impl <- function(w, s, source, sink) {
  n <- nrow(w)
  .C("solve_volts_symmetric_c", w, s, as.integer(n), as.integer(source - 1L),
     as.integer(sink - 1L), resistance = double(1), fidelity = double(1), volts = double(n),
     totals = double(n), PACKAGE = "tarnwick", NAOK = TRUE)[c("resistance", "fidelity", "volts", "totals")]
}

solve_volts_notsymmetric_impl <- function(w, s, source, sink) {
  n <- nrow(w)
  .C("solve_volts_notsymmetric_c", w, s, as.integer(n), as.integer(source - 1L),
     as.integer(sink - 1L), resistance = double(1), fidelity = double(1), volts = double(n),
     totals = double(n), PACKAGE = "tarnwick", NAOK = TRUE)[c("resistance", "fidelity", "volts", "totals")]
}

process_for_enemies_impl <- function(w, s, volts) {
  n <- nrow(w)
  .C("process_for_enemies_c", w, s, as.double(volts), friends = double(n * n),
     enemies = double(n * n), total = double(1), fidelity = double(1), as.integer(n),
     PACKAGE = "tarnwick", NAOK = TRUE)[c("friends", "enemies", "total", "fidelity")]
}

# Sums of the resistance routines: entry names in the order of arguments 9-14.
current_sum_names <- c("friend_weighted", "enemy_weighted", "friend", "enemy",
                       "friend_root", "enemy_root")

get_resistances_impl <- function(w, s, sources, sinks) {
  n <- nrow(w); p <- length(sources); nn <- n * n
  r <- .C("get_resistances_c", w, s, as.integer(n), as.integer(sources - 1L),
          as.integer(sinks - 1L), as.integer(p), resistance = double(p), fidelity = double(p),
          double(nn), double(nn), double(nn), double(nn), double(nn), double(nn),
          PACKAGE = "tarnwick", NAOK = TRUE)
  list(resistance = r$resistance, fidelity = r$fidelity,
       sums = stats::setNames(lapply(r[9:14], matrix, n, n), current_sum_names))
}

get_resistances_fast_symmetric_impl <- function(w, s, sources, sinks) {
  n <- nrow(w); p <- length(sources); nn <- n * n; mm <- (n - 1) * (n - 1)
  r <- .C("get_resistances_fast_symmetric_c", w, s, as.integer(n), as.integer(sources - 1L),
          as.integer(sinks - 1L), as.integer(p), resistance = double(p), fidelity = double(p),
          double(nn), double(nn), double(nn), double(nn), double(nn), double(nn),
          double(mm), double(mm), double(mm), PACKAGE = "tarnwick", NAOK = TRUE)
  list(resistance = r$resistance, fidelity = r$fidelity,
       sums = stats::setNames(lapply(r[9:14], matrix, n, n), current_sum_names))
}
