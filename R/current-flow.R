# Current-flow (random-walk) betweenness and closeness of nodes: by the
# sparse engine where it takes the network, else from the all-pairs
# resistances and tie currents of effective_resistance().

#' Current-flow betweenness of nodes and ties
#'
#' Random-walk betweenness: for every unordered pair (s, t) of other nodes, a
#' unit current enters at s and leaves at t, each tie conducting its
#' strength; a node's throughput is half the sum of the absolute currents on
#' its ties, and its betweenness is its throughput summed over the pairs.
#' This is networkx's `current_flow_betweenness_centrality()` with the tie
#' strengths as its `weight`.
#'
#' The dense path takes the throughputs from the tie currents that
#' [effective_resistance()] sums over all pairs weighted by resistance: a pair's currents at 1 volt
#' times its resistance are its unit-current flow. A node's own pairs, where
#' it is source or sink, contribute exactly 1/2 each and are taken off.
#'
#' Nodes joined by an infinite tie are one node electrically (see
#' [effective_resistance()]); the current on the infinite tie is not
#' determined, so the betweenness of its ends and its own is `NA`.
#'
#' Ties below rounding are handled as in [effective_resistance()] (see
#' "Ties below rounding" there). Where the parts they cut apart are joined
#' on more than one route (two weak ties side by side, a ring of parts), the
#' currents inside the parts are below rounding: the values of that
#' component's nodes and ties are `NA`, with a warning.
#'
#' On a disconnected network, pairs in different components carry no current
#' (networkx refuses such networks; its values on each component, before
#' normalisation, are the ones returned here).
#'
#' The sparse engine (`engine = "sparse"`, and under `"auto"` for every
#' symmetric network of finite strengths) gives the dense path's values, to
#' rounding, faster and without any n x n matrix: for each tie one solve of the
#' grounded Laplacian gives the tie's current for every pair at once, and
#' one sort of those currents their sum over the pairs. Its time is about
#' the number of ties times (one solve plus n log n); its memory that of
#' the sparse factor (see [effective_resistance()]). It takes symmetric
#' networks of finite strengths. Its ties run in chunks (at most 16, each
#' on the threads, see [set_tarnwick_threads()]) where the future plan or
#' `cl` says, as the other heavy functions' chunks do
#' ([tarnwick-parallel]).
#'
#' A tie's betweenness is half the current over it summed over all pairs,
#' networkx's `edge_current_flow_betweenness_centrality()`; parallel ties
#' share their pair's current in proportion to their strengths, as the tie
#' currents of [effective_resistance()] do, and a self-loop carries 0.
#'
#' @inheritParams voltages
#' @inheritParams geodesic_betweenness
#' @param network an undirected network (a symmetric sociomatrix, an edge list
#'   read undirected, an undirected igraph graph or a symmetric sparse
#'   matrix); see [voltages()] for the forms. On fewer than 3 nodes no
#'   current passes through a node: every node's betweenness is 0.
#' @param normalized divide node and tie values by the number of pairs of
#'   other nodes, (n - 1)(n - 2) / 2, so that a node every current passes
#'   through scores 1 (as networkx normalises both).
#' @param engine `"dense"`: from all pairs' tie currents; `"sparse"`: one
#'   sparse solve per tie (see Details); `"auto"` (the default): the engine
#'   the library predicts faster within the memory limit, which on every
#'   network measured (200 to 5,000 nodes) is the sparse one wherever it
#'   takes the network (symmetric, finite strengths); else the dense path
#'   (networks with infinite ties).
#' @param accuracy `NULL` (the default): exact values. A number epsilon
#'   strictly between 0 and 1: the values are estimated on the sparse engine
#'   from k = ceiling((c / epsilon)^2 log n) source-sink pairs drawn at
#'   random, c = n / (n - 2), as networkx's
#'   `approximate_current_flow_betweenness_centrality()` draws them. Each
#'   node's normalised estimate is then within epsilon of its exact value,
#'   all nodes at once with probability at least 1 - 2/n. The pairs are
#'   drawn with R's random numbers: `set.seed()` repeats them, and the
#'   values do not depend on the number of threads. Use it where the exact
#'   sum over all ties is too slow: its time is k solves, not one per tie.
#'   The pairs run in one call on the threads; `progress` and `cl` are not
#'   used.
#' @return A list, as [geodesic_betweenness()] returns: `node`, one value
#'   per node, named by node; `edge`, a data frame with one row per tie of
#'   the input in its order (an edge list's rows, an igraph graph's edges,
#'   the non-zero entries of a sociomatrix column by column, only its upper
#'   triangle when undirected) and the columns `from`, `to`, `weight` and
#'   `betweenness`. With `accuracy`, also `estimate`: a list of `epsilon`
#'   (the bound on each node's error, in the units of the values: times
#'   (n - 1)(n - 2) / 2 when not normalised), `confidence` (the probability
#'   at least with which every node is within it), `pairs` (the pairs
#'   drawn) and `solved` (those that carried current: both ends in one
#'   component).
#' @examples
#' b <- current_flow_betweenness(friendship$ties)
#' round(sort(b$node, decreasing = TRUE)[1:5], 3)
#' head(b$edge)
#' set.seed(1)
#' e <- current_flow_betweenness(friendship$ties, accuracy = 0.5)
#' e$estimate
#' summary(abs(e$node - b$node))
#' @export
current_flow_betweenness <- function(network, normalized = TRUE, weights = NULL,
                                     directed = NULL, vertices = NULL, progress = FALSE,
                                     cl = NULL, engine = c("auto", "dense", "sparse"),
                                     accuracy = NULL) {
  check_flag(normalized, "normalized")
  engine <- match.arg(engine)
  check_flow_accuracy(accuracy, engine)
  net <- read_network(network, weights, directed = directed, vertices = vertices)
  if (!is.null(accuracy)) return(estimated_flow_betweenness(net, normalized, accuracy))
  if (flow_by_sparse_engine(net, engine))
    return(sparse_current_flow_betweenness(net, normalized, progress, cl))
  refuse_large_flow_betweenness(net)
  p <- undirected_resistances(net, NULL, "current_flow_betweenness()", NULL, NULL, progress, cl)
  n <- p$net$n
  flow <- p$result$currents$friend_weighted + p$result$currents$enemy_weighted
  incident <- rowSums(abs(flow)) + colSums(abs(flow))
  own_pairs <- rowSums(is.finite(p$resistance)) - 1
  # A node's throughput is at least its own pairs' share: a leaf's
  # difference is 0 up to rounding, never below.
  b <- pmax((incident - own_pairs) / 2, 0)
  scale <- flow_scale(n, normalized)
  # Each unordered pair was solved once: a tie carries half of |flow| either way.
  edge <- tie_table(p$net, list(betweenness = abs(flow) / 2 / scale))
  loose <- looping_parts(weak_tie_forest(as_sociomatrix(p$net, loops = FALSE)))
  mask_looping_parts(list(node = stats::setNames(unname(b) / scale, p$net$names), edge = edge),
                     loose, p$net, "current_flow_betweenness()")
}

