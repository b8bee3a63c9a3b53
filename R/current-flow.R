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
#' On a disconnected network, pairs in different components carry no current
#' (networkx refuses such networks; its values on each component, before
#' normalisation, are the ones returned here).
#'
#' @inheritParams voltages
#' @inheritParams geodesic_betweenness
#' @param network an undirected network (a symmetric sociomatrix, an edge list
#'   read undirected, an undirected igraph graph or a symmetric sparse
#'   matrix) of at least 3 nodes; see [voltages()] for the forms.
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
  if (normalized) b <- b / ((n - 1) * (n - 2) / 2)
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
