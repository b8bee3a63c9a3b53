# Electrical analysis: voltages of one source-sink pair, effective
# resistances over lists of pairs, and the signed split of currents.

# The network with the dense matrices of tie strengths `w` and signs `s`
# the electrical routines take (the caller has checked their memory).
# Self-loops are left out: they carry no current between nodes. Parallel ties
# add their conductances.
electrical_network <- function(network, weights, signs, directed, vertices) {
  net <- read_network(network, weights, signs, directed, vertices)
  list(net = net, w = as_sociomatrix(net, loops = FALSE), s = as_sign_matrix(net))
}

exactly_symmetric <- function(w) isTRUE(all(w == t(w)))

# No current reaches a sink in another component (the resistance is Inf),
# so its fidelity is undefined: NA, whichever path computed it (the
# routines leave 1 or NaN there).
fidelity_of_reached <- function(resistance, fidelity) {
  unreached <- is.infinite(resistance)
  if (any(unreached)) fidelity[unreached] <- NA_real_
  fidelity
}

#' Node voltages, resistance and fidelity of one source-sink pair
#'
#' Treats every tie as a conductor whose conductance is the tie's strength,
#' holds `source` at 1 volt and `sink` at 0 volts, and solves Kirchhoff's
#' equations. Directed networks (an asymmetric sociomatrix) give each pair of
#' nodes the conductance of the direction in which current flows. Self-loops
#' carry no current and are left out; parallel ties add their conductances.
#'
#' @param network the network, in one of these forms (see the section
#'   "Input forms"): a sociomatrix (square numeric or logical matrix, dimnames
#'   as node names), an edge list (a data frame, or a matrix of 2 to 4
#'   columns that is not square or has columns named `from` and `to`), an
#'   igraph graph, a sparse matrix of the Matrix package, an sna edge list,
#'   or a network made by [tarnwick_network()].
#' @param directed how the ties are read. `NULL` (the default): an edge list
#'   lists each tie once and every row is a tie both ways; every other form
#'   is read as it is (a sociomatrix is directed exactly when it is
#'   asymmetric, an igraph graph as [igraph::is_directed()] says). `TRUE`:
#'   each row of an edge list is a tie from `from` to `to` only. `FALSE`:
#'   every tie runs both ways; a pair tied both ways then holds two parallel
#'   ties.
#' @param vertices the nodes of an edge list in their order, nodes without
#'   ties included: a vector of node names, a data frame whose first column
#'   holds them, or (numbered nodes) the node count.
#' @param source,sink the node held at 1 volt and the node held at 0 volts:
#'   a 1-based node number or a node name.
#' @param signs tie signs, 1 friendly and -1 hostile (nothing else; 0 is
#'   also accepted at a self-loop): an n x n matrix, dense or sparse, whose
#'   entries at the ties count, or, for an edge list or graph, one value per
#'   edge or the name of the column or edge attribute that holds them
#'   (default: the `sign` column or an unnamed fourth, or the edge attribute
#'   `sign`). `NULL`: every tie friendly.
#' @param weights tie strengths of an edge list or graph, one per edge, at
#'   least 0, or the name of the column or edge attribute that holds them
#'   (default: the `weight` column or an unnamed third, or the edge attribute
#'   `weight`, or 1). A hostile tie has a positive weight and the sign -1.
#' @param engine `"dense"`: the solve over the n x n tie matrix; `"sparse"`:
#'   one sparse solve (symmetric networks of finite strengths only, any
#'   size); `"auto"` (the default) chooses as [effective_resistance()] does.
#'   Both give the same object.
#' @section Input forms:
#' \describe{
#'   \item{Sociomatrix}{A square numeric or logical matrix: entry `[i, j]` is
#'     the strength of the tie from i to j (`TRUE` is 1). A square matrix of
#'     numbers is always a sociomatrix, even one of 2 to 4 columns that looks
#'     like an edge list; pass such an edge list as a data frame, with
#'     columns named `from` and `to`, or through [tarnwick_network()]. A
#'     character matrix holds node names, so it is an edge list whatever its
#'     shape. Row and column names, if any, must agree and name each node
#'     once.}
#'   \item{Edge list}{A data frame, a matrix with columns named `from` and
#'     `to`, or a matrix of 2 to 4 columns that is not a square matrix of
#'     numbers. Columns are read by name: `from` and `to` (else the first two
#'     columns) hold 1-based node numbers or node names (not a mix of both,
#'     no `NA`), `weight` the tie strengths and `sign` the signs (or the
#'     columns that `weights =` and `signs =` name), as
#'     `igraph::as_data_frame()` gives them. Only a column without a name
#'     (none, or R's default `V3`, `X3`) is read by position, the third as
#'     strengths and the fourth as signs: other named columns (`year`,
#'     `type`) are never read. Each row is one tie both ways unless
#'     `directed = TRUE`; an undirected list in which every tie also appears
#'     reversed with the same weight draws a warning, as it was probably
#'     listed both ways. Nodes without ties come through `vertices`. Node
#'     numbers are positions: numbers from 0 are refused, and numbers that
#'     leave most of their nodes without a tie draw a warning, both saying
#'     how to read them as names (`as.character()`) or as numbers.}
#'   \item{igraph graph}{Read with its own directedness and the edge
#'     attributes `weight` and `sign`, or those `weights =` and `signs =`
#'     name.}
#'   \item{Sparse matrix}{A square matrix of the Matrix package, read as a
#'     sociomatrix; its stored entries are the ties (explicit zeros are none).}
#'   \item{sna edge list}{A matrix with the node count in the attribute `n`,
#'     as `sna::as.edgelist.sna()` makes: each row is one entry of the
#'     sociomatrix (undirected graphs list their ties both ways).}
#' }
#' `NA` and `NaN` weights (alike, with the same message) and negative weights
#' are refused in every form, as are signs other than -1 and 1 (0 is
#' accepted at a self-loop). A self-loop never shortens a path and carries no
#' current. Parallel ties add their conductances in the electrical functions
#' and are each their own edge in the path functions.
#' @return A list of class `tarnwick_voltages`: `voltage` and `current` (the
#'   current leaving each node), named by node, the effective `resistance`
#'   between source and sink and the `fidelity` of the current that reaches
#'   the sink ((friendly - hostile) / (friendly + hostile)). A sink in
#'   another component than the source has resistance `Inf` and fidelity
#'   `NA`. Two nodes suffice. Nodes joined by an infinite tie sit at one
#'   voltage (see "Infinite ties" in [effective_resistance()]); their
#'   current is `NA`, and a source and sink so joined give resistance 0 and
#'   `NA` voltages, currents and fidelity. Results do not depend on the unit
#'   of the strengths (see [effective_resistance()]). A pair inside a part
#'   that the rest of its component reaches only through ties below rounding
#'   is solved on that part; the other parts carry no current and sit at the
#'   potential of the weak ties that reach them (see "Ties below rounding" in
#'   [effective_resistance()]). A directed network's current directions
#'   always settle (see "Directed networks" in [effective_resistance()]); a
#'   sink that no sequence of ties reaches from the source along their
#'   directions has resistance `Inf` and fidelity `NA`, its voltages and
#'   currents those the floor conductance of the one-way ties gives. A
#'   solve whose voltages are not all finite, or whose resistance is
#'   infinite between nodes of one component (singular to rounding), and a
#'   pair whose current would cross a part held only by ties below rounding
#'   on more than one route, give `NA` voltages, currents, resistance and
#'   fidelity, with a warning naming the pair.
#' @inheritSection effective_resistance Directed networks
#' @examples
#' w <- matrix(0, 4, 4, dimnames = list(letters[1:4], letters[1:4]))
#' w["a", "b"] <- w["b", "a"] <- 1
#' w["b", "c"] <- w["c", "b"] <- 1
#' w["c", "d"] <- w["d", "c"] <- 2
#' s <- matrix(1, 4, 4); s[3, 4] <- s[4, 3] <- -1
#' voltages(w, "a", "d", signs = s)
#' @export
voltages <- function(network, source, sink, signs = NULL, weights = NULL, directed = NULL,
                     vertices = NULL, engine = c("auto", "dense", "sparse")) {
  engine <- match.arg(engine)
  net <- read_network(network, weights, signs, directed, vertices)
  if (length(source) != 1L || length(sink) != 1L)
    stop("source and sink must each be one node", call. = FALSE)
  a <- resolve_nodes(source, net$n, net$names, "source")
  b <- resolve_nodes(sink, net$n, net$names, "sink")
  if (a == b) stop(sprintf("source and sink are the same node (%s)", node_labels(net, a)),
                   call. = FALSE)
  if (use_sparse_engine(net, engine, measure = "voltages", pairs = 1))
    return(sparse_voltages(net, a, b))
  check_electric_memory("voltages", "dense", net, "voltages()", 1)
  e <- electrical_network(net, NULL, NULL, NULL, NULL)
  sys <- electric_system(e$w, e$s)
  r <- solve_pair_by_part(sys, sys$group[a], sys$group[b])
  voltages_result(net, a, b, r)
}