# `accuracy` of current_flow_betweenness(): NULL, or one number strictly
# between 0 and 1, with an engine that samples (the sparse one).
check_flow_accuracy <- function(accuracy, engine) {
  if (is.null(accuracy)) return(invisible())
  if (!is.numeric(accuracy) || length(accuracy) != 1 || is.na(accuracy) ||
      !(accuracy > 0 && accuracy < 1))
    stop("accuracy must be NULL or one number strictly between 0 and 1", call. = FALSE)
  if (engine == "dense")
    stop("accuracy needs the sparse engine (engine = \"sparse\" or \"auto\"); the dense ",
         "path is exact only", call. = FALSE)
}

# current_flow_betweenness() estimated from sampled pairs, on the sparse
# engine; on fewer than 3 nodes the values are 0 and nothing is sampled.
estimated_flow_betweenness <- function(net, normalized, accuracy) {
  if (net$directed || !all(is.finite(net$ties$weight)))
    stop("accuracy needs the sparse engine, which takes symmetric networks of finite ",
         "strengths only; this network has infinite or asymmetric ties", call. = FALSE)
  if (net$n < 3) {
    edge <- tie_table(net, list(betweenness = matrix(0, net$n, net$n)))
    b <- list(node = stats::setNames(double(net$n), net$names), edge = edge)
    b$estimate <- list(epsilon = accuracy, confidence = 1, pairs = 0L, solved = 0)
    return(b)
  }
  sampled_current_flow_betweenness(net, normalized, accuracy)
}

# The betweenness list `b` (node, edge as current_flow_betweenness()
# gives it) with NA for the nodes `loose` (looping_parts()) and their
# ties, and a warning naming the first.
mask_looping_parts <- function(b, loose, net, what) {
  if (!any(loose)) return(b)
  warning(sprintf(paste("%s: the pairs of %d node%s (first: %s) cross ties below the rounding",
                        "of their own on more than one route; their values and those of their",
                        "ties are NA"),
                  what, sum(loose), if (sum(loose) == 1) "" else "s",
                  node_labels(net, which(loose)[1])), call. = FALSE)
  b$node[loose] <- NA_real_
  b$edge$betweenness[loose[net$ties$from[input_tie_rows(net)]]] <- NA_real_
  b
}

