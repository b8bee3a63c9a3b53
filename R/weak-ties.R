# Ties below rounding. A tie whose conductance is below the rounding of
# the equations at its ends changes no resistance between nodes that are
# joined without it (by less than a few units of rounding), but it makes
# the factor of a part that hangs on it singular to rounding: the solve of
# a pair inside one part then gives NA, or a wrong number, for the other
# part. Pairs are therefore solved on the network without the weak ties
# that carry none of their current, to rounding, and a pair whose current
# crosses weak ties in series with those ties raised, since its current
# inside the parts does not depend on their strength.
#
# The rule (src/electric/weak_tie_parts.cpp), on the system's conductances:
# a tie is weak when its
# conductance (the larger of its two directions) is below 4 machine
# epsilons times the smaller of its ends' weighted degrees without it.
# Both sides scale with the unit of the strengths, so the rule does not
# depend on it (the system's rescaling by a power of two is exact). The
# parts are the components of the network without the weak ties; only weak
# ties joining two parts matter.

# The system's conductances `w` are the dense system's matrix or the sparse
# engine's tie list (sparse_conductances()); the routines below take them as
# rows: 0-based ends, conductances, and whether they are a matrix's entries.
sparse_conductances <- function(ties, n) list(ties = ties, n = n)

system_rows <- function(w) {
  if (is.matrix(w)) {
    n <- nrow(w)
    at <- which(w > 0)
    return(list(from = as.integer((at - 1) %% n), to = as.integer((at - 1) %/% n),
                weight = as.double(w[at]), n = as.integer(n), dense = TRUE, at = at))
  }
  t <- w$ties
  list(from = as.integer(t$from - 1L), to = as.integer(t$to - 1L), weight = as.double(t$weight),
       n = as.integer(w$n), dense = FALSE)
}

# The parts of the system's conductances `w` (weak_tie_parts_call): NULL
# when no tie is weak or removing the weak ties splits no component (also
# for strengths that are NaN, which no solve resolves). Else `part`, each
# node's part (1 to k), `ties`, the weak ties joining two parts (data frame
# of from < to and the conductances `out`, from -> to, and `back`, to ->
# from), and `component`, the component of the whole network each part
# lies in (the least part of it).
weak_tie_parts <- function(w) {
  if (is.matrix(w) && anyNA(w)) return(NULL)
  r <- system_rows(w)
  p <- .Call("weak_tie_parts_call", r$from, r$to, r$weight, r$n, r$dense, PACKAGE = "tarnwick")
  if (is.null(p)) return(NULL)
  list(part = p$part, ties = data.frame(from = p$from, to = p$to, out = p$out, back = p$back),
       component = p$component)
}

# The component (the least part) of each of k parts joined by the part
# pairs (p, q).
part_components <- function(k, p, q) {
  .Call("part_components_call", as.integer(k), as.integer(p), as.integer(q),
        PACKAGE = "tarnwick")
}

# The routes of the pairs of system nodes (a, b) (pair_routes_call): `key`,
# per pair its route's name in `routes` (pairs with one key are solved
# together), NA for pairs left unsolved. A route holds `ties`, the weak ties
# kept (rows of parts$ties; all others are removed, and the parts they hold
# carry none of the pair's current, to rounding) and whether the pair's
# current crosses them in `series`; then `p`, the part it starts from, and
# per tie its `sides` (each part's side without it) and whether it is
# `forward` (its `from` on p's side). Pairs inside one part or in two
# components keep no ties. A chain of parts joined one to the next by single
# ties, each of which every route from p to q takes, is crossed in series,
# and so is a single tie; two parts joined directly by several weak ties and
# no route through another part keep those ties. Any other route crosses a
# part that only ties below rounding hold, whose factor is singular to
# rounding: those pairs are left unsolved.
pair_routes <- function(parts, a, b) {
  t <- parts$ties
  plan <- .Call("pair_routes_call", as.integer(parts$part), as.integer(t$from),
                as.integer(t$to), as.double(t$out), as.double(t$back),
                as.integer(parts$component), as.integer(a), as.integer(b),
                PACKAGE = "tarnwick")
  routes <- lapply(plan$routes, function(r) Filter(Negate(is.null), r))
  names(routes) <- as.character(seq_along(routes))
  list(key = as.character(plan$route), routes = routes)
}

# The system's conductances for a route (route_weights_call): the weak ties
# joining parts removed, both directions, except those it keeps; a series
# route's ties raised, each by a power of two to about the other ties at its
# weaker end. `w`, of the form of the system's, and `out`, `back`, the weak
# ties' conductances on it.
route_conductances <- function(w, parts, route) {
  r <- system_rows(w)
  ties <- parts$ties
  done <- .Call("route_weights_call", r$from, r$to, r$weight, r$n, r$dense,
                as.integer(ties$from), as.integer(ties$to), as.double(ties$out),
                as.double(ties$back), as.integer(route$ties), isTRUE(route$series),
                PACKAGE = "tarnwick")
  if (r$dense) w[r$at] <- done$weight else w$ties$weight <- done$weight
  list(w = w, out = done$out, back = done$back)
}

# The arguments that hand the parts to the compiled routines.
parts_arguments <- function(parts) {
  t <- parts$ties
  list(as.integer(parts$part), as.integer(t$from), as.integer(t$to), as.double(t$out),
       as.double(t$back), as.integer(parts$component))
}