# The voltages() object of the pair (a, b) of `net` from one pair's solve
# `r` (solve_pair_by_part()), with a warning when it could not be solved.
voltages_result <- function(net, a, b, r) {
  if (r$status != "ok") warn_unsolved_pair(net, r$status, a, b)
  structure(list(voltage = stats::setNames(r$volts, net$names),
                 current = stats::setNames(r$totals, net$names),
                 resistance = r$resistance, fidelity = r$fidelity,
                 source = node_labels(net, a), sink = node_labels(net, b)),
            class = "tarnwick_voltages")
}

# One pair of the system's nodes `a` and `b` solved, the results in the
# network's nodes and unit.
solve_system_pair <- function(sys, a, b) {
  n <- sys$n
  if (a == b) {
    # An infinite tie joins source and sink: resistance 0, and no voltage
    # between them can be held.
    return(list(volts = rep(NA_real_, n), totals = rep(NA_real_, n), resistance = 0,
                fidelity = NA_real_, status = "ok"))
  }
  symmetric <- exactly_symmetric(sys$w)
  # A directed network takes the settling direction search, which reports
  # its own status; a sink the source cannot reach along the ties'
  # directions is Inf away (no current reaches it but over the floor).
  r <- if (symmetric) solve_volts_symmetric_impl(sys$w, sys$s, a, b)
    else solve_volts_settling_impl(sys$w, sys$s, a, b)
  if (identical(r$status, "unreachable")) {
    r$resistance <- Inf
    r$status <- "ok"
  }
  # Voltages that are not finite come from a factor singular to rounding, as
  # does an infinite resistance between nodes of one component.
  status <- if (!symmetric) r$status
    else if (!all(is.finite(r$volts)) ||
             (!is.finite(r$resistance) && one_component(sys$w, a, b))) "singular" else "ok"
  if (status != "ok")
    return(list(volts = rep(NA_real_, n), totals = rep(NA_real_, n), resistance = NA_real_,
                fidelity = NA_real_, status = status))
  totals <- expand_nodes(sys, r$totals) * sys$scale
  # The current a merged node sends out is not split among its members.
  if (sys$merged) totals[tabulate(sys$group, sys$groups)[sys$group] > 1] <- NA_real_
  list(volts = expand_nodes(sys, r$volts), totals = totals,
       resistance = unscaled_resistance(sys, r$resistance),
       fidelity = fidelity_of_reached(r$resistance, r$fidelity), status = "ok")
}