# Whether current_flow_betweenness() takes the sparse engine: asked for,
# or under "auto" wherever the engine takes the network; its one solve and
# one sort per tie beat the dense path's sums over all pairs at every size
# (0.2 of its time at 2,000 nodes, and it needs no n x n matrix).
flow_by_sparse_engine <- function(net, engine) {
  choose_engine(net, engine, "flow_betweenness") == "sparse"
}

# The dense path of current_flow_betweenness() sums the tie currents of all
# pairs; where its matrices would not fit it stops before any work, with
# the estimate and the sparse engine's exact way instead.
refuse_large_flow_betweenness <- function(net) {
  n <- net$n
  tryCatch(check_electric_memory("flow_betweenness", "dense", net, "current_flow_betweenness()",
                                 pair_count(net, NULL)), error = function(e)
    stop(conditionMessage(e), sprintf(paste(
      "; it sums the currents of all %.4g pairs: engine = \"sparse\" gives the same values",
      "from one sparse solve per tie, without n x n matrices"), n * (n - 1) / 2),
      call. = FALSE))
  invisible()
}

# What node and tie values are divided by: the number of pairs of other
# nodes when normalised, which fewer than 3 nodes do not have (their
# values are 0 throughout).
flow_scale <- function(n, normalized) {
  if (normalized && n >= 3) (n - 1) * (n - 2) / 2 else 1
}

# One row per tie of the input: from, to, weight and one column per element
# of `values`, an n x n matrix whose entries [a, b] and [b, a] add up to
# the value of the pair (a, b), split over parallel ties by tie_currents().
tie_table <- function(net, values) {
  split <- tie_currents(net, as_sociomatrix(net, loops = FALSE), values, names(values))
  weight <- net$ties$weight[input_tie_rows(net)]
  cbind(split[c("from", "to")], weight = weight, split[names(values)])
}

#' Current-flow closeness of nodes (information centrality)
#'
#' The reciprocal of the sum of a node's effective resistances to the other
#' nodes: networkx's `current_flow_closeness_centrality()` (information
#' centrality) with the tie strengths as its `weight`. Unlike geodesic
#' closeness it is not multiplied by n - 1.
#'
#' On a disconnected network the sum runs over the nodes of the node's own
#' component (the value networkx gives on that component alone); an isolated
#' node gets `NaN`.
#'
#' @inheritParams kirchhoff_index
#' @inheritParams current_flow_betweenness
#' @param accuracy `NULL` (the default): exact. A relative error such as
#'   `0.01`: every node's resistance sum estimated as for
#'   [kirchhoff_index()], until all nodes' intervals lie within that
#'   fraction of their sums; the intervals are simultaneous (at 95% every
#'   node's sum lies in its own), and the closeness's bounds are the
#'   attribute `conf.int` (a matrix, one row per node). Small networks get
#'   the exact values, as in [kirchhoff_index()].
#' @return A numeric vector, one value per node, named by node; with
#'   `accuracy`, with the attributes `conf.int` and `probes`.
#' @examples
#' round(current_flow_closeness(friendship$ties)[1:5], 4)
#' @export
current_flow_closeness <- function(network, weights = NULL, directed = NULL, vertices = NULL,
                                   progress = FALSE, cl = NULL,
                                   engine = c("auto", "dense", "sparse"), accuracy = NULL) {
  engine <- match.arg(engine)
  net <- read_network(network, weights, directed = directed, vertices = vertices)
  if (takes_estimate(net, engine, accuracy))
    return(estimated_current_flow_closeness(net, accuracy))
  if (use_sparse_engine(net, engine, measure = "resistance_sums"))
    return(exact_interval(sparse_current_flow_closeness(net), accuracy))
  s <- dense_resistance_sums(net, "current_flow_closeness()", progress, cl)
  if (!is.null(s)) {
    cl <- 1 / s$resistance_sum
    cl[s$partners == 0L] <- NaN
    return(exact_interval(stats::setNames(cl, net$names), accuracy))
  }
  p <- undirected_resistances(net, NULL, "current_flow_closeness()", NULL, NULL, progress, cl)
  r <- p$resistance
  reached <- rowSums(is.finite(r)) - 1
  r[!is.finite(r)] <- 0
  cl <- 1 / rowSums(r)
  cl[reached == 0] <- NaN
  exact_interval(stats::setNames(unname(cl), p$net$names), accuracy)
}

