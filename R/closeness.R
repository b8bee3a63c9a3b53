# Closeness and harmonic centrality from shortest_distances(): a tie of
# strength x is 1/x long.

# The distance matrix a closeness measure reads: rows from the node
# ("out"), towards it ("in"), or over the ties taken as undirected ("all").
# The distances to the other nodes, Inf on the diagonal so that a node does
# not count itself; the mode and the flag checked first.
mode_distances <- function(network, mode, normalized, weights, lengths, directed, vertices,
                           progress, cl) {
  mode <- check_mode(mode)
  check_flag(normalized, "normalized")
  check_memory(estimate_dense(network, vertices, 3), "geodesic_closeness() and harmonic_closeness()")
  net <- read_network(network, weights_or_lengths(weights, lengths), directed = directed,
                      vertices = vertices)
  d <- if (mode == "out") shortest_distances(net, progress = progress, cl = cl)
    else if (mode == "in") t(shortest_distances(net, progress = progress, cl = cl))
    else shortest_distances(undirected_strengths(net), progress = progress, cl = cl)
  diag(d) <- Inf
  d
}

# The sociomatrix of the ties taken both ways; where two ties join the same
# nodes the strongest, i.e. shortest, is kept.
undirected_strengths <- function(net) {
  e <- as_edges(net, keep = "positive")
  e <- e[!is.na(e$weight) & e$weight > 0, ]
  ends <- rbind(cbind(e$from, e$to, e$weight), cbind(e$to, e$from, e$weight))
  ends <- ends[order(ends[, 3]), , drop = FALSE]
  w <- matrix(0, net$n, net$n)
  # Assigned weakest first, so the strongest tie of each pair is written last.
  w[ends[, 1:2, drop = FALSE]] <- ends[, 3]
  if (!is.null(net$names)) dimnames(w) <- list(net$names, net$names)
  w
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
  d <- mode_distances(network, mode, normalized, weights, lengths, directed, vertices, progress,
                      cl)
  reached <- rowSums(is.finite(d))
  d[!is.finite(d)] <- 0
  cl <- 1 / rowSums(d)
  if (normalized) cl <- cl * reached
  cl[reached == 0] <- NaN
  stats::setNames(unname(cl), rownames(d))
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
  d <- mode_distances(network, mode, normalized, weights, lengths, directed, vertices, progress,
                      cl)
  h <- rowSums(1 / d)
  if (normalized) h <- h / (nrow(d) - 1)
  stats::setNames(unname(h), rownames(d))
}