# Whether the nodes a[i] and b[i] are in one component of the conductances
# `w` (an n x n matrix, or the sparse engine's list of ties and n).
one_component <- function(w, a, b) {
  labels <- if (is.matrix(w)) network_components_socio_impl(w)
    else network_components_edges_impl(w$ties[w$ties$weight > 0, ], w$n)
  labels[a] == labels[b]
}

# Why a pair has no results, by its status.
unsolved_reason <- list(
  unsettled = "did not converge",
  singular = paste("is singular to rounding (part of the network is tied to the rest far",
                   "more weakly than within itself)"),
  crossing = paste("crosses a part of the network tied to the rest only by ties below",
                   "the rounding of its own, on more than one route"),
  unconverged = "did not converge",
  parallel = paste("crosses ties below the rounding of its own in parallel, which the sparse",
                   "engine cannot solve (engine = \"dense\" can)"))

# What failed, by the status.
unsolved_what <- function(status) {
  switch(status, unsettled = "directed solve", unconverged = "iterations", "solve")
}

# The warning for a pair (nodes a, b) without results.
warn_unsolved_pair <- function(net, status, a, b) {
  warning(sprintf("the %s from %s to %s %s; voltages, currents, resistance and fidelity are NA",
                  unsolved_what(status), node_labels(net, a), node_labels(net, b),
                  unsolved_reason[[status]]), call. = FALSE)
}

# One warning per status other than "ok" among the pairs (sources, sinks),
# naming the first such pair; returns which pairs have no results (an
# "unreachable" pair has its result: Inf).
warn_unsolved_pairs <- function(net, status, sources, sinks) {
  for (why in names(unsolved_reason)) {
    k <- which(status == why)
    if (!length(k)) next
    warning(sprintf("the %s %s for %d pair%s (first: from %s to %s); their resistance and fidelity are NA",
                    unsolved_what(why), unsolved_reason[[why]], length(k),
                    if (length(k) == 1L) "" else "s",
                    node_labels(net, sources[k[1]]), node_labels(net, sinks[k[1]])),
            call. = FALSE)
  }
  !(status %in% c("ok", "unreachable"))
}

#' @export
print.tarnwick_voltages <- function(x, ...) {
  cat(sprintf("Source %s at 1 volt, sink %s at 0 volts\n", x$source, x$sink))
  cat(sprintf("effective resistance %g, fidelity %g\n", x$resistance, x$fidelity))
  print(data.frame(voltage = x$voltage, current = x$current))
  invisible(x)
}

