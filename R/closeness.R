# Closeness and harmonic centrality, summed per source by the kernel as
# each search ends: a tie of strength x is 1/x long.

# Both measures of every node for a closeness call: the mode and the flag
# checked first, the network read once, its memory checked.
closeness_values <- function(network, mode, normalized, weights, lengths, directed, vertices,
                             progress, cl) {
  mode <- check_mode(mode)
  check_flag(normalized, "normalized")
  net <- read_path_network(network, weights, lengths, directed, vertices)
  edges <- as_edges(net, keep = "positive")
  check_kernel_memory(paths_memory_impl("closeness", net$n, nrow(edges)),
                      "geodesic_closeness() and harmonic_closeness()")
  r <- closeness_by_sources(edges, net$n, mode, normalized, progress, cl, user_call())
  list(closeness = stats::setNames(r$closeness, net$names),
       harmonic = stats::setNames(r$harmonic, net$names))
}

# igraph's modes; "total" is its other name for "all".
check_mode <- function(mode) {
  modes <- c("out", "in", "all", "total")
  if (identical(mode, modes)) return("out")
  if (!is.character(mode) || length(mode) != 1L || !mode %in% modes)
    stop("mode must be one of \"out\", \"in\", \"all\" or \"total\"", call. = FALSE)
  if (mode == "total") "all" else mode
}

#' Geodesic closeness
#'
#' The reciprocal of the sum of shortest-path distances from a node (a tie
#' of strength x is 1/x long, as in [shortest_distances()]): igraph's
#' `closeness()`, with `lengths =` as its `weights =` (or the strengths'
#' lengths 1/x) and `mode` and `normalized` as there. On a disconnected
#' network, as in igraph, only the nodes the node reaches count: the sum runs
#' over them and normalisation multiplies by their number; a node that
#' reaches no other node gets `NaN`.
#'
#' @inheritParams voltages
#' @inheritParams shortest_distances
#' @inheritSection voltages Input forms
#' @param mode `"out"`: distances from the node; `"in"`: distances to it;
#'   `"all"` (or `"total"`): distances with every tie taken as undirected.
#' @param normalized multiply by the number of nodes reached (n - 1 on a
#'   connected network), giving the reciprocal of the mean distance.
#' @return A numeric vector, one value per node, named by node.
#' @examples
#' round(geodesic_closeness(friendship$ties)[1:5], 4)
#' @export
geodesic_closeness <- function(network, mode = c("out", "in", "all", "total"),
                               normalized = FALSE, lengths = NULL, weights = NULL,
                               directed = NULL, vertices = NULL, progress = FALSE,
                               cl = NULL) {
  closeness_values(network, mode, normalized, weights, lengths, directed, vertices, progress,
                   cl)$closeness
}

#' Harmonic closeness
#'
#' The sum of the reciprocal shortest-path distances from a node to the
#' others (a tie of strength x is 1/x long, as in [shortest_distances()]);
#' unreachable nodes add 0. igraph's `harmonic_centrality()`, with `lengths
#' =` as its `weights =` (or the strengths' lengths 1/x).
#'
#' @inheritParams geodesic_closeness
#' @param normalized divide by n - 1, giving the mean reciprocal distance.
#' @return A numeric vector, one value per node, named by node.
#' @examples
#' round(harmonic_closeness(friendship$ties)[1:5], 4)
#' @export
harmonic_closeness <- function(network, mode = c("out", "in", "all", "total"),
                               normalized = FALSE, lengths = NULL, weights = NULL,
                               directed = NULL, vertices = NULL, progress = FALSE,
                               cl = NULL) {
  closeness_values(network, mode, normalized, weights, lengths, directed, vertices, progress,
                   cl)$harmonic
}
