# Shortest paths and geodesic betweenness. A tie of strength x has length
# 1/x; ties of strength 0 or less are no ties.

#' Shortest-path distances
#'
#' Lengths of the shortest directed paths, a tie of strength x being 1/x
#' long (ties of strength 0 or less, or NaN, are left out; an infinitely
#' strong tie has length 0).
#'
#' @inheritParams voltages
#' @inheritSection voltages Input forms
#' @inheritParams geodesic_betweenness
#' @param from the nodes to measure from (numbers or names); all by default.
#' @param tolerance accepted for the same calls as [geodesic_betweenness()];
#'   distances are the same under both rules (`"relative"`, `"total"`), which
#'   differ only in which routes count as equally short.
#' @return A matrix with a row per node of `from` and a column per node:
#'   entry `[s, v]` is the distance from s to v, `Inf` where v cannot be
#'   reached. Named by node.
#' @examples
#' el <- data.frame(from = c("a", "b", "a"), to = c("b", "c", "c"), weight = c(1, 1, 0.25))
#' shortest_distances(el)
#' @export
shortest_distances <- function(network, from = NULL, weights = NULL, directed = NULL,
                               vertices = NULL, tolerance = c("relative", "total"),
                               progress = FALSE, cl = NULL) {
  match.arg(tolerance)
  net <- read_network(network, weights, directed = directed, vertices = vertices)
  n <- net$n
  edges <- as_edges(net, keep = "positive")
  rows <- if (is.null(from)) seq_len(n) else resolve_nodes(from, n, net$names, "from")
  d <- distance_rows(edges, n, rows, progress, cl, user_call())
  d[d == .Machine$double.xmax] <- Inf
  dimnames(d) <- if (!is.null(net$names)) list(net$names[rows], net$names)
  d
}

#' Geodesic betweenness of nodes and ties
#'
#' For every ordered pair of nodes (s, t), the shortest s-t paths share one
#' unit of traffic equally (or, with `weighting = "inverse distance"`, 1 / d(s,
#' t)); a node's betweenness is the traffic passing through it, a tie's the
#' share of all traffic it carries.
#'
#' @inheritParams voltages
#' @inheritSection voltages Input forms
#' @param weighting `"none"`: every pair counts 1; `"inverse distance"`:
#'   each pair counts in inverse proportion to its distance.
#' @param tolerance how path lengths are compared. `"relative"` (the
#'   default): two lengths count as equal when they differ by at most 1e-10
#'   of the longer, so results do not change when every strength is
#'   multiplied by a constant. Among routes of equal length only those over
#'   the fewest infinitely strong ties (length 0, or too short to lengthen a
#'   route in double precision) count, as happens for very strong ties whose
#'   strength grows without bound; so results do not depend on how nodes are
#'   numbered. `"total"`: lengths within 1 / (sum of
#'   all tie lengths) count as equal, the rule of earlier versions, kept to
#'   reproduce their results; it changes with the unit of the strengths.
#' @param progress `TRUE` shows progress per chunk of sources (through
#'   progressr, see [tarnwick-parallel]); `FALSE` (the default) leaves it to
#'   progressr's handlers, if enabled.
#' @param cl a cluster from [parallel::makeCluster()] to run the chunks on;
#'   `NULL` runs them where `future::plan()` says (this process by default).
#' @return A list: `node`, the raw betweenness sums, named by node; `tie`, an
#'   n x n matrix of tie betweenness normalised by the total traffic
#'   (parallel ties summed); `edge`, the edges (`from`, `to`, `weight`) with
#'   their normalised `betweenness` (a two-way tie appears once per
#'   direction; for a sociomatrix, its non-zero entries column by column).
#' @examples
#' w <- matrix(0, 4, 4)
#' w[cbind(1:3, 2:4)] <- 1
#' w <- w + t(w)
#' geodesic_betweenness(w)$node
#' @export
geodesic_betweenness <- function(network, weighting = c("none", "inverse distance"),
                                 weights = NULL, directed = NULL, vertices = NULL,
                                 tolerance = c("relative", "total"), progress = FALSE,
                                 cl = NULL) {
  weighting <- match.arg(weighting)
  tolerance <- match.arg(tolerance)
  k <- if (weighting == "none") 0L else 1L
  net <- read_network(network, weights, directed = directed, vertices = vertices)
  n <- net$n
  edges <- as_edges(net)
  if (net$form == "sociomatrix") {
    r <- geodesic_sums_by_sources(net, edges, k, tolerance, progress, cl, user_call())
    tie <- r$tie
    per_edge <- tie[cbind(edges$from, edges$to)]
  } else {
    r <- geodesic_sums_by_sources(net, edges, k, tolerance, progress, cl, user_call())
    per_edge <- r$edge
    tie <- as_sociomatrix(new_network(n, NULL, edges$from, edges$to, per_edge, 1, "edges"))
  }
  if (!is.null(net$names)) dimnames(tie) <- list(net$names, net$names)
  list(node = stats::setNames(r$node, net$names), tie = tie,
       edge = data.frame(from = node_labels(net, edges$from), to = node_labels(net, edges$to),
                         weight = edges$weight, betweenness = per_edge,
                         stringsAsFactors = FALSE))
}