# Pairs to 1-based source and sink vectors; all pairs by default.
resolve_pairs <- function(pairs, net, directed) {
  if (is.null(pairs)) {
    n <- net$n
    if (directed) {
      g <- expand.grid(source = seq_len(n), sink = seq_len(n))
      g <- g[g$source != g$sink, ]
    } else {
      g <- which(upper.tri(matrix(FALSE, n, n)), arr.ind = TRUE)
      g <- data.frame(source = g[, 1], sink = g[, 2])
      g <- g[order(g$source, g$sink), ]
    }
    return(list(source = as.integer(g$source), sink = as.integer(g$sink)))
  }
  if (is.vector(pairs) && !is.list(pairs) && length(pairs) == 2L) pairs <- matrix(pairs, 1L)
  if (!(is.matrix(pairs) || is.data.frame(pairs)) || ncol(pairs) != 2L)
    stop("pairs must be a two-column matrix or data frame of sources and sinks", call. = FALSE)
  pairs <- as.data.frame(pairs, stringsAsFactors = FALSE)
  src <- resolve_nodes(pairs[[1]], net$n, net$names, "the pairs' sources")
  snk <- resolve_nodes(pairs[[2]], net$n, net$names, "the pairs' sinks")
  same <- which(src == snk)
  if (length(same))
    stop(sprintf("source and sink are the same node (%s) in pair %d",
                 node_labels(net, src[same[1]]), same[1]), call. = FALSE)
  list(source = src, sink = snk)
}

