# The sparse electrical engine: resistances, fidelities and per-tie current
# sums of large symmetric networks, without any n x n matrix. The grounded
# Laplacian is solved by a sparse Cholesky factor where the factor's
# predicted size fits the memory budget and pays off, by preconditioned
# conjugate gradients otherwise.

# The memory budget of the sparse engine's factor, in GB (1e9 bytes).
sparse_memory_budget <- function() memory_limit_gb()

# Memory of the dense general path: its six n x n current sums on both sides
# of the call, the sociomatrix and sign matrix and their copies.
dense_memory_gb <- function(n) dense_bytes(n, 16) / 1e9

# Memory of the sparse engine beside its factor, for n nodes and `ties`
# listed ties (each direction of a two-way tie counts): per listed tie the
# tie graph, its sign and six sums in the engine, the tie list and the six
# sums in R; per node the voltages, the grounded indices and the solver's
# vectors.
sparse_memory_gb <- function(n, ties) (200 * as.double(ties) + 120 * as.double(n)) / 1e9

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
  m <- nrow(ties); p <- length(sources)
  r <- .C("sparse_resistances_c", edge_ends0(ties), as.integer(net$n), as.integer(m),
          as.double(ties$weight), as.double(ties$sign), as.integer(p),
          as.integer(sources - 1L), as.integer(sinks - 1L),
          max(0, memory_gb - sparse_memory_gb(net$n, m)),
          solver_codes[[solver]], resistance = double(p), fidelity = double(p),
          sums = double(6 * m), solver = integer(1), statistics = double(4),
          PACKAGE = "tarnwick")
  # The engine returns the sums in the order of the routines' arguments 9
  # to 14; current_sum_args gives each name's argument.
  sums <- matrix(r$sums, m, 6)[, current_sum_args - 8L, drop = FALSE]
  colnames(sums) <- current_sum_names
  list(resistance = r$resistance,
       fidelity = fidelity_of_reached(r$resistance, r$fidelity),
       ties = data.frame(from = ties$from, to = ties$to, sums),
       solver = solver_names[r$solver + 1L],
       factor_nonzeros = r$statistics[1], predicted_factor_bytes = r$statistics[2],
       cg_iterations = r$statistics[3], unconverged_pairs = r$statistics[4])
}

# Whether a function with an `engine` argument (effective_resistance(),
# voltages(), kirchhoff_index(), current_flow_closeness()) takes the sparse
# engine: asked for, or "auto" on a symmetric network of finite strengths
# (its sums asked for per tie), whose dense matrices would exceed the
# memory limit or that has more than 3000 nodes and few ties per node.
use_sparse_engine <- function(net, engine, currents = "ties") {
  if (engine == "sparse" && currents == "matrix")
    stop("currents = \"matrix\" needs engine = \"dense\": the sparse engine gives the ",
         "current sums per tie", call. = FALSE)
  if (engine != "auto") return(engine == "sparse")
  n <- net$n
  currents == "ties" && !net$directed && all(is.finite(net$ties$weight)) && n >= 3 &&
    (dense_memory_gb(n) > sparse_memory_budget() || (n > 3000 && nrow(net$ties) < 50 * n))
}

# effective_resistance() by the sparse engine: the same pairs table, the
# per-tie sums as a data frame in place of the n x n matrices.
sparse_effective_resistance <- function(net, pairs) {
  check_memory(sparse_memory_gb(net$n, 2 * nrow(net$ties)) * 1e9, "effective_resistance()")
  p <- resolve_pairs(pairs, net, directed = FALSE)
  r <- sparse_resistances(net, p$source, p$sink)
  structure(list(pairs = data.frame(source = node_labels(net, p$source),
                                    sink = node_labels(net, p$sink),
                                    resistance = r$resistance, fidelity = r$fidelity,
                                    stringsAsFactors = FALSE),
                 currents = input_tie_sums(net, r$ties), method = paste0("sparse ", r$solver)),
            class = "tarnwick_resistance")
}

