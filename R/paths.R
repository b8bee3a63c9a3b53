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
  net <- read_path_network(network, weights, lengths, directed, vertices)
  n <- net$n
  edges <- as_edges(net, keep = "positive")
  rows <- if (is.null(from)) seq_len(n) else resolve_nodes(from, n, net$names, "from")
  cols <- if (is.null(to)) seq_len(n) else resolve_nodes(to, n, net$names, "to")
  check_kernel_memory(paths_memory_impl("distances", n, nrow(edges), length(rows), length(cols)),
                      "shortest_distances()")
  d <- distance_matrix(edges, n, rows, cols, progress, cl, user_call())
  if (!is.null(net$names)) dimnames(d) <- list(net$names[rows], net$names[cols])
  d
}

# The network of a path function, its strengths from `weights` or from
# `lengths`; a `lengths` vector of the wrong length is named as such.
read_path_network <- function(network, weights, lengths, directed, vertices) {
  w <- weights_or_lengths(weights, lengths)
  if (is.null(lengths)) return(read_network(network, w, directed = directed, vertices = vertices))
  tryCatch(read_network(network, w, directed = directed, vertices = vertices),
           error = function(e) {
             msg <- conditionMessage(e)
             if (startsWith(msg, "weights must have one value per edge"))
               stop(sub("^weights", "lengths", msg), call. = FALSE)
             stop(e)
           })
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
#' @param tie_matrix `TRUE` adds `tie`, the tie values as an n x n matrix
#'   (8 n^2 bytes: 20 GB at 50,000 nodes); by default the values come one
#'   row per tie only, in memory that grows with the nodes and ties.
#' @return A list: `node`, the node values, named by node; `edge`, the ties
#'   (`from`, `to`, `weight`) with their `betweenness`, one row per tie in the
#'   order the network fixes (edge list rows, `E(g)`, the non-zero entries of
#'   a sociomatrix column by column, of its upper triangle when it is
#'   symmetric), as igraph's `edge_betweenness()` gives one value per edge;
#'   with `tie_matrix = TRUE` also `tie`, an n x n matrix of the tie values
#'   (parallel ties summed; symmetric on an undirected network). With `pairs
#'   = "ordered"`, `edge` lists a two-way tie once per direction.
#'
#'   The sums run from every source in turn over the ties (O(n + ties)
#'   memory per thread, time about n x ties log n), on the threads of
#'   [set_tarnwick_threads()].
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
                                 tolerance = c("relative", "total"), tie_matrix = FALSE,
                                 progress = FALSE, cl = NULL) {
  weighting <- match.arg(weighting)
  tolerance <- match.arg(tolerance)
  pairs <- match.arg(pairs)
  check_flag(normalized, "normalized")
  if (pairs == "ordered" && normalized)
    stop("normalized = TRUE applies to pairs = \"direction\": ordered-pair tie values are ",
         "already shares of all traffic", call. = FALSE)
  check_flag(tie_matrix, "tie_matrix")
  k <- if (weighting == "none") 0L else 1L
  net <- read_path_network(network, weights, lengths, directed, vertices)
  edges <- as_edges(net)
  n <- net$n
  socio <- pairs == "ordered" && net$form == "sociomatrix"
  check_kernel_memory(paths_memory_impl("betweenness", n, if (socio) as.double(n)^2 else
                                          nrow(edges), dense = socio),
                      "geodesic_betweenness()", if (tie_matrix) dense_bytes(n, 3) else 0)
  sums <- geodesic_sums_by_sources(net, edges, k, tolerance, progress, cl, user_call(), socio)
  if (pairs == "ordered") return(ordered_pair_betweenness(net, edges, sums, tie_matrix))
  betweenness_by_pairs(net, edges, sums$node, sums$ties, normalized, tie_matrix)
}

# The kernel's raw sums, taken over ordered pairs (`node`; `edge` per listed
# direction), as the default results: halved on an undirected network, each
# tie's two directions summed, and normalised on request; the n x n tie
# matrix only when asked for.
betweenness_by_pairs <- function(net, edges, node, edge, normalized, tie_matrix) {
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
  out <- list(node = stats::setNames(node, net$names),
              edge = data.frame(from = node_labels(net, ties$from), to = node_labels(net, ties$to),
                                weight = ties$weight, betweenness = tie_values,
                                stringsAsFactors = FALSE))
  if (tie_matrix) {
    both <- if (directed) ties else rbind(ties, reversed_ties(ties))
    out$tie <- tie_value_matrix(net, both$from, both$to,
                                c(tie_values, if (!directed) tie_values[!loop]))
  }
  out
}

# The n x n matrix of tie values (parallel ties summed), named by node.
tie_value_matrix <- function(net, from, to, values) {
  tie <- as_sociomatrix(new_network(net$n, NULL, from, to, values, 1, "edges"))
  if (!is.null(net$names)) dimnames(tie) <- list(net$names, net$names)
  tie
}

# Every ordered pair: node values raw, tie values shares of the traffic of
# all pairs (the raw sums over the normaliser the kernel summed), one per
# direction (the results of earlier versions).
ordered_pair_betweenness <- function(net, edges, sums, tie_matrix) {
  n <- net$n
  shares <- sums$ties / sums$normaliser
  per_edge <- if (net$form == "sociomatrix") shares[(edges$to - 1) * n + edges$from] else shares
  out <- list(node = stats::setNames(sums$node, net$names),
              edge = data.frame(from = node_labels(net, edges$from), to = node_labels(net, edges$to),
                                weight = edges$weight, betweenness = per_edge,
                                stringsAsFactors = FALSE))
  if (tie_matrix) {
    out$tie <- if (net$form == "sociomatrix") matrix(shares, n, n) else
      tie_value_matrix(net, edges$from, edges$to, per_edge)
    if (!is.null(net$names)) dimnames(out$tie) <- list(net$names, net$names)
  }
  out
}