#' Effective resistances and fidelities over pairs of nodes
#'
#' For every pair, holds the source at 1 volt and the sink at 0 volts and
#' returns the effective resistance between them and the fidelity of the
#' current that reaches the sink, together with the tie currents summed over
#' all pairs. Every network takes the factorised general path: one
#' factorisation of the Laplacian per call, then each pair in time linear in
#' the ties (directed networks: one such solve per pass of the current
#' directions).
#'
#' The results do not depend on the unit of the tie strengths: they are
#' divided internally by a power of two near the largest finite strength
#' (exactly) and the results scaled back, so that strengths of 1e308 or
#' 1e-310 give the resistances of strength 1 scaled by the unit (beyond the
#' largest double a resistance is `Inf`, its fidelity still defined).
#'
#' @section Infinite ties:
#' Nodes joined by a tie of infinite strength (in either direction) are one
#' node electrically: they are resistance 0 apart (fidelity `NA`: a voltage
#' between them cannot be held), and the other ties conduct as in the
#' network with those nodes merged, parallel ties between merged nodes
#' adding their strengths. The current on an infinite tie is not determined
#' by the network: it is `NA`, in the per-tie and the matrix form. The same
#' holds in [voltages()] (a node on an infinite tie has current `NA`),
#' [resistance_matrix()], [kirchhoff_index()] and the current-flow measures.
#'
#' @section Accuracy:
#' On a symmetric network whose strengths are more than 1e4 apart, the dense
#' path checks every pair's resistance against the dense inverse of
#' [resistance_matrix()], which is within a relative error of 1e-10 of the
#' exact value whatever the spread (or `NA`, with a warning). A pair whose
#' solve is off by more than 1e-8, or that the solves left `NA` (a crossing
#' of parts held only by ties below rounding), takes the inverse's
#' resistance; its fidelity, which its solve sets, is then `NA`, and a
#' warning names the first such pair. Its currents stay in the sums as its
#' solve found them.
#' @section Directed networks:
#' In a directed network the two directions of a pair of nodes may differ
#' in strength, or only one may be a tie. A pair then conducts with the
#' strength of the direction its current takes: w(l, m) when current runs
#' from l to m, w(m, l) when it runs back, so a one-way tie is almost a
#' valve. The library gives the missing direction of a one-way tie a floor
#' conductance, 1e-9 times the smallest strength of the network, so that
#' every tied pair conducts both ways; the voltages are then those at which
#' Kirchhoff's law holds with every pair conducting in the direction of its
#' own current, and they are unique (they minimise the network's energy,
#' the sum over its ties of the integral of each tie's current over its
#' voltage drop, which is strictly convex).
#'
#' The resistance from `a` to `b` is 1 over the current that reaches `b`
#' when `a` is held at 1 volt and `b` at 0. It is not symmetric: from `b`
#' to `a` the current runs the other way through every tie and meets the
#' strengths of the other directions. Where no sequence of ties leads from
#' `a` to `b` along their directions, any current would have to cross a tie
#' against its direction, over the floor alone: the resistance is `Inf`
#' (its fidelity `NA`), and such a pair adds nothing to the current sums.
#' (The library's own entry point reports the floor's resistance there,
#' about 1e9 over the strengths.)
#'
#' The directions are found by the settling search: the literal passes
#' (solve with a guess of every pair's direction, turn the guesses the
#' currents contradict, solve again) run as they are, and where they do
#' not settle (they repeat a set of directions, which they would then do
#' for ever, or have run 50 passes) the search goes on from their last
#' voltages by
#' Newton steps on the energy with an exact line search, which settles from
#' any start. A pair the literal passes settle has their result; every
#' other pair the minimiser, with Kirchhoff's law holding to rounding.
#'
#' @section Ties below rounding:
#' A tie is below rounding when its strength (the larger of its two
#' directions) is less than 4 machine epsilons times the smaller of its
#' ends' strengths without it (their summed other ties); the rule does not
#' depend on the unit of the strengths. Without such ties nothing changes.
#' Where removing them splits a component into parts, each pair is solved
#' with the weak ties its current crosses, the parts they leave out
#' carrying none of it (to rounding):
#' \itemize{
#'   \item A pair inside one part does not feel them (they change its
#'     resistance by less than a few units of rounding): it is solved on
#'     its part alone.
#'   \item A pair across a chain of parts, each joined to the next by a
#'     single weak tie that every route between the pair's parts takes
#'     (two parts joined by one tie, for instance), sends its current
#'     through those ties in series, and inside the parts it flows as for
#'     any strength of the ties: it is solved with the ties raised to the
#'     strength of their ends, which gives its fidelity, voltages and unit
#'     currents, and its resistance is that through the ties' own
#'     strengths. Its currents at 1 volt and weighted by the root of the
#'     resistance inside the parts (the share of the sums `friend`,
#'     `enemy`, `friend_root`, `enemy_root`) come from the ties as they are
#'     and are below the rounding of its 1 volt there.
#'   \item A pair across two parts joined by several weak ties and no route
#'     through another part is solved with those ties: its resistance and
#'     the currents on the weak ties are right, but its voltage drops
#'     inside the parts are below the rounding of its 1 volt, and so are
#'     the currents on the ties there and the fidelity they set.
#'   \item A pair whose current would cross another part on more than one
#'     route, which only ties below rounding hold, cannot be solved to
#'     rounding: its resistance and fidelity are `NA`, with a warning.
#' }
#' In [voltages()], each part that carries no current sits at one
#' potential: the conductance-weighted mean of the potentials its weak ties
#' reach (for a directed network, the potential at which as much current
#' enters as leaves), parts reached only through such parts taken in turn.
#' The same holds in [resistance_matrix()], [kirchhoff_index()] and the
#' current-flow measures.
#'
#' @inheritParams voltages
#' @inheritSection voltages Input forms
#' @param pairs a two-column matrix or data frame of sources and sinks (node
#'   numbers or names). `NULL`: all pairs (unordered for a symmetric network,
#'   ordered for a directed one).
#' @param progress `TRUE` shows progress per chunk (through progressr, see
#'   [tarnwick-parallel]); `FALSE` leaves it to progressr's handlers, if
#'   enabled. Default: `interactive()`.
#' @param chunk_size pairs per call into the library; progress advances
#'   between chunks, and the chunks are what workers run (a plan's workers
#'   share them out, one block of chunks each). `NULL` (the default): chosen
#'   from the pair count alone, at least 2000 pairs and at most 6 chunks
#'   (each factorises the network anew), so the results are identical under
#'   every plan and on every cluster: each chunk's current sums are added to
#'   the running sums in chunk order. Another `chunk_size` leaves the
#'   resistances, fidelities and statuses exactly as they are; the current
#'   sums, added chunk by chunk, may differ from the default's in their last
#'   bits (rounding, about 1e-13 relative). The sparse engine cuts its pairs
#'   itself (at least 256 per chunk, at most 16 chunks).
#' @param cl a cluster from [parallel::makeCluster()] over which the chunks
#'   are spread; `NULL` runs them where `future::plan()` says (this process
#'   by default). See [tarnwick-parallel].
#' @param currents the form of the current sums: `"ties"` (the default), a
#'   data frame with one row per tie of the input, in the network's order
#'   (an edge list's rows, an igraph graph's edges, the non-zero entries of
#'   a sociomatrix or sparse matrix column by column, only the upper
#'   triangle, diagonal included, when the network is undirected); or
#'   `"matrix"`, six n x n matrices.
#' @param engine `"dense"`: the factorised path over the n x n tie matrix;
#'   `"sparse"`: a sparse solve per pair (symmetric networks of finite
#'   strengths only, any size; current sums per tie); `"auto"` (the default)
#'   takes, for symmetric networks of finite strengths with the sums asked
#'   for per tie, the engine the library predicts faster for the pairs (the
#'   sparse factor's size and one solve per pair against the dense
#'   factorisation and its pairs) among those whose memory estimate fits the
#'   limit ([memory_limit_gb()]); a call is refused before it allocates when
#'   neither fits. The sparse engine routes ties below rounding as the dense
#'   path does (see that section), except that a pair across two parts
#'   joined by several weak ties is left `NA`, with a warning, and so is a
#'   pair whose solve is singular to rounding or whose iterations do not
#'   converge. Each sparse solve is refined (its residual taken from the
#'   ties' currents in extended precision) until the resistance is within
#'   about 1e-12 of the exact value, and a pair whose solve does not settle
#'   so is left `NA` with a warning too: every resistance it gives is within
#'   1e-8 of the exact one. Strengths more than 1e4 apart take the factor
#'   where it fits; iterations on strengths more than 1e12 apart, whose
#'   stopping rule bounds nothing there, leave their pairs `NA`. Across a
#'   series route its sums at 1 volt and weighted by the
#'   root of the resistance are those of the pair's whole resistance. A
#'   directed network of finite strengths takes the directed sparse engine
#'   (`"sparse"`, or `"auto"` above 150 nodes or where the dense matrices
#'   would exceed the memory limit, sums per tie): one sparse Cholesky
#'   analysis for all pairs, each pass of the settling search a numeric
#'   refactorisation (one factor per thread, as many threads as factors fit
#'   the memory limit) or, where the factor's work exceeds that of about 200
#'   iterations, Jacobi-preconditioned conjugate gradients; the same pairs
#'   and sums as the dense path to rounding. It does not route ties below
#'   rounding (see that section).
#' @return A list of class `tarnwick_resistance`: `pairs`, a data frame of
#'   `source`, `sink`, `resistance` and `fidelity` (`Inf` and `NA` for a
#'   pair in two components, and for a directed pair whose sink no sequence
#'   of ties reaches along their directions; `NA` and `NA`, with a warning
#'   naming the first such pair, for a pair whose solve is singular to rounding
#'   (its voltages are not all finite, or its resistance is infinite between
#'   nodes of one component), or whose current would cross a part
#'   held only by ties below rounding on more than one route (see that
#'   section); their currents are left
#'   out of the sums); `currents`, the tie currents summed
#'   over the pairs: `friend`, `enemy` (plain, at 1 volt), `friend_weighted`,
#'   `enemy_weighted` (weighted by resistance: the currents of one unit of
#'   current), `friend_root`, `enemy_root` (weighted by its square root). In
#'   the per-tie form the columns `from` and `to` come first and each tie
#'   holds its share (its strength over the strength between its ends) of
#'   the current between its ends, both directions added when the network
#'   is undirected; in the matrix form entry `[i, j]` is the current from
#'   i to j. `method`, the path that solved the pairs (`"general"`,
#'   `"sparse cholesky"` or `"sparse conjugate gradients"`; for a directed network
#'   on the sparse engine `"sparse directed cholesky"` or `"sparse directed
#'   conjugate gradients"`).
#' @examples
#' w <- matrix(c(0, 1, 1, 0,
#'               1, 0, 1, 0,
#'               1, 1, 0, 1,
#'               0, 0, 1, 0), 4, dimnames = list(LETTERS[1:4], LETTERS[1:4]))
#' effective_resistance(w)$pairs
#' effective_resistance(w)$currents
#' @export
effective_resistance <- function(network, pairs = NULL, signs = NULL, weights = NULL,
                                 progress = interactive(), chunk_size = NULL, cl = NULL,
                                 directed = NULL, vertices = NULL,
                                 currents = c("ties", "matrix"),
                                 engine = c("auto", "dense", "sparse")) {
  currents <- match.arg(currents)
  engine <- match.arg(engine)
  net <- read_network(network, weights, signs, directed, vertices)
  if (use_directed_sparse_engine(net, engine, currents))
    return(sparse_directed_effective_resistance(net, pairs, progress, cl))
  if (use_sparse_engine(net, engine, currents, "pair_resistances", pair_count(net, pairs)))
    return(sparse_effective_resistance(net, pairs, progress, cl))
  check_electric_memory("pair_resistances", "dense", net, "effective_resistance()",
                        pair_count(net, pairs), matrix_sums = currents == "matrix")
  e <- electrical_network(net, NULL, NULL, NULL, NULL)
  net <- e$net
  p <- resolve_pairs(pairs, net, directed = !exactly_symmetric(e$w))
  if (!is.null(chunk_size) &&
      (!is.numeric(chunk_size) || length(chunk_size) != 1L || is.na(chunk_size) || chunk_size < 1))
    stop("chunk_size must be a positive whole number", call. = FALSE)
  sys <- electric_system(e$w, e$s)
  engine <- resistance_engine(sys)
  a <- sys$group[p$source]
  b <- sys$group[p$sink]
  # Pairs an infinite tie joins are 0 apart and solve nothing.
  solved <- which(a != b)
  caller <- user_call()
  run <- function(w, sources, sinks) {
    chunks <- if (is.null(chunk_size)) chunk_grid("dense_pairs", length(sources))
      else consecutive_chunks(length(sources), chunk_size)
    run_chunks(chunks, "resistance_chunk",
               structure(list(impl = engine$impl, w = w, s = sys$s, sources = sources,
                              sinks = sinks),
                         per_item = c("sources", "sinks")),
               progress, cl, caller, fold = add_pair_chunk,
               init = list(results = list(), sums = NULL),
               seconds = expected_seconds("pair_resistances", "dense", net, length(sources)))
  }
  # Pairs that ties below rounding would make singular are solved by part.
  done <- solve_pairs_by_part(sys, a[solved], b[solved], run)

  resistance <- rep(0, length(p$source))
  fidelity <- rep(NA_real_, length(p$source))
  scaled <- unlist(lapply(done$results, `[[`, "resistance"))
  resistance[solved] <- unscaled_resistance(sys, scaled)
  fidelity[solved] <- fidelity_of_reached(scaled, unlist(lapply(done$results, `[[`, "fidelity")))
  status <- rep("ok", length(p$source))
  status[solved] <- unlist(lapply(done$results, `[[`, "status"))
  unsolved <- warn_unsolved_pairs(net, status, p$source, p$sink)
  resistance[unsolved] <- NA_real_
  fidelity[unsolved] <- NA_real_
  checked <- checked_pair_resistances(net, p, resistance, fidelity, progress, cl)
  resistance <- checked$resistance
  fidelity <- checked$fidelity
  # An infinite resistance between nodes of one component of a symmetric
  # network is a solve singular to rounding (NA, with a warning), unless it
  # is finite in the system's unit and beyond the largest double in the
  # network's.
  if (!net$directed) {
    beyond <- logical(length(p$source))
    beyond[solved] <- is.finite(scaled)
    lost <- is.infinite(resistance) & !beyond & one_component(e$w, p$source, p$sink)
    if (any(lost)) {
      lost <- warn_unsolved_pairs(net, ifelse(lost, "singular", "ok"), p$source, p$sink)
      resistance[lost] <- NA_real_
      fidelity[lost] <- NA_real_
    }
  }
  sums <- done$sums
  if (is.null(sums))
    sums <- stats::setNames(rep(list(matrix(0, nrow(sys$w), nrow(sys$w))), 6), current_sum_names)
  sums <- expand_current_sums(sys, sums)
  structure(list(pairs = data.frame(source = node_labels(net, p$source),
                                    sink = node_labels(net, p$sink),
                                    resistance = resistance, fidelity = fidelity,
                                    stringsAsFactors = FALSE),
                 currents = if (currents == "ties") tie_currents(net, e$w, sums)
                   else named_sums(net, sums),
                 method = engine$method),
            class = "tarnwick_resistance")
}