# The sparse engine's sums, one row per listed direction (as_edges()), as
# the dense path gives them: one row per tie of the input, holding the sums
# of both its directions (a self-loop 0).
input_tie_sums <- function(net, sums) {
  rows <- edge_rows(net)
  along <- match(input_tie_rows(net), rows)
  listed <- if (net$form == "sociomatrix") NA else two_way_listed(net$ties)
  # The reversal of each: listed after the input's ties, or found by its ends.
  back <- if (!is.na(listed)) along + listed
    else match((sums$from[along] - 1) * net$n + sums$to[along], tie_keys(sums, net$n))
  loop <- sums$from[along] == sums$to[along]
  out <- data.frame(from = node_labels(net, sums$from[along]),
                    to = node_labels(net, sums$to[along]), stringsAsFactors = FALSE)
  for (name in current_sum_names) {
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
  check_memory(sparse_memory_gb(n, m) * 1e9, what)
  # Resistances are over conductances: the signs play no part (all 1 here,
  # so that parallel ties of opposite signs are taken too).
  r <- tryCatch(
    .C("sparse_resistance_sums_c", edge_ends0(ties), as.integer(n), as.integer(m),
       as.double(ties$weight), rep(1, m),
       max(0, memory_gb - sparse_memory_gb(n, m)), resistance_sum = double(n),
       kirchhoff_index = double(n), factor_nonzeros = double(1), PACKAGE = "tarnwick"),
    error = function(e) {
      if (!grepl("the factor would take", conditionMessage(e), fixed = TRUE)) stop(e)
      stop(sprintf(paste("%s by the sparse engine: %s; raise the limit with",
                         "options(tarnwick.memory_gb = ...)"),
                   what, sub("^.*sparse_resistance_sums: ", "", conditionMessage(e))),
           call. = FALSE)
    })
  closeness <- 1 / r$resistance_sum
  closeness[r$resistance_sum == 0] <- NaN
  data.frame(resistance_sum = r$resistance_sum, kirchhoff_index = r$kirchhoff_index,
             closeness = closeness)
}

# voltages() by the sparse engine for the nodes `a` and `b` (1-based): the
# same object as the dense path's. Iterations that hit their limit give NA
# throughout, with a warning, as a dense solve that fails does.
sparse_voltages <- function(net, a, b, memory_gb = sparse_memory_budget(),
                            solver = c("auto", "cholesky", "cg")) {
  solver <- match.arg(solver)
  check_budget(memory_gb)
  ties <- sparse_engine_ties(net)
  m <- nrow(ties); n <- net$n
  check_memory(sparse_memory_gb(n, m) * 1e9, "voltages()")
  r <- .C("sparse_voltages_c", edge_ends0(ties), as.integer(n), as.integer(m),
          as.double(ties$weight), as.double(ties$sign), as.integer(a - 1L), as.integer(b - 1L),
          max(0, memory_gb - sparse_memory_gb(n, m)), solver_codes[[solver]],
          volts = double(n), currents = double(n), resistance = double(1), fidelity = double(1),
          solver = integer(1), statistics = double(4), PACKAGE = "tarnwick")
  if (r$statistics[4] > 0) {
    warning(sprintf(paste("the iterations from %s to %s did not converge; voltages, currents,",
                          "resistance and fidelity are NA"),
                    node_labels(net, a), node_labels(net, b)), call. = FALSE)
    r$volts[] <- r$currents[] <- r$resistance <- r$fidelity <- NA_real_
  }
  structure(list(voltage = stats::setNames(r$volts, net$names),
                 current = stats::setNames(r$currents, net$names),
                 resistance = r$resistance,
                 fidelity = fidelity_of_reached(r$resistance, r$fidelity),
                 source = node_labels(net, a), sink = node_labels(net, b)),
            class = "tarnwick_voltages")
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
