# The only calls into the tests of a tie list that the reading of a network
# asks (paths/tie_lists.h): ends 1-based here, passed 0-based, tails then
# heads.

# Do the ties that are not loops pair up, tie for tie, with ties the other
# way of equal weight?
ties_symmetric_impl <- function(from, to, weight, n) {
  .C("ties_symmetric_c", tie_ends0(from, to), as.double(weight), as.integer(n),
     length(from), symmetric = integer(1), PACKAGE = "tarnwick", NAOK = TRUE)$symmetric == 1L
}

# Has every tie that is not a loop a tie the other way of equal weight (and
# is there one)?
ties_all_reversed_impl <- function(from, to, weight, n) {
  .C("ties_all_reversed_c", tie_ends0(from, to), as.double(weight), as.integer(n),
     length(from), reversed = integer(1), PACKAGE = "tarnwick", NAOK = TRUE)$reversed == 1L
}

# The first tie of positive weight, not a loop, whose pair an earlier such
# tie has (ordered: the same tail and head; else the same two nodes), or 0.
first_parallel_tie_impl <- function(from, to, weight, n, ordered) {
  .C("first_parallel_tie_c", tie_ends0(from, to), as.double(weight), as.integer(n),
     length(from), as.integer(ordered), first = integer(1), PACKAGE = "tarnwick",
     NAOK = TRUE)$first
}

tie_ends0 <- function(from, to) c(as.integer(from), as.integer(to)) - 1L

# The numbered ends of an edge list (two integer, or two double, columns)
# checked and made integers: `scan` c(status, row, side, low, top, touched)
# (status 0, or 1 NA, 2 beyond an integer, 3 not whole at `row` of column
# `side`), `from`, `to` (integer columns as given, uncopied).
numbered_ends_impl <- function(from, to) .Call("numbered_ends_call", from, to, PACKAGE = "tarnwick")