# Strengths further apart than this make the pair solves of a symmetric
# network lose digits (their pivots are differences); their resistances
# are then checked against the dense inverse, which keeps its accuracy.
accuracy_check_spread <- 1e4

# The dense path's resistances of the pairs `p` of a symmetric network whose
# strengths spread beyond accuracy_check_spread, checked against the
# inverse of resistance_matrix() (within 1e-10 of the exact values, or
# NA): a pair whose solve is off by more than 1e-8, or that it left NA,
# takes the inverse's resistance, and its fidelity (set by the currents of
# that solve) becomes NA, with a warning naming the first such pair.
checked_pair_resistances <- function(net, p, resistance, fidelity, progress, cl) {
  unchanged <- list(resistance = resistance, fidelity = fidelity)
  w <- net$ties$weight
  w <- w[w > 0 & is.finite(w)]
  if (net$directed || !length(w) || max(w) / min(w) <= accuracy_check_spread) return(unchanged)
  check_electric_memory("resistance_matrix", "dense", net, "effective_resistance()")
  r <- one_dense_chunk("dense_resistance_matrix_chunk", net, progress, cl)
  if (r$status != 0L) return(unchanged)
  exact <- r$resistance[cbind(p$source, p$sink)]
  exact[is.nan(exact)] <- NA_real_
  # An infinite value of the inverse between nodes of one component is no
  # check: the inverse is singular to rounding there too.
  off <- which(is.finite(exact) & (is.na(resistance) | abs(resistance - exact) > 1e-8 * exact))
  if (!length(off)) return(unchanged)
  warning(sprintf(paste("effective_resistance(): the solves of %d pair%s (first: from %s to %s)",
                        "lost digits to the spread of the tie strengths; their resistances come",
                        "from the dense inverse (within 1e-10), their fidelities are NA and",
                        "their currents in the sums are those of the solves"),
                  length(off), if (length(off) == 1L) "" else "s",
                  node_labels(net, p$source[off[1]]), node_labels(net, p$sink[off[1]])),
          call. = FALSE)
  resistance[off] <- exact[off]
  fidelity[off] <- NA_real_
  list(resistance = resistance, fidelity = fidelity)
}

