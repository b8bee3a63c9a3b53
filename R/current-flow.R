# Current-flow (random-walk) betweenness and closeness of nodes, from the
# all-pairs resistances and tie currents of effective_resistance().

#' Current-flow betweenness of nodes
#'
#' Random-walk betweenness: for every unordered pair (s, t) of other nodes, a
#' unit current enters at s and leaves at t, each tie conducting its
#' strength; a node's throughput is half the sum of the absolute currents on
#' its ties, and its betweenness is its throughput summed over the pairs.
#' This is networkx's `current_flow_betweenness_centrality()` with the tie
#' strengths as its `weight`.
#'
#' The throughputs come from the tie currents that [effective_resistance()]
#' sums over all pairs weighted by resistance: a pair's currents at 1 volt
#' times its resistance are its unit-current flow. A node's own pairs, where
#' it is source or sink, contribute exactly 1/2 each and are taken off.
#'
#' Nodes joined by an infinite tie are one node electrically (see
#' [effective_resistance()]); the current on the infinite tie is not
#' determined, so the betweenness of its ends is `NA`.
#'
#' On a disconnected network, pairs in different components carry no current
#' (networkx refuses such networks; its values on each component, before
#' normalisation, are the ones returned here).
#'
#' @inheritParams voltages
#' @inheritParams geodesic_betweenness
#' @param network an undirected network (a symmetric sociomatrix, an edge list
#'   read undirected, an undirected igraph graph or a symmetric sparse
#'   matrix); see [voltages()] for the forms. On fewer than 3 nodes no
#'   current passes through a node: every betweenness is 0.
#' @param normalized divide by the number of pairs of other nodes,
#'   (n - 1)(n - 2) / 2, so that a node every current passes through scores 1.
#' @return A numeric vector, one value per node, named by node.
#' @examples
#' b <- current_flow_betweenness(friendship$ties)
#' round(sort(b, decreasing = TRUE)[1:5], 3)
#' @export
current_flow_betweenness <- function(network, normalized = TRUE, weights = NULL,
                                     directed = NULL, vertices = NULL, progress = FALSE,
                                     cl = NULL) {
  check_flag(normalized, "normalized")
  p <- undirected_resistances(network, weights, "current_flow_betweenness()", directed,
                              vertices, progress, cl)
  n <- p$net$n
  flow <- p$result$currents$friend_weighted + p$result$currents$enemy_weighted
  incident <- rowSums(abs(flow)) + colSums(abs(flow))
  own_pairs <- rowSums(is.finite(p$resistance)) - 1
  b <- (incident - own_pairs) / 2
  # With fewer than 3 nodes there is no pair of other nodes: 0 throughout.
  if (normalized && n >= 3) b <- b / ((n - 1) * (n - 2) / 2)
  stats::setNames(unname(b), p$net$names)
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
#' @inheritParams current_flow_betweenness
#' @return A numeric vector, one value per node, named by node.
#' @examples
#' round(current_flow_closeness(friendship$ties)[1:5], 4)
#' @export
current_flow_closeness <- function(network, weights = NULL, directed = NULL, vertices = NULL,
                                   progress = FALSE, cl = NULL) {
  p <- undirected_resistances(network, weights, "current_flow_closeness()", directed,
                              vertices, progress, cl)
  r <- p$resistance
  reached <- rowSums(is.finite(r)) - 1
  r[!is.finite(r)] <- 0
  cl <- 1 / rowSums(r)
  cl[reached == 0] <- NaN
  stats::setNames(unname(cl), p$net$names)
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
#'   node) of the `friendly` and `hostile` current through the node; `tie`,
#'   a list of two symmetric n x n matrices, `friendly` and `hostile`, of the
#'   current over each tie.
#' @examples
#' b <- signed_current_flow_betweenness(friendship$ties, signs = friendship$signs)
#' head(b$node)
#' @export
signed_current_flow_betweenness <- function(network, signs = NULL, normalized = TRUE,
                                            weights = NULL, directed = NULL, vertices = NULL) {
  check_flag(normalized, "normalized")
  net <- read_network(network, weights, signs, directed = directed, vertices = vertices)
  w <- as_sociomatrix(net, loops = FALSE)
  if (!exactly_symmetric(w))
    stop("signed_current_flow_betweenness() needs an undirected network, but network is ",
         "directed (its tie strengths are not symmetric)", call. = FALSE)
  at <- which(row(w) != col(w), arr.ind = TRUE)
  r <- effective_resistance(net, pairs = at, progress = FALSE, currents = "matrix")
  flow <- signed_unit_flow(r, at[, 2], net$n)
  n <- net$n
  # Fewer than 3 nodes have no pairs of other nodes to divide by.
  scale <- if (normalized && n >= 3) (n - 1) * (n - 2) / 2 else 1
  labels <- net$names
  named <- function(m) { dimnames(m) <- if (!is.null(labels)) list(labels, labels); m }
  node <- data.frame(friendly = flow$node_friend / scale, hostile = flow$node_enemy / scale,
                     row.names = labels)
  list(node = node, tie = list(friendly = named(flow$tie_friend / scale),
                               hostile = named(flow$tie_enemy / scale)))
}

# From the current sums of every ordered pair (`sinks` their sinks) driven
# by a unit current: per node, the friendly and hostile current arriving at
# it from pairs of other nodes (a sink receives its pair's current split as
# its fidelity says, (1 + f) / 2 friendly, which is taken off; a source
# receives none); per tie, half the current over it either way. All halved
# again, so that each unordered pair counts as the mean of its two
# directions.
signed_unit_flow <- function(result, sinks, n) {
  friend <- result$currents$friend_weighted
  enemy <- result$currents$enemy_weighted
  fidelity <- result$pairs$fidelity
  reached <- is.finite(result$pairs$resistance)
  at_sink <- function(part) sum_at(part[reached], sinks[reached], n)
  list(node_friend = unname(colSums(friend) - at_sink((1 + fidelity) / 2)) / 2,
       node_enemy = unname(colSums(enemy) - at_sink((1 - fidelity) / 2)) / 2,
       tie_friend = unname(friend + t(friend)) / 4,
       tie_enemy = unname(enemy + t(enemy)) / 4)
}
