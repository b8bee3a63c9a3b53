# The only calls into the electrical entry points: each converts to the
# storage modes and 0-based indices the routine takes and allocates its
# outputs. Arguments arrive validated.

# The two single-pair solves share their argument list.
solve_volts <- function(routine, w, s, source, sink) {
  n <- nrow(w)
  call_entry(routine, as.double(w), as.double(s), as.integer(n), as.integer(source - 1L),
             as.integer(sink - 1L), resistance = double(1), fidelity = double(1),
             volts = double(n), totals = double(n))[c("resistance", "fidelity", "volts", "totals")]
}

solve_volts_symmetric_impl <- function(w, s, source, sink) {
  solve_volts("solve_volts_symmetric_c", w, s, source, sink)
}

solve_volts_notsymmetric_impl <- function(w, s, source, sink) {
  solve_volts("solve_volts_notsymmetric_c", w, s, source, sink)
}

process_for_enemies_impl <- function(w, s, volts) {
  n <- nrow(w)
  .C("process_for_enemies_c", as.double(w), as.double(s), as.double(volts),
     friends = double(n * n), enemies = double(n * n), total = double(1), fidelity = double(1),
     as.integer(n), PACKAGE = "tarnwick",
     NAOK = TRUE)[c("friends", "enemies", "total", "fidelity")]
}

# The six current sums over the pairs, in the order results show them, each
# with the argument of get_resistances_c and get_resistances_fast_symmetric_c
# it comes back in: the friend and enemy currents of each pair at 1 volt,
# plain, weighted by sqrt(R) (root) and weighted by R (weighted; the
# currents of one unit of current).
current_sum_args <- c(friend = 11L, enemy = 12L, friend_weighted = 9L, enemy_weighted = 10L,
                      friend_root = 13L, enemy_root = 14L)
current_sum_names <- names(current_sum_args)

# The sums of a resistance routine's .C result as n x n matrices, by name.
current_sums <- function(r, n) {
  stats::setNames(lapply(r[current_sum_args], matrix, n, n), current_sum_names)
}

get_resistances_impl <- function(w, s, sources, sinks) {
  n <- nrow(w); p <- length(sources); nn <- n * n
  r <- .C("get_resistances_c", as.double(w), as.double(s), as.integer(n),
          as.integer(sources - 1L), as.integer(sinks - 1L), as.integer(p),
          resistance = double(p), fidelity = double(p),
          double(nn), double(nn), double(nn), double(nn), double(nn), double(nn),
          PACKAGE = "tarnwick", NAOK = TRUE)
  list(resistance = r$resistance, fidelity = r$fidelity, sums = current_sums(r, n))
}

# Also returns the routine's three grounded Laplacian inverses (arguments 15
# to 17, (n-1) x (n-1)); on a connected network the k-th grounds node k.
get_resistances_fast_symmetric_impl <- function(w, s, sources, sinks) {
  n <- nrow(w); p <- length(sources); nn <- n * n; m <- n - 1
  r <- .C("get_resistances_fast_symmetric_c", as.double(w), as.double(s), as.integer(n),
          as.integer(sources - 1L), as.integer(sinks - 1L), as.integer(p),
          resistance = double(p), fidelity = double(p),
          double(nn), double(nn), double(nn), double(nn), double(nn), double(nn),
          double(m * m), double(m * m), double(m * m), PACKAGE = "tarnwick", NAOK = TRUE)
  list(resistance = r$resistance, fidelity = r$fidelity, sums = current_sums(r, n),
       inverses = lapply(r[15:17], matrix, m, m))
}

# As get_resistances_impl(), adding the pairs' currents to the running
# `sums` (six n x n matrices by name, NULL: zeros) and returning each pair's
# status: "ok", "unsettled" (a directed solve that did not settle its
# current directions within its pass limit) or "singular" (voltages not all
# finite: a factor singular to rounding).
get_resistances_running_impl <- function(w, s, sources, sinks, sums = NULL) {
  n <- nrow(w); p <- length(sources); nn <- n * n
  start <- if (is.null(sums)) rep(list(double(nn)), 6) else lapply(sums[current_sum_names], as.double)
  names(start) <- NULL
  r <- do.call(.C, c(list("get_resistances_running_c", as.double(w), as.double(s), as.integer(n),
                          as.integer(sources - 1L), as.integer(sinks - 1L), as.integer(p),
                          resistance = double(p), fidelity = double(p)),
                     start[match(names(current_sum_args)[order(current_sum_args)],
                                 current_sum_names)],
                     list(settled = integer(p), PACKAGE = "tarnwick", NAOK = TRUE)))
  list(resistance = r$resistance, fidelity = r$fidelity, sums = current_sums(r, n),
       status = c("unsettled", "ok", "singular")[r$settled + 1L])
}

# The ties of a symmetric network once each: its rows from < to (every tie
# is listed both ways; self-loops carry nothing).
undirected_tie_list <- function(net) {
  t <- net$ties
  t[t$from < t$to & t$weight != 0, c("from", "to", "weight")]
}