# The one place where effective_resistance() chooses how the pairs are
# solved: the routine and the name its result reports. The factorised
# general path serves every network (it is the more accurate and, over
# many pairs, the faster one).
resistance_engine <- function(sys) {
  # (The settling routine solves a symmetric network as the running one.)
  list(impl = "get_resistances_settling_impl", method = "general")
}

# Folds one chunk's result into the running results: its per-pair values
# kept in order, its current sums added at once (memory O(n^2) whatever
# the chunking, in one process).
add_pair_chunk <- function(acc, r) {
  acc$results[[length(acc$results) + 1L]] <- r[c("resistance", "fidelity", "status")]
  acc$sums <- if (is.null(acc$sums)) r$sums else Map(`+`, acc$sums, r$sums)
  acc
}

# The n x n sums named by node.
named_sums <- function(net, sums) {
  labels <- net$names
  if (is.null(labels)) return(sums)
  lapply(sums, function(m) { dimnames(m) <- list(labels, labels); m })
}

# One chunk of pairs (positions in job$sources and job$sinks) through the
# resistance routine job$impl, its current sums from zero.
resistance_chunk <- function(job, chunk) {
  f <- get(job$impl, envir = asNamespace("tarnwick"), mode = "function")
  # Progress is reported per chunk in place of the routines' own "Done:" lines.
  utils::capture.output(r <- f(job$w, job$s, job$sources[chunk], job$sinks[chunk]))
  r[c("resistance", "fidelity", "status", "sums")]
}

