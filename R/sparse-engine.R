# The sparse electrical engine: resistances, fidelities and per-tie current
# sums of large symmetric networks, without any n x n matrix. The grounded
# Laplacian is solved by a sparse Cholesky factor where the factor's
# predicted size fits the memory budget and pays off, by preconditioned
# conjugate gradients otherwise.

# The memory budget of the sparse engine's factor, in GB (1e9 bytes).
sparse_memory_budget <- function() memory_limit_gb()

# Memory of the sparse engine beside its factor, in GB, for n nodes and
# `ties` listed ties (each direction of a two-way tie counts), as the
# library estimates it.
sparse_memory_gb <- function(n, ties) electric_memory_impl("voltages", "sparse", n, ties) / 1e9

solver_codes <- c(auto = 0L, cholesky = 1L, cg = 2L)
solver_names <- c("none", "cholesky", "conjugate gradients")

# The ties of `net` (as_edges()) for the sparse engine, which takes
# symmetric networks of finite strengths only.
sparse_engine_ties <- function(net) {
  if (net$directed)
    stop("the sparse engine takes symmetric networks only (every tie both ways with one ",
         "strength); directed networks need the dense path (engine = \"dense\")", call. = FALSE)
  ties <- as_edges(net)
  bad <- !is.finite(ties$weight)
  if (any(bad))
    stop(sprintf(paste("the sparse engine takes finite tie strengths only; this network has",
                       "%s strengths (use the dense path, engine = \"dense\")"),
                 if (anyNA(ties$weight[bad])) "NaN" else "infinite"), call. = FALSE)
  ties
}

check_budget <- function(memory_gb) {
  if (!is.numeric(memory_gb) || length(memory_gb) != 1L || is.na(memory_gb) || memory_gb < 0)
    stop("memory_gb must be one number of at least 0", call. = FALSE)
}

# Resistances and fidelities of the pairs (1-based `sources`, `sinks`) of
# the network object `net`, and its ties (as_edges() order) with the six
# current sums named as current_sums() names them. `solver` forces a solver
# ("cholesky" or "cg"); "auto" chooses by the factor's predicted size against
# what `memory_gb` leaves beside the engine's own memory (sparse_memory_gb())
# and by the predicted work.
sparse_resistances <- function(net, sources, sinks, memory_gb = sparse_memory_budget(),
                               solver = c("auto", "cholesky", "cg")) {
  solver <- match.arg(solver)
  check_budget(memory_gb)
  ties <- sparse_engine_ties(net)
  r <- sparse_pairs_run(ties, net$n, sources, sinks, memory_gb, solver)
  r$ties <- data.frame(from = ties$from, to = ties$to, r$ties)
  r
}

# One call of the engine on the tie list `ties` of n nodes: as
# sparse_resistances() gives it, the sums (`ties`) without the ends. A
# pair whose solve is singular to rounding or whose iterations stopped
# short has resistance NaN and adds no current. `in_series`: per pair a
# resistance its current meets beyond the ties (NULL: none), included in
# its resistance and its sums.
sparse_pairs_run <- function(ties, n, sources, sinks, memory_gb, solver, in_series = NULL) {
  m <- nrow(ties); p <- length(sources)
  head <- list(edge_ends0(ties), as.integer(n), as.integer(m), as.double(ties$weight),
               as.double(ties$sign), as.integer(p), as.integer(sources - 1L),
               as.integer(sinks - 1L))
  tail <- list(factor_budget_gb(memory_gb, n, m), solver_codes[[solver]],
               resistance = double(p), fidelity = double(p), sums = double(6 * m),
               solver = integer(1), statistics = double(4), PACKAGE = "tarnwick")
  # No resistance in series runs as 0 in series: the same bits.
  if (is.null(in_series)) in_series <- double(p)
  r <- do.call(.C, c(list("sparse_resistances_series_c"), head, list(as.double(in_series)),
                     tail))
  # The engine returns the sums in the order of the routines' arguments 9
  # to 14; current_sum_args gives each name's argument.
  sums <- matrix(r$sums, m, 6)[, current_sum_args - 8L, drop = FALSE]
  colnames(sums) <- current_sum_names
  list(resistance = r$resistance,
       fidelity = fidelity_of_reached(r$resistance, r$fidelity),
       ties = as.data.frame(sums),
       solver = solver_names[r$solver + 1L],
       factor_nonzeros = r$statistics[1], predicted_factor_bytes = r$statistics[2],
       cg_iterations = r$statistics[3], unconverged_pairs = r$statistics[4])
}

