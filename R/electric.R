# Electrical analysis: voltages of one source-sink pair, effective
# resistances over lists of pairs, and the signed split of currents.

# The network with the dense matrices of tie strengths `w` and signs `s`
# the electrical routines take.
# Self-loops are left out: they carry no current between nodes. Parallel ties
# add their conductances.
electrical_network <- function(network, weights, signs, directed, vertices) {
  net <- read_network(network, weights, signs, directed, vertices)
  if (net$n < 3)
    stop(sprintf("electrical analysis needs a network of at least 3 nodes; this one has %d",
                 net$n), call. = FALSE)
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
#' @param signs tie signs, 1 friendly and -1 hostile (nothing else): an n x n
#'   matrix, dense or sparse, whose entries at the ties count, or, for an edge
#'   list or igraph graph, one value per edge (default: the edge list's `sign`
#'   column, or the igraph edge attribute `sign`). `NULL`: every tie friendly.
#' @param weights tie strengths of an edge list or graph, one per edge, at
#'   least 0 (default: the `weight` or third column, or the igraph attribute
#'   `weight`, or 1). A hostile tie has a positive weight and the sign -1.
#' @section Input forms:
#' \describe{
#'   \item{Sociomatrix}{A square numeric or logical matrix: entry `[i, j]` is
#'     the strength of the tie from i to j (`TRUE` is 1). A square matrix is
#'     always a sociomatrix, even one of 2 to 4 columns that looks like an
#'     edge list; pass such an edge list as a data frame, with columns named
#'     `from` and `to`, or through [tarnwick_network()]. Row and column names,
#'     if any, must agree and name each node once.}
#'   \item{Edge list}{A data frame, or a matrix of 2 to 4 columns that is
#'     not square: `from` and `to` (or the first two columns) hold 1-based
#'     node numbers or node names (not a mix of both, no `NA`), `weight` (or
#'     the third) the tie strengths, `sign` (or the fourth) the signs, as
#'     `igraph::as_data_frame()` gives them. Each row is one tie both ways
#'     unless `directed = TRUE`; an undirected list in which every tie also
#'     appears reversed with the same weight draws a warning, as it was
#'     probably listed both ways. Nodes without ties come through
#'     `vertices`.}
#'   \item{igraph graph}{Read with its own directedness and the edge
#'     attributes `weight` and `sign`.}
#'   \item{Sparse matrix}{A square matrix of the Matrix package, read as a
#'     sociomatrix; its stored entries are the ties (explicit zeros are none).}
#'   \item{sna edge list}{A matrix with the node count in the attribute `n`,
#'     as `sna::as.edgelist.sna()` makes: each row is one entry of the
#'     sociomatrix (undirected graphs list their ties both ways).}
#' }
#' `NA` weights and negative weights are refused in every form, as are signs
#' other than -1 and 1. A self-loop never shortens a path and carries no
#' current. Parallel ties add their conductances in the electrical functions
#' and are each their own edge in the path functions.
#' @return A list of class `tarnwick_voltages`: `voltage` and `current` (the
#'   current leaving each node), named by node, the effective `resistance`
#'   between source and sink and the `fidelity` of the current that reaches
#'   the sink ((friendly - hostile) / (friendly + hostile)). A sink in
#'   another component than the source has resistance `Inf` and fidelity
#'   `NA`. A directed
#'   network whose current directions do not settle within the solver's pass
#'   limit (n * sqrt(n) passes) gives `NA` voltages, currents, resistance and
#'   fidelity, with a warning naming the pair.
#' @examples
#' w <- matrix(0, 4, 4, dimnames = list(letters[1:4], letters[1:4]))
#' w["a", "b"] <- w["b", "a"] <- 1
#' w["b", "c"] <- w["c", "b"] <- 1
#' w["c", "d"] <- w["d", "c"] <- 2
#' s <- matrix(1, 4, 4); s[3, 4] <- s[4, 3] <- -1
#' voltages(w, "a", "d", signs = s)
#' @export
voltages <- function(network, source, sink, signs = NULL, weights = NULL, directed = NULL,
                     vertices = NULL) {
  e <- electrical_network(network, weights, signs, directed, vertices)
  net <- e$net
  if (length(source) != 1L || length(sink) != 1L)
    stop("source and sink must each be one node", call. = FALSE)
  a <- resolve_nodes(source, net$n, net$names, "source")
  b <- resolve_nodes(sink, net$n, net$names, "sink")
  if (a == b) stop(sprintf("source and sink are the same node (%s)", node_labels(net, a)),
                   call. = FALSE)
  symmetric <- exactly_symmetric(e$w)
  solve <- if (symmetric) solve_volts_symmetric_impl else solve_volts_notsymmetric_impl
  r <- solve(e$w, e$s, a, b)
  # The directed solve marks a pair whose current directions never settle
  # within its pass limit by setting every voltage to -1 (a solve holds the
  # source at 1, so this cannot be a result); what it left in the other
  # outputs is the last pass's.
  if (!symmetric && all(r$volts == -1)) {
    warning(sprintf(paste("the directed solve from %s to %s did not converge;",
                          "voltages, currents, resistance and fidelity are NA"),
                    node_labels(net, a), node_labels(net, b)), call. = FALSE)
    r$volts[] <- NA_real_
    r$totals[] <- NA_real_
    r$resistance <- NA_real_
    r$fidelity <- NA_real_
  }
  structure(list(voltage = stats::setNames(r$volts, net$names),
                 current = stats::setNames(r$totals, net$names),
                 resistance = r$resistance,
                 fidelity = fidelity_of_reached(r$resistance, r$fidelity),
                 source = node_labels(net, a), sink = node_labels(net, b)),
            class = "tarnwick_voltages")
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
#' all pairs. Symmetric networks without hostile ties take the fast path
#' (three matrix inversions per call); all others the general path (one
#' solve per pair, directed networks included).
#'
#' @inheritParams voltages
#' @inheritSection voltages Input forms
#' @param pairs a two-column matrix or data frame of sources and sinks (node
#'   numbers or names). `NULL`: all pairs (unordered for a symmetric network,
#'   ordered for a directed one).
#' @param progress show a progress bar while the chunks of a long list run.
#' @param chunk_size pairs per call into the library; the progress bar and
#'   interrupts advance between chunks.
#' @param cl a cluster from [parallel::makeCluster()] over which the chunks
#'   are spread; `NULL` runs them in this process.
#' @param engine `"dense"`: the paths above; `"sparse"`: a sparse solve per
#'   pair (symmetric networks only, any size); `"auto"` takes the sparse one
#'   for symmetric networks of finite strengths whose dense matrices exceed
#'   the memory budget (option `tarnwick.memory_gb`, default 2) or that have
#'   more than 3000 nodes and few ties per node. The sparse engine returns
#'   `currents` as a data frame of the ties (`from`, `to` and the six sums).
#' @return A list of class `tarnwick_resistance`: `pairs`, a data frame of
#'   `source`, `sink`, `resistance` and `fidelity` (`Inf` and `NA` for a
#'   pair in two components, on either path); `currents`, six n x n
#'   matrices of tie currents summed over the pairs (`friend`, `enemy`: plain;
#'   `friend_weighted`, `enemy_weighted`: weighted by resistance;
#'   `friend_root`, `enemy_root`: weighted by its square root); `method`,
#'   `"fast symmetric"`, `"general"`, `"sparse cholesky"` or
#'   `"sparse conjugate gradients"`.
#' @examples
#' w <- matrix(c(0, 1, 1, 0,
#'               1, 0, 1, 0,
#'               1, 1, 0, 1,
#'               0, 0, 1, 0), 4, dimnames = list(LETTERS[1:4], LETTERS[1:4]))
#' effective_resistance(w)$pairs
#' @export
effective_resistance <- function(network, pairs = NULL, signs = NULL, weights = NULL,
                                 progress = interactive(), chunk_size = 2000L, cl = NULL,
                                 directed = NULL, vertices = NULL,
                                 engine = c("auto", "dense", "sparse")) {
  engine <- match.arg(engine)
  net <- read_network(network, weights, signs, directed, vertices)
  if (use_sparse_engine(net, engine)) return(sparse_effective_resistance(net, pairs))
  e <- electrical_network(net, NULL, NULL, NULL, NULL)
  symmetric <- exactly_symmetric(e$w)
  hostile <- any(e$s < 1, na.rm = TRUE)
  fast <- symmetric && !hostile
  p <- resolve_pairs(pairs, net, directed = !symmetric)
  if (!is.numeric(chunk_size) || length(chunk_size) != 1L || is.na(chunk_size) || chunk_size < 1)
    stop("chunk_size must be a positive whole number", call. = FALSE)
  chunks <- split(seq_along(p$source), ceiling(seq_along(p$source) / chunk_size))
  impl <- if (fast) "get_resistances_fast_symmetric_impl" else "get_resistances_impl"
  results <- run_chunks(chunks, impl, e$w, e$s, p$source, p$sink, progress, cl)

  n <- net$n
  labels <- net$names
  sums <- Reduce(function(a, b) Map(`+`, a, b), lapply(results, `[[`, "sums"))
  if (is.null(sums)) sums <- stats::setNames(rep(list(matrix(0, n, n)), 6), current_sum_names)
  if (!is.null(labels)) sums <- lapply(sums, function(m) { dimnames(m) <- list(labels, labels); m })
  resistance <- unlist(lapply(results, `[[`, "resistance"))
  fidelity <- unlist(lapply(results, `[[`, "fidelity"))
  structure(list(pairs = data.frame(source = node_labels(net, p$source),
                                    sink = node_labels(net, p$sink),
                                    resistance = resistance,
                                    fidelity = fidelity_of_reached(resistance, fidelity),
                                    stringsAsFactors = FALSE),
                 currents = sums,
                 method = if (fast) "fast symmetric" else "general"),
            class = "tarnwick_resistance")
}

# The network a cluster worker holds while it solves chunks of pairs.
worker_job <- local({
  job <- NULL
  list(set = function(w, s) { job <<- list(w = w, s = s); invisible(NULL) },
       get = function() job,
       clear = function() { job <<- NULL; invisible(NULL) })
})

run_chunks <- function(chunks, impl, w, s, sources, sinks, progress, cl) {
  if (!length(chunks)) return(list())
  if (!is.null(cl)) {
    if (!inherits(cl, "cluster")) stop("cl must be a cluster from parallel::makeCluster()", call. = FALSE)
    lib <- dirname(system.file(package = "tarnwick"))
    # The network travels to each worker once; the chunks then carry only
    # their pairs.
    parallel::clusterCall(cl, function(lib, w, s) {
      .libPaths(c(lib, .libPaths()))
      get("worker_job", envir = asNamespace("tarnwick"))$set(w, s)
    }, lib, w, s)
    on.exit(parallel::clusterCall(cl, function() {
      get("worker_job", envir = asNamespace("tarnwick"))$clear()
    }), add = TRUE)
    return(parallel::clusterApplyLB(cl, lapply(chunks, function(i) list(sources[i], sinks[i])),
                                    function(pair, impl) {
                                      ns <- asNamespace("tarnwick")
                                      job <- get("worker_job", envir = ns)$get()
                                      utils::capture.output(
                                        r <- get(impl, envir = ns)(job$w, job$s, pair[[1]], pair[[2]]))
                                      r
                                    }, impl))
  }
  f <- get(impl, mode = "function")
  bar <- if (isTRUE(progress) && length(chunks) > 1L)
    utils::txtProgressBar(min = 0, max = length(chunks), style = 3) else NULL
  if (!is.null(bar)) on.exit(close(bar), add = TRUE)
  out <- vector("list", length(chunks))
  for (k in seq_along(chunks)) {
    i <- chunks[[k]]
    # The progress bar replaces the routines' own "Done:" lines.
    utils::capture.output(out[[k]] <- f(w, s, sources[i], sinks[i]))
    if (!is.null(bar)) utils::setTxtProgressBar(bar, k)
  }
  out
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
  if (net$n < 1) stop("the network has no nodes", call. = FALSE)
  w <- as_sociomatrix(net, loops = FALSE)
  s <- as_sign_matrix(net)
  if (!is.numeric(volts) || length(volts) != net$n)
    stop(sprintf("volts must be numeric with one value per node (%d), not %d", net$n,
                 length(volts)), call. = FALSE)
  r <- process_for_enemies_impl(w, s, volts)
  labels <- net$names
  shape <- function(v) matrix(v, net$n, net$n,
                              dimnames = if (!is.null(labels)) list(labels, labels))
  list(friend = shape(r$friends), enemy = shape(r$enemies), total = r$total,
       fidelity = r$fidelity)
}