# Stops unless `x` is TRUE or FALSE.
check_flag <- function(x, what) {
  if (!is.logical(x) || length(x) != 1L || is.na(x))
    stop(sprintf("%s must be TRUE or FALSE", what), call. = FALSE)
}

#' Signed current-flow betweenness of nodes and ties
#'
#' The friendly and hostile counterparts of [current_flow_betweenness()]:
#' every pair's unit current is split into its friendly and hostile parts as
#' [effective_resistance()] splits it for the fidelity (a hostile tie turns
#' friendly current hostile and hostile current friendly), and each node and
#' tie is credited with the friendly and the hostile current it carries. A
#' node carries the current that arrives at it, summed over the pairs of
#' other nodes; a tie, as networkx counts it, half the current over it
#' summed over all pairs. A pair counts as the mean of its two directions,
#' so the values do not depend on which end is the source. Friendly and
#' hostile values add up to [current_flow_betweenness()] per node and to
#' networkx's `edge_current_flow_betweenness_centrality()` per tie; without
#' hostile ties the friendly values are those and the hostile ones 0.
#'
#' @inheritParams current_flow_betweenness
#' @param signs a sign matrix, or one sign per edge of an edge list or graph
#'   (1 friendly, -1 hostile); see [voltages()].
#' @param normalized divide by the number of pairs of other nodes,
#'   (n - 1)(n - 2) / 2, as networkx normalises node and tie values.
#' @return A list: `node`, a data frame with one row per node (named by
#'   node) of the `friendly` and `hostile` current through the node; `edge`,
#'   a data frame with one row per tie of the input, in the order
#'   [current_flow_betweenness()] gives, and the columns `from`, `to`,
#'   `weight`, `friendly` and `hostile` (parallel ties share their pair's
#'   current in proportion to their strengths; a self-loop carries 0).
#' @examples
#' b <- signed_current_flow_betweenness(friendship$ties, signs = friendship$signs)
#' head(b$node)
#' head(b$edge)
#' @export
signed_current_flow_betweenness <- function(network, signs = NULL, normalized = TRUE,
                                            weights = NULL, directed = NULL, vertices = NULL) {
  check_flag(normalized, "normalized")
  net <- read_network(network, weights, signs, directed = directed, vertices = vertices)
  check_electric_memory("signed_flow_betweenness", "dense", net,
                        "signed_current_flow_betweenness()")
  w <- as_sociomatrix(net, loops = FALSE)
  if (!exactly_symmetric(w))
    stop("signed_current_flow_betweenness() needs an undirected network, but network is ",
         "directed (its tie strengths are not symmetric)", call. = FALSE)
  at <- which(row(w) != col(w), arr.ind = TRUE)
  r <- effective_resistance(net, pairs = at, progress = FALSE, currents = "matrix")
  flow <- signed_unit_flow(r, at[, 2], net$n)
  scale <- flow_scale(net$n, normalized)
  node <- data.frame(friendly = flow$node_friend / scale, hostile = flow$node_enemy / scale,
                     row.names = net$names)
  edge <- tie_table(net, list(friendly = flow$tie_friend / scale,
                              hostile = flow$tie_enemy / scale))
  list(node = node, edge = edge)
}

# From the current sums of every ordered pair (`sinks` their sinks) driven
# by a unit current: per node, the friendly and hostile current arriving at
# it from pairs of other nodes (a sink receives its pair's current split as
# its fidelity says, (1 + f) / 2 friendly, which is taken off; a source
# receives none); per tie, half the current over it, as n x n matrices
# whose [a, b] and [b, a] add up to the tie's value. All halved again, so
# that each unordered pair counts as the mean of its two directions.
signed_unit_flow <- function(result, sinks, n) {
  friend <- result$currents$friend_weighted
  enemy <- result$currents$enemy_weighted
  fidelity <- result$pairs$fidelity
  reached <- is.finite(result$pairs$resistance)
  at_sink <- function(part) sum_at(part[reached], sinks[reached], n)
  list(node_friend = unname(colSums(friend) - at_sink((1 + fidelity) / 2)) / 2,
       node_enemy = unname(colSums(enemy) - at_sink((1 - fidelity) / 2)) / 2,
       tie_friend = unname(friend) / 4,
       tie_enemy = unname(enemy) / 4)
}
