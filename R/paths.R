# Shortest paths and geodesic betweenness. A tie of strength x has length
# 1/x; ties of strength 0 or less are no ties.

#' Shortest-path distances
#'
#' Lengths of the shortest directed paths, a tie of strength x being 1/x
#' long (ties of strength 0 or less, or NaN, are left out; an infinitely
#' strong tie has length 0). With `from` and `to`, as igraph's `distances()`
#' takes `v` and `to`.
#'
#' @inheritParams voltages
#' @inheritSection voltages Input forms
#' @inheritParams geodesic_betweenness
#' @param from,to the nodes to measure from and to (numbers or names); all
#'   by default.
#' @param lengths tie lengths in place of `weights`, one per edge of an
#'   edge list or graph (as igraph's `weights =`): a tie of length x has
#'   strength 1/x. Give one or the other.
#' @param tolerance accepted for the same calls as [geodesic_betweenness()];
#'   distances are the same under both rules (`"relative"`, `"total"`), which
#'   differ only in which routes count as equally short.
#' @return A matrix with a row per node of `from` and a column per node of
#'   `to`: entry `[s, v]` is the distance from s to v, `Inf` where v cannot
#'   be reached. Named by node.
#' @examples
#' el <- data.frame(from = c("a", "b", "a"), to = c("b", "c", "c"), weight = c(1, 1, 0.25))
#' shortest_distances(el)
#' shortest_distances(el, from = "a", to = c("b", "c"), lengths = c(1, 1, 4))
#' @export
shortest_distances <- function(network, from = NULL, to = NULL, weights = NULL,
                               directed = NULL, vertices = NULL,
                               tolerance = c("relative", "total"), lengths = NULL,
                               progress = FALSE, cl = NULL) {
  match.arg(tolerance)
  check_memory(estimate_by_source(network, from, vertices, 3), "shortest_distances()",
               estimate_scratch("distances", network, vertices, directed))
  net <- read_network(network, weights_or_lengths(weights, lengths), directed = directed,
                      vertices = vertices)
  n <- net$n
  edges <- as_edges(net, keep = "positive")
  rows <- if (is.null(from)) seq_len(n) else resolve_nodes(from, n, net$names, "from")
  d <- distance_rows(edges, n, rows, progress, cl, user_call())
  cols <- if (is.null(to)) seq_len(n) else resolve_nodes(to, n, net$names, "to")
  d <- d[, cols, drop = FALSE]
  d[d == .Machine$double.xmax] <- Inf
  dimnames(d) <- if (!is.null(net$names)) list(net$names[rows], net$names[cols])
  d
}

# Tie strengths from `weights`, or from `lengths` (a tie of length x has
# strength 1/x, length 0 an infinite one).
weights_or_lengths <- function(weights, lengths) {
  if (is.null(lengths)) return(weights)
  if (!is.null(weights))
    stop("give weights (tie strengths) or lengths, not both", call. = FALSE)
  if (!is.numeric(lengths) && !is.logical(lengths))
    stop("lengths must be numeric", call. = FALSE)
  bad <- which(is.na(lengths))
  if (length(bad)) stop(sprintf("lengths contain NA (edge %d)", bad[1]), call. = FALSE)
  bad <- which(lengths < 0)
  if (length(bad))
    stop(sprintf("lengths must not be negative: edge %d has length %s", bad[1],
                 format(lengths[bad[1]])), call. = FALSE)
  1 / as.double(lengths)
}