# Whether a function with an `engine` argument (effective_resistance(),
# voltages(), kirchhoff_index(), current_flow_closeness()) takes the sparse
# engine: asked for, or "auto" where the library predicts it faster among
# the engines that fit the memory limit (choose_engine()) for `measure`
# over `pairs` pairs.
use_sparse_engine <- function(net, engine, currents = "ties", measure = "pair_resistances",
                              pairs = 0) {
  choose_engine(net, engine, measure, pairs, currents) == "sparse"
}

# Whether the sparse engine takes `net` at all: symmetric, of finite
# strengths, at least 3 nodes.
sparse_engine_takes <- function(net) {
  !net$directed && net$n >= 3 && all(is.finite(net$ties$weight))
}

# What the factor may take of `memory_gb` beside the engine's own memory
# for n nodes and m listed ties.
factor_budget_gb <- function(memory_gb, n, m) max(0, memory_gb - sparse_memory_gb(n, m))

# effective_resistance() by the sparse engine: the same pairs table, the
# per-tie sums as a data frame in place of the n x n matrices. The pairs
# run in chunks through the chunk runner (R/parallel.R), where the plan or
# `cl` says, with progress per chunk.
sparse_effective_resistance <- function(net, pairs, progress = FALSE, cl = NULL) {
  check_electric_memory("pair_resistances", "sparse", net, "effective_resistance()",
                        pair_count(net, pairs))
  p <- resolve_pairs(pairs, net, directed = FALSE)
  ties <- sparse_engine_ties(net)
  solvers <- character(0)
  caller <- user_call()
  # The memory budget of this session, so that every worker chooses alike.
  budget <- sparse_memory_budget()
  # The pairs of one network (the whole, or one route around ties below
  # rounding), in chunks whose results are added in chunk order.
  run <- function(w, sources, sinks, in_series = NULL) {
    job <- structure(list(w = w, sources = sources, sinks = sinks, in_series = in_series,
                          memory_gb = budget),
                     per_item = c("sources", "sinks", "in_series"))
    done <- run_chunks(sparse_pair_chunks(length(sources)), "sparse_pair_chunk", job, progress,
                       cl, caller, fold = add_sparse_pair_chunk,
                       init = list(results = list(), sums = NULL, solvers = character(0)),
                       seconds = expected_seconds("pair_resistances", "sparse", net,
                                                  length(sources)))
    solvers <<- c(solvers, done$solvers)
    done
  }
  done <- solve_pairs_by_part(list(w = sparse_conductances(ties, net$n)), p$source, p$sink,
                              run, series = run, parallel = FALSE)
  # (No pairs: no chunks, no results.)
  sums <- sparse_tie_sums(done, nrow(ties))
  used <- unique(solvers[solvers != "none"])
  structure(list(pairs = sparse_pair_table(net, p, done),
                 currents = input_tie_sums(net, data.frame(from = ties$from, to = ties$to,
                                                           sums[current_sum_names])),
                 method = paste("sparse", if (length(used)) paste(used, collapse = " and ")
                                else "none")),
            class = "tarnwick_resistance")
}