# The n x n effective resistances of the symmetric tie list `ties` (once
# each) from one Cholesky inverse, allocated by the routine itself; status
# 0 solved, 2 a pivot not positive and finite (the matrix is then not
# filled); `loose`, the pairs left NaN (no grounding of the inverse brought
# their rounding within the tolerance) and the first of them, 0-based.
dense_resistance_matrix_impl <- function(ties, n) {
  .Call("dense_resistance_matrix_call", edge_ends0(ties), as.integer(n),
        as.integer(nrow(ties)), as.double(ties$weight), PACKAGE = "tarnwick")
}

# Per node its resistance sum within its component and the component's
# Kirchhoff index and the other nodes of its component (`partners`), from
# the same inverse; status as above.
dense_resistance_sums_impl <- function(ties, n) {
  .C("dense_resistance_sums_c", edge_ends0(ties), as.integer(n), as.integer(nrow(ties)),
     as.double(ties$weight), resistance_sum = double(n), kirchhoff_index = double(n),
     partners = integer(n), status = integer(1), loose = double(3), PACKAGE = "tarnwick",
     NAOK = TRUE)[c("resistance_sum", "kirchhoff_index", "partners", "status", "loose")]
}

# The electrical measures as the estimates and the engine choice name them.
electric_measures <- c(resistance_matrix = 0L, resistance_sums = 1L, pair_resistances = 2L,
                       flow_betweenness = 3L, signed_flow_betweenness = 4L, voltages = 5L,
                       signed_currents = 6L)

# Peak bytes of a call of `measure` on `engine` ("dense" or "sparse") for n
# nodes, `ties` listed ties (both directions of an undirected tie), `pairs`
# pairs, on the threads in force; `factor_bytes` the sparse factor's
# predicted size (0: unknown), `merged` whether infinite ties merge nodes,
# `matrix_sums` whether the current sums are asked for as n x n matrices,
# `directed` whether the network is directed (its pair loop differs).
electric_memory_impl <- function(measure, engine, n, ties, pairs = 0, factor_bytes = 0,
                                 merged = FALSE, matrix_sums = FALSE, directed = FALSE) {
  .C("electric_memory_c", electric_measures[[measure]], as.integer(engine == "sparse"),
     as.double(n), as.double(ties), as.double(pairs), 0L, as.double(factor_bytes),
     as.integer(isTRUE(merged) + 2L * isTRUE(matrix_sums) + 4L * isTRUE(directed)),
     bytes = double(1),
     PACKAGE = "tarnwick")$bytes
}

# The engine "auto" takes for `measure` on the symmetric tie list `ties`
# (once each) of n nodes over `pairs` pairs within `memory_gb`, and the
# predictions behind the choice.
electric_engine_impl <- function(measure, ties, n, pairs, memory_gb) {
  r <- .C("electric_engine_c", electric_measures[[measure]], edge_ends0(ties), as.integer(n),
          as.integer(nrow(ties)), as.double(ties$weight), as.double(pairs), as.double(memory_gb),
          0L, engine = integer(1), predictions = double(7), PACKAGE = "tarnwick", NAOK = TRUE)
  p <- r$predictions
  list(engine = c("dense", "sparse")[r$engine + 1L], dense_seconds = p[1], sparse_seconds = p[2],
       dense_bytes = p[3], sparse_bytes = p[4], factor_bytes = p[5], factor_flops = p[6],
       sparse_takes = p[7] == 1)
}

# The statuses of the settling direction search (host/calls_directed.h), by
# code + 1: "unreachable" is a directed pair whose sink the source cannot
# reach along the ties' directions.
settling_status <- c("unsettled", "ok", "singular", "unreachable")

# solve_volts_notsymmetric_impl() by the settling direction search: also
# the pair's status and its passes (literal passes, line-search steps).
solve_volts_settling_impl <- function(w, s, source, sink) {
  n <- nrow(w)
  r <- call_entry("solve_volts_settling_c", as.double(w), as.double(s), as.integer(n),
                  as.integer(source - 1L), as.integer(sink - 1L), resistance = double(1),
                  fidelity = double(1), volts = double(n), totals = double(n),
                  status = integer(1), passes = integer(2))
  list(resistance = r$resistance, fidelity = r$fidelity, volts = r$volts, totals = r$totals,
       status = settling_status[r$status + 1L], passes = r$passes)
}