#' Geodesic betweenness of nodes and ties
#'
#' The shortest paths between two nodes share one unit of traffic equally
#' (or, with `weighting = "inverse distance"`, 1 / d(s, t)); a node's
#' betweenness is the traffic passing through it, a tie's the traffic it
#' carries.
#'
#' By default the values are igraph's: on an undirected network each
#' unordered pair of nodes counts once, on a directed one each ordered pair,
#' so node values equal `igraph::betweenness()` and tie values
#' `igraph::edge_betweenness()`. Tie weights are strengths, a tie of strength
#' x being 1/x long: on a weighted graph the values are igraph's with
#' `weights = 1 / E(g)$weight`, and `lengths = E(g)$weight` gives igraph's
#' default reading of the weights as lengths. `pairs = "ordered"` gives the
#' values of earlier versions: every ordered pair counts (twice igraph's node
#' values on an undirected network), and tie values are shares of the
#' traffic of all pairs, listed once per direction.
#'
#' @inheritParams voltages
#' @inheritParams shortest_distances
#' @inheritSection voltages Input forms
#' @param normalized divide node values as `igraph::betweenness(normalized =
#'   TRUE)` does, by the number of pairs of other nodes ((n - 1)(n - 2) / 2
#'   undirected, (n - 1)(n - 2) directed; `NaN` below 3 nodes), and tie
#'   values by the number of pairs of all nodes (n (n - 1) / 2, or n (n - 1)),
#'   giving the share of all pairs' traffic a tie carries.
#' @param weighting `"none"`: every pair counts 1; `"inverse distance"`:
#'   each pair counts in inverse proportion to its distance.
#' @param pairs `"direction"`: pairs ordered as the network is directed
#'   (igraph's values); `"ordered"`: every ordered pair, tie values
#'   normalised by the traffic of all pairs, one per direction (the values of
#'   earlier versions; `normalized` does not apply).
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
#' @return A list: `node`, the node values, named by node; `edge`, the ties
#'   (`from`, `to`, `weight`) with their `betweenness`, one row per tie in the
#'   order the network fixes (edge list rows, `E(g)`, the non-zero entries of
#'   a sociomatrix column by column, of its upper triangle when it is
#'   symmetric); `tie`, an n x n matrix of the tie values (parallel ties
#'   summed; symmetric on an undirected network). With `pairs = "ordered"`,
#'   `edge` lists a two-way tie once per direction.
#' @examples
#' w <- matrix(0, 4, 4)
#' w[cbind(1:3, 2:4)] <- 1
#' w <- w + t(w)
#' geodesic_betweenness(w)$node
#' geodesic_betweenness(w, normalized = TRUE)$edge
#' @export
geodesic_betweenness <- function(network, directed = NULL, normalized = FALSE, lengths = NULL,
                                 weights = NULL, weighting = c("none", "inverse distance"),
                                 pairs = c("direction", "ordered"), vertices = NULL,
                                 tolerance = c("relative", "total"),
                                 progress = FALSE, cl = NULL) {
  weighting <- match.arg(weighting)
  tolerance <- match.arg(tolerance)
  pairs <- match.arg(pairs)
  check_flag(normalized, "normalized")
  if (pairs == "ordered" && normalized)
    stop("normalized = TRUE applies to pairs = \"direction\": ordered-pair tie values are ",
         "already shares of all traffic", call. = FALSE)
  k <- if (weighting == "none") 0L else 1L
  check_memory(estimate_dense(network, vertices, 4), "geodesic_betweenness()",
               estimate_scratch("betweenness", network, vertices, directed))
  net <- read_network(network, weights_or_lengths(weights, lengths), directed = directed,
                      vertices = vertices)
  if (pairs == "ordered") return(ordered_pair_betweenness(net, k, tolerance, progress, cl))
  edges <- as_edges(net)
  r <- if (net$n > 0)
    geodesic_sums_by_sources(net, edges, k, tolerance, progress, cl, user_call(), socio = FALSE)
    else list(node = double(0), edge = double(nrow(edges)))
  traffic <- if (k == 0L) net$n * (net$n - 1) else pair_weights_total(edges, net$n)
  raw <- if (traffic > 0) r$edge * traffic else double(nrow(edges))
  betweenness_by_pairs(net, edges, r$node, raw, normalized)
}

# The kernel's sums, taken over ordered pairs (`node`; `edge` per listed
# direction, both raw), as the default results: halved on an undirected
# network, each tie's two directions summed, and normalised on request.
betweenness_by_pairs <- function(net, edges, node, edge, normalized) {
  n <- net$n
  directed <- net$directed || net$one_way
  given <- if (directed) list(row = seq_along(edge), partner = seq_along(edge))
    else given_ties(net)
  per_pair <- if (directed) 1 else 1 / 2
  tie_values <- (edge[given$row] + if (directed) 0 else edge[given$partner]) * per_pair
  loop <- given$partner == given$row & !directed
  tie_values[loop] <- edge[given$row][loop]
  node <- node * per_pair
  if (normalized) {
    node <- node / ((n - 1) * (n - 2) * per_pair)
    tie_values <- tie_values / (n * (n - 1) * per_pair)
  }
  ties <- edges[given$row, ]
  both <- if (directed) ties else rbind(ties, reversed_ties(ties))
  tie <- as_sociomatrix(new_network(n, NULL, both$from, both$to,
                                    c(tie_values, if (!directed) tie_values[!loop]), 1,
                                    "edges"))
  if (!is.null(net$names)) dimnames(tie) <- list(net$names, net$names)
  list(node = stats::setNames(node, net$names), tie = tie,
       edge = data.frame(from = node_labels(net, ties$from), to = node_labels(net, ties$to),
                         weight = ties$weight, betweenness = tie_values,
                         stringsAsFactors = FALSE))
}

# The summed weights 1 / d(s, t) of all ordered pairs, by which the kernel
# normalises its tie sums under inverse-distance weighting (an unreachable
# pair is at the largest double, weighing next to nothing, as there).
pair_weights_total <- function(edges, n) {
  if (n < 2) return(0)
  d <- dijkstra_all_impl(edges[!is.na(edges$weight) & edges$weight > 0, ], n)
  sum(1 / d[row(d) != col(d)])
}

# Every ordered pair: node values raw, tie values shares of the traffic of
# all pairs, one per direction (the results of earlier versions).
ordered_pair_betweenness <- function(net, k, tolerance, progress, cl) {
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
  check_memory(estimate_recourse(network, source, target, vertices, directed),
               "recourse_betweenness()",
               if (is.null(source)) estimate_scratch("recourse", network, vertices, directed) else 0)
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
    dimnames(r$table) <- list(NULL, net$names)
    return(r$table)
  }
  values <- if (is.null(source)) {
    recourse_sums_by_sources(edges, n, if (weighting == "none") 0L else 1L, penalty,
                             tolerance, progress, cl, user_call())
  } else {
    recourse_betweenness_single_sd_impl(edges, n, one(source, "source"), one(target, "target"),
                                        penalty, tolerance)$recourse
  }
  data.frame(from = node_labels(net, edges$from), to = node_labels(net, edges$to),
             weight = edges$weight, recourse = values,
             stringsAsFactors = FALSE)
}