# For pairs crossing a series route with their sources in `source_part`
# (series_corrections_call): `add`, per pair (rows) and tie of the route
# (columns), what the tie's own resistance adds to the raised one's
# (`raised`, route_conductances()) in the direction the pair's current
# takes, and `totals`, per pair their sum. A pair's current flows inside the
# parts as for any strength of the ties, so its resistance is the raised
# one plus its total.
series_corrections <- function(parts, route, raised, source_part) {
  do.call(.Call, c(list("series_corrections_call"), parts_arguments(parts),
                   list(route, as.double(raised$out), as.double(raised$back),
                        as.integer(source_part), PACKAGE = "tarnwick")))
}

# Solves the pairs (system nodes `a`, `b`) by part: `run(w, sources, sinks)`
# solves pairs on the conductances `w` and returns the fold of
# add_pair_chunk(). Without weak ties joining parts that is one run on the
# system, unchanged. Else one run per route, the results put back in the
# pairs' order and the current sums added tie by tie; pairs left unsolved
# get the status "crossing" and add no current. A series route's pairs are
# solved twice: with the ties raised for their resistances, fidelities and
# unit-current sums, with the ties as they are for the sums at 1 volt and
# weighted by the root of the resistance, whose values inside the parts
# are below the rounding of those solves. An engine that can add a
# resistance in series to each pair's (`series(w, sources, sinks, added)`,
# its results and sums those of the whole resistance) solves a series
# route once, with the ties raised. An engine that cannot solve with weak
# ties kept in parallel (`parallel = FALSE`: its factor would be singular
# to rounding) leaves those pairs unsolved, with the status "parallel".
solve_pairs_by_part <- function(sys, a, b, run, series = NULL, parallel = TRUE) {
  parts <- if (length(a)) weak_tie_parts(sys$w)
  if (is.null(parts)) return(run(sys$w, a, b))
  plan <- pair_routes(parts, a, b)
  values <- list(resistance = rep(NA_real_, length(a)), fidelity = rep(NA_real_, length(a)),
                 status = rep("crossing", length(a)))
  pick <- function(done, name) unlist(lapply(done$results, `[[`, name))
  sums <- NULL
  for (k in names(plan$routes)) {
    route <- plan$routes[[k]]
    at <- which(plan$key == k)
    if (!parallel && !route$series && length(route$ties)) {
      values$status[at] <- "parallel"
      next
    }
    raised <- route_conductances(sys$w, parts, route)
    w <- raised$w
    once <- route$series && !is.null(series)
    done <- if (once)
      series(w, a[at], b[at], series_corrections(parts, route, raised, parts$part[a[at]])$totals)
      else run(w, a[at], b[at])
    for (name in names(values)) values[[name]][at] <- pick(done, name)
    part_sums <- done$sums
    if (route$series && !once) {
      low <- run(route_conductances(sys$w, parts, list(ties = route$ties, series = FALSE))$w,
                 a[at], b[at])
      values$resistance[at] <- values$resistance[at] +
        series_corrections(parts, route, raised, parts$part[a[at]])$totals
      for (name in c("friend", "enemy", "friend_root", "enemy_root"))
        part_sums[[name]] <- low$sums[[name]]
    }
    if (!is.null(part_sums)) sums <- if (is.null(sums)) part_sums else Map(`+`, sums, part_sums)
  }
  list(results = list(values), sums = sums)
}

# solve_system_pair() (or the engine's `solve(sys, a, b)`, which gives what
# it gives; `parallel` as for solve_pairs_by_part()) by part: the pair solved on its route's network; the
# nodes of parts that carry none of its current sit at the potential their
# weak ties to solved nodes give them (floating_parts()). Across a series
# route the potentials and currents come from the raised solve, whose
# unit-current ones are the pair's own: each part's potential gains what
# the ties' own resistances add on its source side. Nodes of other
# components stay at 0.
solve_pair_by_part <- function(sys, a, b, solve = solve_system_pair, parallel = TRUE) {
  parts <- if (a != b) weak_tie_parts(sys$w)
  if (is.null(parts)) return(solve(sys, a, b))
  plan <- pair_routes(parts, a, b)
  route <- if (!is.na(plan$key)) plan$routes[[plan$key]]
  unsolved <- if (is.null(route)) "crossing"
    else if (!parallel && !route$series && length(route$ties)) "parallel"
  if (!is.null(unsolved)) {
    n <- sys$n
    return(list(volts = rep(NA_real_, n), totals = rep(NA_real_, n), resistance = NA_real_,
                fidelity = NA_real_, status = unsolved))
  }
  keyed <- sys
  raised <- route_conductances(sys$w, parts, route)
  keyed$w <- raised$w
  # A series route is solved in the system's unit, to be scaled back below.
  if (route$series) keyed$scale <- 1
  r <- solve(keyed, a, b)
  if (r$status != "ok") return(r)
  volts <- double(length(parts$part))
  volts[sys$group] <- r$volts
  add <- if (route$series) series_corrections(parts, route, raised, parts$part[a])$add[1, ]
  # Across a series route the potentials gain what the ties' own
  # resistances add on their source side; parts off the route float.
  placed <- do.call(.Call, c(list("pair_potentials_call"), parts_arguments(parts),
                             list(route, as.double(volts),
                                  as.integer(route_parts(parts, route, a, b)), as.double(add),
                                  as.double(r$resistance), as.integer(parts$part[a]),
                                  PACKAGE = "tarnwick")))
  if (route$series) {
    r$totals <- r$totals * (r$resistance / placed$resistance) * sys$scale
    r$resistance <- unscaled_resistance(sys, placed$resistance)
  }
  r$volts <- placed$volts[sys$group]
  r
}

# The parts a pair's current flows through: its source's and sink's, and
# those its route's ties join.
route_parts <- function(parts, route, a, b) {
  ties <- parts$ties[route$ties, ]
  unique(parts$part[c(a, b, ties$from, ties$to)])
}