#' Recourse betweenness of edges
#'
#' How much a traveller loses when an edge on a shortest route turns out to
#' be `penalty` longer than expected and the route must be re-planned from
#' the edge's near end: for each pair (s, t) and each edge on a shortest s-t
#' path, the extra length of the detour, weighted by the share of shortest
#' paths that use the edge. `penalty = Inf` removes the edge.
#'
#' @inheritParams voltages
#' @inheritSection voltages Input forms
#' @param source,target a node each (number or name), or `NULL`. Both
#'   given: the values of the one pair; only `source`: one column per
#'   destination; neither: the values summed over all pairs and normalised
#'   as geodesic betweenness is.
#' @inheritParams geodesic_betweenness
#' @param penalty the length added to one edge at a time, at least 0.
#' @param weighting as for [geodesic_betweenness()], for the all-pairs sum.
#' @param tolerance as for [geodesic_betweenness()]. Under `"relative"` an
#'   edge of length 0 is met at its tail; under `"total"` at its head.
#' @return The edges (`from`, `to`, `weight`) with their `recourse` values;
#'   with only `source` given, a matrix with a row per edge and a column per
#'   destination instead. Where no detour exists (the edge removed, or the
#'   destination unreachable from the near end once it is penalised) the
#'   value is `Inf`, and so is an all-pairs sum that includes such a pair.
#' @examples
#' el <- data.frame(from = c(1, 2, 1), to = c(2, 3, 3), weight = c(1, 1, 0.5))
#' recourse_betweenness(el, source = 1, target = 3, penalty = 1)
#' @export
recourse_betweenness <- function(network, source = NULL, target = NULL, penalty = Inf,
                                 weighting = c("none", "inverse distance"), weights = NULL,
                                 directed = NULL, vertices = NULL,
                                 tolerance = c("relative", "total"), progress = FALSE,
                                 cl = NULL) {
  weighting <- match.arg(weighting)
  tolerance <- match.arg(tolerance)
  if (!is.numeric(penalty) || length(penalty) != 1L || is.na(penalty) || penalty < 0)
    stop("penalty must be one number, at least 0", call. = FALSE)
  net <- read_network(network, weights, directed = directed, vertices = vertices)
  edges <- as_edges(net, keep = "positive")
  n <- net$n
  one <- function(x, what) {
    if (length(x) != 1L) stop(sprintf("%s must be one node", what), call. = FALSE)
    resolve_nodes(x, n, net$names, what)
  }
  if (!is.null(target) && is.null(source))
    stop("a target needs a source", call. = FALSE)
  if (!is.null(source) && is.null(target)) {
    r <- recourse_betweenness_one_source_impl(edges, n, one(source, "source"), penalty,
                                              tolerance)
    table <- no_detour_as_inf(r$table, edges, penalty)
    dimnames(table) <- list(NULL, net$names)
    return(table)
  }
  values <- if (is.null(source)) {
    recourse_sums_by_sources(edges, n, if (weighting == "none") 0L else 1L, penalty,
                             tolerance, progress, cl, user_call())
  } else {
    recourse_betweenness_single_sd_impl(edges, n, one(source, "source"), one(target, "target"),
                                        penalty, tolerance)$recourse
  }
  data.frame(from = node_labels(net, edges$from), to = node_labels(net, edges$to),
             weight = edges$weight, recourse = no_detour_as_inf(values, edges, penalty),
             stringsAsFactors = FALSE)
}

# The compiled routines mark a destination their detour search cannot reach
# with the largest double, so a missing detour comes back as that double
# times the edge's share of the paths (its half for a share of 1/2, and so
# on). A real detour is no longer than all tie lengths plus the penalty, and
# every value (the all-pairs sums being weighted means of pair values) is at
# most that; anything beyond twice the bound is a missing detour and
# becomes Inf. With a penalty near the largest double the two cannot be
# told apart and the values are left as they are.
no_detour_as_inf <- function(values, edges, penalty) {
  lengths <- 1 / edges$weight
  bound <- 2 * (sum(lengths[is.finite(lengths)]) + if (is.finite(penalty)) penalty else 0)
  if (is.finite(bound)) values[!is.na(values) & values > bound] <- Inf
  values
}