# The pairs table of the sparse engines from the chunks' results (`done`, as
# add_sparse_pair_chunk() folds them): resistances and fidelities, the
# pairs the engine could not solve NA with a warning.
sparse_pair_table <- function(net, p, done) {
  pick <- function(name) unlist(lapply(done$results, `[[`, name))
  resistance <- as.double(pick("resistance"))
  fidelity <- fidelity_of_reached(resistance, as.double(pick("fidelity")))
  unsolved <- warn_unsolved_pairs(net, as.character(pick("status")), p$source, p$sink)
  resistance[unsolved] <- fidelity[unsolved] <- NA_real_
  data.frame(source = node_labels(net, p$source), sink = node_labels(net, p$sink),
             resistance = resistance, fidelity = fidelity, stringsAsFactors = FALSE)
}

# The six sums per tie of the chunks' results, zeros where no pair was
# solved.
sparse_tie_sums <- function(done, tie_count) {
  if (is.null(done$sums)) stats::setNames(rep(list(double(tie_count)), 6), current_sum_names)
  else done$sums
}

# The library's grid of the sparse engine's pairs (each chunk chooses its
# solver and factorises anew), by the count alone.
sparse_pair_chunks <- function(count) chunk_grid("sparse_pairs", count)

# One chunk of pairs (positions in job$sources and job$sinks) by the engine
# on the conductances job$w: the pairs' results as add_pair_chunk() takes
# them, and the solver used. A pair whose solve is singular to rounding,
# or whose iterations stopped short, has no result ("singular" or
# "unconverged").
sparse_pair_chunk <- function(job, chunk) {
  w <- job$w
  in_series <- if (!is.null(job$in_series)) job$in_series[chunk]
  # A resistance in series beyond the largest double (a tie of 1e-320) makes
  # the pair's Inf; the rest of its solve is that of the raised ties.
  beyond <- !is.null(in_series) & !is.finite(in_series)
  if (any(beyond)) in_series[beyond] <- 0
  r <- sparse_pairs_run(w$ties, w$n, job$sources[chunk], job$sinks[chunk], job$memory_gb,
                        "auto", in_series)
  r$resistance[beyond] <- Inf
  failed <- is.na(r$resistance) | r$resistance <= 0
  status <- ifelse(failed, if (r$unconverged_pairs > 0) "unconverged" else "singular", "ok")
  list(resistance = r$resistance, fidelity = r$fidelity, status = status, sums = as.list(r$ties),
       solver = r$solver)
}

add_sparse_pair_chunk <- function(acc, r) {
  solvers <- c(acc$solvers, r$solver)
  acc <- add_pair_chunk(acc, r)
  acc$solvers <- solvers
  acc
}

# The sparse engine's sums, one row per listed direction (as_edges()), as
# the dense path gives them: one row per tie of the input, holding the sums
# of both its directions (a self-loop 0), for the columns `names`.
input_tie_sums <- function(net, sums, names = current_sum_names) {
  rows <- edge_rows(net)
  along <- match(input_tie_rows(net), rows)
  listed <- if (net$form == "sociomatrix") NA else two_way_listed(net$ties)
  # The reversal of each: listed after the input's ties in their order,
  # loops left out, or found by its ends.
  back <- if (!is.na(listed)) {
    loops <- cumsum(net$ties$from[seq_len(listed)] == net$ties$to[seq_len(listed)])
    listed + along - loops[along]
  } else match((sums$from[along] - 1) * net$n + sums$to[along], tie_keys(sums, net$n))
  loop <- sums$from[along] == sums$to[along]
  out <- data.frame(from = node_labels(net, sums$from[along]),
                    to = node_labels(net, sums$to[along]), stringsAsFactors = FALSE)
  for (name in names) {
    reverse <- sums[[name]][back]
    reverse[is.na(back)] <- 0
    out[[name]] <- ifelse(loop, 0, sums[[name]][along] + reverse)
  }
  out
}