# get_resistances_running_impl() by the settling direction search: a
# directed network's pairs always settle; a pair whose sink cannot be
# reached along the ties' directions has the status "unreachable",
# resistance Inf and no currents. `passes`: per pair its literal passes and
# line-search steps (a P x 2 matrix).
get_resistances_settling_impl <- function(w, s, sources, sinks, sums = NULL) {
  n <- nrow(w); p <- length(sources); nn <- n * n
  start <- if (is.null(sums)) rep(list(double(nn)), 6) else lapply(sums[current_sum_names], as.double)
  names(start) <- NULL
  r <- do.call(.C, c(list("get_resistances_settling_c", as.double(w), as.double(s), as.integer(n),
                          as.integer(sources - 1L), as.integer(sinks - 1L), as.integer(p),
                          resistance = double(p), fidelity = double(p)),
                     start[match(names(current_sum_args)[order(current_sum_args)],
                                 current_sum_names)],
                     list(settled = integer(p), passes = integer(2 * p), PACKAGE = "tarnwick",
                          NAOK = TRUE)))
  list(resistance = r$resistance, fidelity = r$fidelity, sums = current_sums(r, n),
       status = settling_status[r$settled + 1L],
       passes = matrix(r$passes, ncol = 2, byrow = TRUE,
                       dimnames = list(NULL, c("literal", "search"))))
}

# The directed sparse engine over the tie list `ties` (from, to, weight,
# sign; 1-based) of n nodes for the pairs (1-based `sources`, `sinks`):
# resistances, fidelities, statuses (settling_status), passes (a P x 2
# matrix), the six sums per tie (a data frame named as current_sums()
# names them) and the solver's statistics. `memory_gb`: what the factors
# (one per thread) may take; `solver`: "auto", "cholesky" or "cg".
sparse_directed_resistances_impl <- function(ties, n, sources, sinks, memory_gb,
                                             solver = "auto") {
  m <- nrow(ties); p <- length(sources)
  r <- .C("sparse_directed_resistances_c", edge_ends0(ties), as.integer(n), as.integer(m),
          as.double(ties$weight), as.double(ties$sign), as.integer(p),
          as.integer(sources - 1L), as.integer(sinks - 1L),
          factor_budget_gb(memory_gb, n, m), solver_codes[[solver]], resistance = double(p),
          fidelity = double(p), sums = double(6 * m), status = integer(p),
          passes = integer(2 * p), statistics = double(4), PACKAGE = "tarnwick", NAOK = TRUE)
  sums <- matrix(r$sums, m, 6)[, current_sum_args - 8L, drop = FALSE]
  colnames(sums) <- current_sum_names
  list(resistance = r$resistance, fidelity = r$fidelity,
       status = settling_status[r$status + 1L],
       passes = matrix(r$passes, ncol = 2, byrow = TRUE,
                       dimnames = list(NULL, c("literal", "search"))),
       ties = as.data.frame(sums), factor_nonzeros = r$statistics[1],
       predicted_factor_bytes = r$statistics[2], threads = r$statistics[3],
       cg_iterations = r$statistics[4])
}

# The dense electrical system of the sociomatrix `w` (no loops) and the sign
# matrix `s` (electric_system_call): nodes joined by infinite ties merged,
# the conductances divided by a power of two, padded to 3 nodes. `w`, `s`
# the system's matrices, `scale` (resistances of the system over it are the
# network's), `group` each node's merged node (1-based), `groups`, `n`.
electric_system <- function(w, s) {
  if (!is.double(w)) storage.mode(w) <- "double"
  if (!is.double(s)) storage.mode(s) <- "double"
  r <- .Call("electric_system_call", w, s, PACKAGE = "tarnwick")
  if (r$opposite_signs)
    stop("the network's infinite ties merge nodes whose ties to each other have opposite ",
         "signs; the electrical functions need one sign between two merged nodes",
         call. = FALSE)
  n <- nrow(w)
  list(w = r$w, s = r$s, scale = 2^r$exponent, exponent = r$exponent, group = r$group,
       groups = r$groups, merged = r$groups < n, n = n, original = w)
}

# Resistances of the system back in the network's unit.
unscaled_resistance <- function(sys, r) r / sys$scale

# The six current sums of the system as n x n matrices of the network
# (expand_current_sum_call): scaled back, each tie between merged nodes
# with its share of the merged tie's current, NA on infinite ties.
expand_current_sums <- function(sys, sums) {
  kind <- c(friend = 0L, enemy = 0L, friend_weighted = 1L, enemy_weighted = 1L,
            friend_root = 2L, enemy_root = 2L)
  lapply(stats::setNames(names(sums), names(sums)), function(name) {
    m <- sums[[name]]
    if (!is.double(m)) storage.mode(m) <- "double"
    .Call("expand_current_sum_call", sys$original, sys$group, as.integer(sys$groups), m,
          kind[[name]], as.integer(sys$exponent), PACKAGE = "tarnwick")
  })
}

# Node results of the system (length groups, or padded) for the network's
# nodes: each node takes its merged node's value.
expand_nodes <- function(sys, x) x[sys$group]

# Ties below rounding (src/electric/weak_tie_parts.h, weak_tie_routes.h):
# the parts they cut, the routes of pairs across them, the conductances of
# a route, its series corrections and the potentials of the parts a pair's
# current does not reach. The pairs are solved by part in
# solve_pairs_by_part() and solve_pair_by_part() (electric.R).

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
