# The directed sparse engine: effective_resistance() of large directed
# networks without any n x n matrix. Every tied pair of nodes conducts both
# ways (a one-way tie's missing direction at the floor), so every pass of
# the settling direction search solves a symmetric matrix of one pattern:
# one symbolic analysis per call, a numeric refactorisation per pass on
# each thread's copy.

# Whether effective_resistance() takes the directed sparse engine: asked
# for, or "auto" on a directed network of finite strengths (its sums asked
# for per tie) whose dense matrices would exceed the memory limit or that
# has more nodes than `directed_sparse_nodes`, where a dense pass (O(n^3))
# costs more than a sparse one.
directed_sparse_nodes <- 150

use_directed_sparse_engine <- function(net, engine, currents) {
  if (!isTRUE(net$directed) || engine == "dense") return(FALSE)
  takes <- net$n >= 3 && all(is.finite(net$ties$weight))
  if (engine == "sparse") {
    if (currents == "matrix")
      stop("currents = \"matrix\" needs engine = \"dense\": the sparse engine gives the ",
           "current sums per tie", call. = FALSE)
    if (!takes)
      stop("the sparse engine takes finite tie strengths only and at least 3 nodes (use the ",
           "dense path, engine = \"dense\")", call. = FALSE)
    return(TRUE)
  }
  currents == "ties" && takes &&
    (electric_memory_impl("pair_resistances", "dense", net$n, nrow(net$ties), directed = TRUE) / 1e9 >
       memory_limit_gb() || net$n > directed_sparse_nodes)
}

# effective_resistance() of the directed network `net` by the sparse
# engine: the pairs (all ordered pairs by default) in chunks through the
# chunk runner, the sums per tie of the input (each tie the current along
# its direction).
sparse_directed_effective_resistance <- function(net, pairs, progress = FALSE, cl = NULL) {
  ties <- as_edges(net)
  check_memory(sparse_memory_gb(net$n, 2 * nrow(ties)) * 1e9, "effective_resistance()")
  p <- resolve_pairs(pairs, net, directed = TRUE)
  job <- structure(list(ties = ties, n = net$n, sources = p$source, sinks = p$sink,
                        memory_gb = sparse_memory_budget()),
                   per_item = c("sources", "sinks"))
  done <- run_chunks(sparse_pair_chunks(length(p$source)), "sparse_directed_chunk", job,
                     progress, cl, user_call(), fold = add_sparse_pair_chunk,
                     init = list(results = list(), sums = NULL, solvers = character(0)))
  used <- unique(done$solvers)
  sums <- sparse_tie_sums(done, nrow(ties))
  currents <- data.frame(from = node_labels(net, ties$from), to = node_labels(net, ties$to),
                         stringsAsFactors = FALSE)
  for (name in current_sum_names) currents[[name]] <- sums[[name]]
  structure(list(pairs = sparse_pair_table(net, p, done),
                 currents = currents,
                 method = paste("sparse directed", if (length(used))
                   paste(used, collapse = " and ") else "none")),
            class = "tarnwick_resistance")
}

# One chunk of pairs (positions in job$sources and job$sinks) by the
# engine, as add_pair_chunk() takes it.
sparse_directed_chunk <- function(job, chunk) {
  r <- sparse_directed_resistances_impl(job$ties, job$n, job$sources[chunk], job$sinks[chunk],
                                        job$memory_gb)
  list(resistance = r$resistance, fidelity = r$fidelity, status = r$status,
       sums = as.list(r$ties),
       solver = if (r$factor_nonzeros > 0) "cholesky" else "conjugate gradients")
}