# Per node of the symmetric network `net`: the sum of its effective
# resistances to the other nodes of its component, the Kirchhoff index of
# that component and the current-flow closeness (the sum's reciprocal, as
# current_flow_closeness() gives it; NaN for a node alone), from one sparse
# Cholesky factor (the diagonal of the grounded Laplacian's inverse, no
# solve per node). Refused when the factor would take more than `memory_gb`
# beside the engine's own memory.
sparse_resistance_sums <- function(net, memory_gb = sparse_memory_budget(),
                                   what = "sparse_resistance_sums()") {
  ties <- sparse_engine_ties(net)
  m <- nrow(ties); n <- net$n
  check_electric_memory("resistance_sums", "sparse", net, what)
  by_part <- weak_tie_forest(sparse_conductances(ties, n))
  if (!is.null(by_part)) ties <- by_part$raised$ties
  # Resistances are over conductances: the signs play no part (all 1 here,
  # so that parallel ties of opposite signs are taken too).
  r <- tryCatch(
    .C("sparse_resistance_sums_c", edge_ends0(ties), as.integer(n), as.integer(m),
       as.double(ties$weight), rep(1, m),
       factor_budget_gb(memory_gb, n, m), resistance_sum = double(n),
       kirchhoff_index = double(n), factor_nonzeros = double(1), PACKAGE = "tarnwick"),
    error = function(e) {
      if (!grepl("the factor would take", conditionMessage(e), fixed = TRUE)) stop(e)
      stop(sprintf(paste("%s by the sparse engine: %s; raise the limit with",
                         "options(tarnwick.memory_gb = ...), or give accuracy = (a relative",
                         "error such as 0.01) for an estimate with its confidence interval"),
                   what, sub("^.*sparse_resistance_sums: ", "", conditionMessage(e))),
           call. = FALSE)
    })
  if (!is.null(by_part)) r <- add_series_sums(r, by_part, net, what)
  # The engine gives NaN for the nodes of a component whose inverse came
  # out singular to rounding (a diagonal or a sum not positive and finite).
  bad <- is.nan(r$resistance_sum)
  if (any(bad)) {
    warning(sprintf(paste("%s by the sparse engine: the factor %s for %d node%s (first: %s);",
                          "their resistance sums, Kirchhoff index and closeness are NA"),
                    what, unsolved_reason$singular, sum(bad), if (sum(bad) == 1) "" else "s",
                    node_labels(net, which(bad)[1])), call. = FALSE)
    r$resistance_sum[bad] <- r$kirchhoff_index[bad] <- NA_real_
  }
  closeness <- 1 / r$resistance_sum
  closeness[!bad & r$resistance_sum == 0] <- NaN
  data.frame(resistance_sum = r$resistance_sum, kirchhoff_index = r$kirchhoff_index,
             closeness = closeness)
}

# Ties below rounding for the resistance sums of the conductances `w`
# (sparse_conductances()): NULL when none joins two parts. Else the parts
# (weak_tie_parts()), `raised`, the conductances with every weak tie
# joining parts raised as a series route raises it, and `raised_out`, the
# weak ties' conductances on it.
weak_tie_forest <- function(w) {
  parts <- weak_tie_parts(w)
  if (is.null(parts)) return(NULL)
  raised <- route_conductances(w, parts, list(ties = seq_len(nrow(parts$ties)), series = TRUE))
  list(parts = parts, raised = raised$w, raised_out = raised$out)
}

# Per node, whether its component's parts (cut apart by ties below
# rounding, weak_tie_forest()) are joined on more than one route
# (looping_parts_call); NULL when no such tie joins parts. Across such parts
# a pair's currents inside them are known only to the rounding of the weak
# ties.
looping_parts <- function(by_part) {
  if (is.null(by_part)) return(NULL)
  do.call(.Call, c(list("looping_parts_call"), parts_arguments(by_part$parts),
                   list(PACKAGE = "tarnwick")))
}