#' Recourse betweenness of ties
#'
#' How much a traveller loses when a tie on a shortest route turns out to
#' be `penalty` longer than expected and the route must be re-planned from
#' the tie's near end: for each pair (s, t) and each tie on a shortest s-t
#' path, the extra length of the detour, weighted by the share of shortest
#' paths that use the tie. `penalty = Inf` removes the tie.
#'
#' Values come one row per tie, as [geodesic_betweenness()]`$edge` lists
#' them (an undirected tie once, its two directions together), and are raw
#' sums by default as there: over all pairs, each unordered pair of an
#' undirected network counts once (the mean of its two directions), each
#' ordered pair of a directed one. `normalized = TRUE` divides by the number
#' of pairs of all nodes (n (n - 1) / 2 undirected, n (n - 1) directed), as
#' `geodesic_betweenness(normalized = TRUE)` divides its tie values.
#'
#' @inheritParams voltages
#' @inheritSection voltages Input forms
#' @param source,target a node each (number or name), or `NULL`. Both
#'   given: the values of the one pair (from `source` to `target`; two
#'   different nodes); only `source`: one column per destination; neither:
#'   the values summed over all pairs.
#' @inheritParams geodesic_betweenness
#' @param penalty the length added to one tie at a time, at least 0.
#' @param weighting as for [geodesic_betweenness()], for the all-pairs sum.
#' @param tolerance as for [geodesic_betweenness()]. Under `"relative"` a
#'   tie of length 0 is met at its tail; under `"total"` at its head.
#' @param normalized divide the all-pairs sums by the number of pairs (see
#'   above); it applies to the all-pairs sums only.
#' @return The ties (`from`, `to`, `weight`) with their `recourse` values;
#'   with only `source` given, a matrix with a row per tie (in the same
#'   order) and a column per destination instead. Where no detour exists
#'   (the tie removed, or the destination unreachable from the near end once
#'   it is penalised) the value is `Inf`, and so is an all-pairs sum that
#'   includes such a pair.
#' @examples
#' el <- data.frame(from = c(1, 2, 1), to = c(2, 3, 3), weight = c(1, 1, 0.5))
#' recourse_betweenness(el, source = 1, target = 3, penalty = 1)
#' recourse_betweenness(el, penalty = 1, normalized = TRUE)
#' @export
recourse_betweenness <- function(network, source = NULL, target = NULL, penalty = Inf,
                                 weighting = c("none", "inverse distance"), weights = NULL,
                                 directed = NULL, vertices = NULL,
                                 tolerance = c("relative", "total"), normalized = FALSE,
                                 progress = FALSE, cl = NULL) {
  weighting <- match.arg(weighting)
  tolerance <- match.arg(tolerance)
  check_flag(normalized, "normalized")
  if (!is.numeric(penalty) || length(penalty) != 1L || is.na(penalty) || penalty < 0)
    stop("penalty must be one number, at least 0", call. = FALSE)
  if (!is.null(target) && is.null(source))
    stop("a target needs a source", call. = FALSE)
  if (normalized && !is.null(source))
    stop("normalized = TRUE applies to the sums over all pairs, without source or target",
         call. = FALSE)
  net <- read_network(network, weights, directed = directed, vertices = vertices)
  edges <- as_edges(net, keep = "positive")
  n <- net$n
  one <- function(x, what) {
    if (length(x) != 1L) stop(sprintf("%s must be one node", what), call. = FALSE)
    resolve_nodes(x, n, net$names, what)
  }
  s <- if (!is.null(source)) one(source, "source")
  t <- if (!is.null(target)) one(target, "target")
  if (!is.null(t) && s == t)
    stop(sprintf("source and target are the same node (%s): a pair needs two nodes",
                 node_labels(net, s)), call. = FALSE)
  rows <- if (is.null(s)) n else 1
  check_kernel_memory(paths_memory_impl("recourse", n, nrow(edges), rows,
                                        if (is.null(t)) 0 else 1),
                      "recourse_betweenness()")
  directed <- net$directed || net$one_way
  given <- if (directed) list(row = seq_len(nrow(edges)), partner = seq_len(nrow(edges)))
    else given_ties(net, "positive")
  loop <- given$row == given$partner
  # A tie's value: its direction's, plus the other direction's where it has one.
  per_tie <- function(v) {
    v <- as.matrix(v)
    out <- v[given$row, , drop = FALSE]
    out[!loop, ] <- out[!loop, , drop = FALSE] + v[given$partner[!loop], , drop = FALSE]
    out
  }
  if (!is.null(s) && is.null(t)) {
    r <- recourse_betweenness_one_source_impl(edges, n, s, penalty, tolerance)
    table <- per_tie(r$table)
    dimnames(table) <- list(NULL, net$names)
    return(table)
  }
  values <- if (is.null(s)) {
    sums <- recourse_sums_by_sources(edges, n, if (weighting == "none") 0L else 1L, penalty,
                                     tolerance, progress, cl, user_call())
    per_pair <- if (directed) 1 else 1 / 2
    v <- per_tie(sums) * per_pair
    if (normalized) v / (n * (n - 1) * per_pair) else v
  } else {
    per_tie(recourse_betweenness_single_sd_impl(edges, n, s, t, penalty, tolerance)$recourse)
  }
  ties <- edges[given$row, ]
  data.frame(from = node_labels(net, ties$from), to = node_labels(net, ties$to),
             weight = ties$weight, recourse = as.vector(values),
             stringsAsFactors = FALSE)
}
