# The all-pairs effective resistances as an n x n matrix, and the Kirchhoff
# index summed from it.

# All pairs' resistances from one call of effective_resistance(), with the
# network they were read from and the call's result (its current sums).
# Symmetric networks solve each unordered pair once; directed ones each
# ordered pair.
pair_resistances <- function(network, signs, weights, directed = NULL, vertices = NULL,
                             what = "resistance_matrix()", progress = FALSE, cl = NULL) {
  check_memory(dense_bytes(node_count_estimate(network, vertices), 22), what)
  net <- read_network(network, weights, signs, directed = directed, vertices = vertices)
  w <- as_sociomatrix(net)
  symmetric <- exactly_symmetric(w)
  at <- which(if (symmetric) upper.tri(w) else row(w) != col(w), arr.ind = TRUE)
  r <- effective_resistance(net, pairs = at, progress = progress, cl = cl, currents = "matrix")
  m <- matrix(0, net$n, net$n)
  m[at] <- r$pairs$resistance
  if (symmetric) m[at[, 2:1, drop = FALSE]] <- r$pairs$resistance
  if (!is.null(net$names)) dimnames(m) <- list(net$names, net$names)
  list(net = net, symmetric = symmetric, resistance = m, result = r)
}

# As pair_resistances(), for the measures defined on undirected networks only.
undirected_resistances <- function(network, weights, what, directed = NULL, vertices = NULL,
                                   progress = FALSE, cl = NULL) {
  p <- pair_resistances(network, NULL, weights, directed, vertices, what, progress, cl)
  if (!p$symmetric)
    stop(sprintf("%s needs an undirected network, but network is directed ", what),
         "(its tie strengths are not symmetric)", call. = FALSE)
  p
}

#' Effective-resistance matrix
#'
#' The effective resistance between every two nodes, each tie being a
#' conductor whose conductance is its strength. On a connected symmetric
#' network this is the resistance distance: entry `[a, b]` equals
#' `Lp[a, a] + Lp[b, b] - 2 Lp[a, b]` with `Lp` the pseudo-inverse of the
#' weighted Laplacian. Nodes in different components are `Inf` apart. Ties
#' below rounding are handled as in [effective_resistance()] (see "Ties below
#' rounding" there).
#'
#' @inheritParams voltages
#' @inheritParams geodesic_betweenness
#' @inheritSection voltages Input forms
#' @return An n x n matrix, named by node, with zeros on the diagonal.
#'   Symmetric for a symmetric network; for a directed one entry `[a, b]` is
#'   the resistance with `a` as source and `b` as sink.
#' @seealso [effective_resistance()], which also returns fidelities and tie
#'   currents.
#' @examples
#' r <- resistance_matrix(friendship$ties)
#' r[1:4, 1:4]
#' @export
resistance_matrix <- function(network, signs = NULL, weights = NULL, directed = NULL,
                              vertices = NULL, progress = FALSE, cl = NULL) {
  pair_resistances(network, signs, weights, directed, vertices, progress = progress,
                   cl = cl)$resistance
}

#' Kirchhoff index
#'
#' The sum of the effective resistances over all unordered pairs of nodes of
#' an undirected network. On a connected network it equals n times the trace
#' of the Laplacian's pseudo-inverse; on a disconnected one it is `Inf`.
#'
#' @inheritParams voltages
#' @inheritParams geodesic_betweenness
#' @param engine `"dense"`: from all pairs' resistances; `"sparse"`: from
#'   one sparse Cholesky factor (the diagonal of the grounded Laplacian's
#'   inverse and one solve), holding no n x n matrix, for symmetric networks
#'   of finite strengths whose factor fits the memory limit; `"auto"` (the
#'   default) chooses as [effective_resistance()] does. Resistances are over
#'   the tie strengths alone, so signs (hostile ties) play no part in either.
#' @param accuracy `NULL` (the default): exact, refused with a message
#'   naming `accuracy =` where the sparse factor would not fit the memory
#'   limit. A relative error such as `0.01`: an estimate by the sparse
#'   engine from random sign probes of the Laplacian's pseudo-inverse (each
#'   one conjugate-gradient solve), run until its approximate 95% confidence
#'   interval lies within that fraction of it; the interval is the
#'   attribute `conf.int` and the probes used `probes`. The probes' signs
#'   come from R's random numbers, so `set.seed()` repeats the estimate, and
#'   the result is the same on any number of threads. At most 16,384
#'   probes; an estimate still wider than asked for is `NA`, with a warning.
#'   Networks that the `"auto"` engine gives the dense path (and
#'   `engine = "dense"`) get the exact value, with an interval of width 0
#'   and 0 probes.
#' @return One number; with `accuracy`, with the attributes `conf.int`
#'   (`lower`, `upper`) and `probes`.
#' @examples
#' kirchhoff_index(friendship$ties)
#' set.seed(1)
#' kirchhoff_index(friendship$ties, accuracy = 0.01)
#' @export
kirchhoff_index <- function(network, weights = NULL, directed = NULL, vertices = NULL,
                            progress = FALSE, cl = NULL, engine = c("auto", "dense", "sparse"),
                            accuracy = NULL) {
  engine <- match.arg(engine)
  net <- read_network(network, weights, directed = directed, vertices = vertices)
  if (takes_estimate(net, engine, accuracy)) return(estimated_kirchhoff_index(net, accuracy))
  if (use_sparse_engine(net, engine)) return(exact_interval(sparse_kirchhoff_index(net), accuracy))
  r <- undirected_resistances(net, NULL, "kirchhoff_index()", NULL, NULL, progress,
                              cl)$resistance
  exact_interval(sum(r[upper.tri(r)]), accuracy)
}