# The resistance sums `r` of the raised network (sparse_resistance_sums_c)
# made those of the network (series_sums_call: the series corrections of
# the weak ties). A component whose parts do not form a tree (its pairs
# cross some part on more than one route) is left NA, with a warning.
add_series_sums <- function(r, by_part, net, what) {
  sums <- do.call(.Call, c(list("series_sums_call"), parts_arguments(by_part$parts),
                           list(as.double(by_part$raised_out), as.double(r$resistance_sum),
                                as.double(r$kirchhoff_index), PACKAGE = "tarnwick")))
  r$resistance_sum <- sums$resistance_sum
  r$kirchhoff_index <- sums$kirchhoff_index
  loose <- looping_parts(by_part)
  if (any(loose)) {
    warning(sprintf(paste("%s by the sparse engine: the pairs of %d node%s (first: %s) cross",
                          "ties below the rounding of their own on more than one route;",
                          "their resistance sums, Kirchhoff index and closeness are NA"),
                    what, sum(loose), if (sum(loose) == 1) "" else "s",
                    node_labels(net, which(loose)[1])), call. = FALSE)
    r$resistance_sum[loose] <- r$kirchhoff_index[loose] <- NA_real_
  }
  r
}

# voltages() by the sparse engine for the nodes `a` and `b` (1-based): the
# same object as the dense path's, ties below rounding routed as there.
# Iterations that hit their limit, or a solve singular to rounding, give NA
# throughout, with a warning, as a dense solve that fails does.
sparse_voltages <- function(net, a, b, memory_gb = sparse_memory_budget(),
                            solver = c("auto", "cholesky", "cg")) {
  solver <- match.arg(solver)
  check_budget(memory_gb)
  ties <- sparse_engine_ties(net)
  m <- nrow(ties); n <- net$n
  check_electric_memory("voltages", "sparse", net, "voltages()")
  solve <- function(sys, a, b) sparse_pair_voltages(sys$w, a, b, memory_gb, solver)
  sys <- list(w = sparse_conductances(ties, n), n = n, group = seq_len(n), scale = 1)
  r <- solve_pair_by_part(sys, a, b, solve, parallel = FALSE)
  voltages_result(net, a, b, r)
}

# One pair solved by the engine on the conductances `w`
# (sparse_conductances()), as solve_system_pair() gives it.
sparse_pair_voltages <- function(w, a, b, memory_gb, solver) {
  ties <- w$ties
  m <- nrow(ties); n <- w$n
  r <- .C("sparse_voltages_c", edge_ends0(ties), as.integer(n), as.integer(m),
          as.double(ties$weight), as.double(ties$sign), as.integer(a - 1L), as.integer(b - 1L),
          factor_budget_gb(memory_gb, n, m), solver_codes[[solver]],
          volts = double(n), currents = double(n), resistance = double(1), fidelity = double(1),
          solver = integer(1), statistics = double(4), PACKAGE = "tarnwick")
  status <- if (r$statistics[4] > 0) "unconverged"
    else if (is.na(r$resistance) || r$resistance <= 0 ||
             (!is.finite(r$resistance) && one_component(w, a, b))) "singular" else "ok"
  if (status != "ok")
    return(list(volts = rep(NA_real_, n), totals = rep(NA_real_, n), resistance = NA_real_,
                fidelity = NA_real_, status = status))
  list(volts = r$volts, totals = r$currents, resistance = r$resistance,
       fidelity = fidelity_of_reached(r$resistance, r$fidelity), status = "ok")
}

# kirchhoff_index() by the sparse engine: the components' indices from one
# factor; Inf when the network has more than one component, as the dense
# path sums an infinite resistance.
sparse_kirchhoff_index <- function(net) {
  if (net$n < 2) return(0)
  s <- sparse_resistance_sums(net, what = "kirchhoff_index()")
  labels <- network_components_edges_impl(positive_ties(net), net$n)
  if (length(unique(labels)) > 1L) Inf else s$kirchhoff_index[1]
}

# current_flow_closeness() by the sparse engine, named by node.
sparse_current_flow_closeness <- function(net) {
  stats::setNames(sparse_resistance_sums(net, what = "current_flow_closeness()")$closeness,
                  net$names)
}