#' @export
print.tarnwick_resistance <- function(x, ...) {
  cat(sprintf("Effective resistances of %d pairs (%s path)\n", nrow(x$pairs), x$method))
  print(utils::head(x$pairs, 10), row.names = FALSE)
  if (nrow(x$pairs) > 10) cat(sprintf("... %d more pairs\n", nrow(x$pairs) - 10))
  invisible(x)
}

#' Friendly and hostile parts of the currents of given voltages
#'
#' Computes the current on every tie from the given node voltages (the
#' absolute tie strength times the voltage drop, downhill only) and follows
#' it from the node of highest voltage: a hostile tie turns friendly current
#' hostile and hostile current friendly.
#'
#' @inheritParams voltages
#' @inheritSection voltages Input forms
#' @param volts node voltages, one per node.
#' @return A list: `friend` and `enemy`, n x n matrices of the friendly and
#'   hostile current on each tie (row = from, column = to), and `total` and
#'   `fidelity` of the current arriving at the lowest-voltage node.
#' @examples
#' w <- matrix(c(0, 1, 0, 1, 0, 1, 0, 1, 0), 3)
#' s <- matrix(1, 3, 3); s[2, 3] <- s[3, 2] <- -1
#' signed_currents(w, c(1, 0.5, 0), signs = s)
#' @export
signed_currents <- function(network, volts, signs = NULL, weights = NULL, directed = NULL,
                            vertices = NULL) {
  net <- read_network(network, weights, signs, directed, vertices)
  check_electric_memory("signed_currents", "dense", net, "signed_currents()")
  if (net$n < 1) stop("the network has no nodes", call. = FALSE)
  w <- as_sociomatrix(net, loops = FALSE)
  s <- as_sign_matrix(net)
  if (!is.numeric(volts) || length(volts) != net$n)
    stop(sprintf("volts must be numeric with one value per node (%d), not %d", net$n,
                 length(volts)), call. = FALSE)
  if (anyNA(volts))
    stop(sprintf("volts must be known at every node; it is NA at %s",
                 node_labels(net, which(is.na(volts))[1])), call. = FALSE)
  r <- process_for_enemies_impl(w, s, volts)
  labels <- net$names
  shape <- function(v) matrix(v, net$n, net$n,
                              dimnames = if (!is.null(labels)) list(labels, labels))
  list(friend = shape(r$friends), enemy = shape(r$enemies), total = r$total,
       fidelity = r$fidelity)
}

# Ties below rounding. A tie whose conductance is below the rounding of the
# equations at its ends changes no resistance between nodes that are joined
# without it (by less than a few units of rounding), but it makes the factor
# of a part that hangs on it singular to rounding. Pairs are therefore
# solved on the network without the weak ties that carry none of their
# current, to rounding, and a pair whose current crosses weak ties in series
# with those ties raised, since its current inside the parts does not
# depend on their strength (the parts, routes and corrections:
# weak_tie_parts(), pair_routes(), route_conductances()).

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
# it gives; `parallel` as for solve_pairs_by_part()) by part: the pair
# solved on its route's network; the nodes of parts that carry none of its
# current sit at the potential their weak ties to solved nodes give them
# (pair_potentials_call, which also shifts a series route's). Across a series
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
