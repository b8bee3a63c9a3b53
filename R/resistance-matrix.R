# The all-pairs effective resistances as an n x n matrix, and the Kirchhoff
# index summed from it.

# All pairs' resistances from one call of effective_resistance(), with the
# network they were read from and the call's result (its current sums).
# Symmetric networks solve each unordered pair once; directed ones each
# ordered pair.
pair_resistances <- function(network, signs, weights, directed = NULL, vertices = NULL,
                             what = "resistance_matrix()", progress = FALSE, cl = NULL) {
  net <- read_network(network, weights, signs, directed = directed, vertices = vertices)
  check_electric_memory("pair_resistances", "dense", net, what, pair_count(net, NULL),
                        matrix_sums = TRUE)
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
#' weighted Laplacian. Nodes in different components are `Inf` apart.
#'
#' A symmetric network is solved from one factorisation: the Laplacian
#' grounded at one node per component (its strongest) is factorised and
#' inverted on the threads of [set_tarnwick_threads()] (about n^3
#' operations, the matrix returned and one n x n inverse in memory), and
#' entry `[a, b]` is `G[a, a] + G[b, b] - 2 G[a, b]`. The factor's pivots
#' are summed from the conductances left, never found as differences, so
#' the inverse keeps its relative accuracy whatever the spread of the
#' strengths, ties far below their neighbours included. Every entry is
#' within a relative error of 1e-10 of the exact value by a bound of its
#' rounding; the pairs whose bound is larger (close together, far from the
#' ground) are solved again from a ground among them, and a pair that no
#' grounding brings within 1e-10 is `NA`, with a warning naming it.
#' Directed networks, and strengths too far apart for one unit of doubles,
#' are solved pair by pair as in [effective_resistance()].
#'
#' @inheritParams voltages
#' @inheritParams geodesic_betweenness
#' @inheritSection voltages Input forms
#' @inheritSection effective_resistance Directed networks
#' @return An n x n matrix, named by node, with zeros on the diagonal.
#'   Symmetric for a symmetric network; for a directed one entry `[a, b]` is
#'   the resistance with `a` as source and `b` as sink (see "Directed
#'   networks"), `Inf` where no sequence of ties leads from `a` to `b`
#'   along their directions.
#' @seealso [effective_resistance()], which also returns fidelities and tie
#'   currents.
#' @examples
#' r <- resistance_matrix(friendship$ties)
#' r[1:4, 1:4]
#' @export
resistance_matrix <- function(network, signs = NULL, weights = NULL, directed = NULL,
                              vertices = NULL, progress = FALSE, cl = NULL) {
  net <- read_network(network, weights, signs, directed = directed, vertices = vertices)
  if (!net$directed) {
    check_electric_memory("resistance_matrix", "dense", net, "resistance_matrix()")
    r <- one_dense_chunk("dense_resistance_matrix_chunk", net, progress, cl)
    if (r$status == 0L) {
      warn_loose_pairs(net, r$loose, "resistance_matrix()", "their entries are NA")
      m <- r$resistance
      if (r$loose[1] > 0) m[is.nan(m)] <- NA_real_
      if (!is.null(net$names)) dimnames(m) <- list(net$names, net$names)
      return(m)
    }
  }
  # Directed networks, and strengths beyond the range of doubles in one unit.
  pair_resistances(net, NULL, NULL, progress = progress, cl = cl)$resistance
}

#' Kirchhoff index
#'
#' The sum of the effective resistances over all unordered pairs of nodes of
#' an undirected network. On a connected network it equals n times the trace
#' of the Laplacian's pseudo-inverse; on a disconnected one it is `Inf`.
#'
#' @inheritParams voltages
#' @inheritParams geodesic_betweenness
#' @param engine `"dense"`: from the grounded Laplacian's dense inverse, as
#'   [resistance_matrix()] finds it (within a relative error of 1e-10, or
#'   `NA` with a warning), without the n x n result; `"sparse"`: from one
#'   sparse Cholesky factor (the diagonal of the grounded Laplacian's
#'   inverse and one solve), holding no n x n matrix, for symmetric networks
#'   of finite strengths whose factor fits the memory limit; `"auto"` (the
#'   default): the one the library predicts faster (the sparse factor's
#'   work, from its symbolic analysis, against n^3) among those whose memory
#'   fits the limit. Resistances are over the tie strengths alone, so signs
#'   (hostile ties) play no part in either.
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
  if (use_sparse_engine(net, engine, measure = "resistance_sums"))
    return(exact_interval(sparse_kirchhoff_index(net), accuracy))
  s <- dense_resistance_sums(net, "kirchhoff_index()", progress, cl)
  if (!is.null(s))
    return(exact_interval(if (any(s$partners < net$n - 1L)) Inf else s$kirchhoff_index[1], accuracy))
  r <- undirected_resistances(net, NULL, "kirchhoff_index()", NULL, NULL, progress,
                              cl)$resistance
  exact_interval(sum(r[upper.tri(r)]), accuracy)
}

# Per node of the symmetric network `net` its resistance sum, its
# component's Kirchhoff index and the other nodes of its component, from
# one dense Cholesky inverse; NULL where the network needs the pair path
# (ties below rounding, routed pair by pair). A directed network is refused.
dense_resistance_sums <- function(net, what, progress = FALSE, cl = NULL) {
  if (net$directed)
    stop(sprintf("%s needs an undirected network, but network is directed ", what),
         "(its tie strengths are not symmetric)", call. = FALSE)
  if (net$n == 0L) return(list(resistance_sum = double(0), kirchhoff_index = double(0),
                               partners = integer(0)))
  check_electric_memory("resistance_sums", "dense", net, what)
  s <- one_dense_chunk("dense_resistance_sums_chunk", net, progress, cl)
  if (s$status != 0L) return(NULL)
  warn_loose_pairs(net, s$loose, what, "the sums they enter are NA")
  s$resistance_sum[is.nan(s$resistance_sum)] <- NA_real_
  s$kirchhoff_index[is.nan(s$kirchhoff_index)] <- NA_real_
  s
}

# The dense inverse's one call as the one chunk of the chunk runner, so that
# it runs where the plan or `cl` says, with progress and interrupts as the
# other heavy functions' chunks.
one_dense_chunk <- function(kernel, net, progress, cl) {
  job <- list(ties = undirected_tie_list(net), n = net$n)
  run_chunks(list(1L), kernel, job, progress, cl, user_call())[[1]]
}

dense_resistance_matrix_chunk <- function(job, chunk) {
  dense_resistance_matrix_impl(job$ties, job$n)
}

dense_resistance_sums_chunk <- function(job, chunk) {
  dense_resistance_sums_impl(job$ties, job$n)
}

# The warning for the pairs the dense inverse could not bring within its
# tolerance (`loose`: their count and the first pair, 0-based).
warn_loose_pairs <- function(net, loose, what, consequence) {
  if (loose[1] == 0) return(invisible())
  warning(sprintf(paste("%s: the resistance of %.0f pair%s (first: %s and %s) cannot be found",
                        "within a relative error of 1e-10 (the pair lies close together, far",
                        "from every node the inverse was grounded at); %s"),
                  what, loose[1], if (loose[1] == 1) "" else "s",
                  node_labels(net, loose[2] + 1), node_labels(net, loose[3] + 1), consequence),
          call. = FALSE)
}
