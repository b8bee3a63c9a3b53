# Components, clustering ratios, strengths and the symmetry of a network.

#' Weakly connected components
#'
#' Nodes joined by a path of ties, whatever their direction, share a
#' component. A tie counts when its strength is positive, whatever the form
#' of the network.
#'
#' @inheritParams voltages
#' @inheritSection voltages Input forms
#' @return A list: `membership`, the component of each node (components are
#'   numbered 1, 2, ... in the order of their lowest node), named by node;
#'   `csize`, the size of each component; `no`, the number of components.
#' @examples
#' el <- data.frame(from = c("a", "b", "d"), to = c("b", "c", "e"))
#' network_components(el)
#' @export
network_components <- function(network, weights = NULL, directed = NULL, vertices = NULL) {
  check_memory(if (is.matrix(network) && !is_edge_list(network)) estimate_dense(network, NULL, 2)
               else 0, "network_components()")
  # Components join nodes whatever the direction: the ties as given serve,
  # none listed both ways.
  tl <- read_tie_list(network, weights, directed = directed, vertices = vertices)
  # The kernel's peak, and the labels, numbers and sizes made of them here.
  if (is.null(tl$matrix))
    check_kernel_memory(paths_memory_impl("components", tl$n, length(tl$from)),
                        "network_components()", 12 * as.double(tl$n))
  labels <- if (tl$n == 0) integer(0) else if (!is.null(tl$matrix))
    network_components_socio_impl(tl$matrix) else {
      network_components_edges_impl(positive_tie_list(tl), tl$n)
    }
  # Labels are each component's lowest node (0-based): numbered in that order.
  lowest <- labels[labels == seq_along(labels) - 1L]
  membership <- match(labels, lowest)
  list(membership = stats::setNames(membership, tl$names),
       csize = tabulate(membership, nbins = length(lowest)),
       no = length(lowest))
}

# The ties of positive strength of a tie list (NaN is refused by the reader).
positive_tie_list <- function(tl) {
  w <- tl$weight
  if (!length(w) || min(w) > 0) return(tl[c("from", "to", "weight")])
  keep <- which(w > 0)
  list(from = tl$from[keep], to = tl$to[keep], weight = w[keep])
}

#' Weighted directed clustering ratios and strengths
#'
#' What the ratios measure: how strongly the routes of two steps through a
#' node are closed by a third tie, the weight of the closing routes relative
#' to the weight of the open ones. They are not clustering coefficients and
#' are not bounded by 1; for the coefficients igraph computes (between 0 and
#' 1) see [clustering_coefficients()].
#'
#' For every node i, the cycle clustering is the weight of the closed
#' three-step cycles through i, sum over k and j of x[i,k] x[k,j] x[j,i],
#' relative to sum over k, j of x[i,k] x[j,i]; the in-clustering is sum over
#' k, j of x[k,j] x[j,i] x[k,i] relative to sum over k, j of x[k,i] x[j,i].
#' A denominator of exactly 0 is taken as 1.
#'
#' Each ratio weighs the three-step routes that close around a node
#' (i -> k -> j -> i for the cycle clustering, k -> j -> i beside k -> i for
#' the in-clustering) against the two-step routes through it, every route
#' counting the product of its tie weights. The denominators sum over every
#' k and j, k = j included, so with 0/1 weights on an undirected network a
#' node of degree d and t triangles has both ratios 2 t / d^2, not the
#' usual 2 t / (d (d - 1)). With weights the ratios are not bounded by 1: a
#' strong closing tie can outweigh the ties it closes (the weighted
#' co-appearance network of Les Miserables gives values up to 11.6).
#'
#' @inheritParams voltages
#' @inheritSection voltages Input forms
#' @param type `"local"` for the ratios of every node; `"global"` for the
#'   ratio of the numerators summed over all nodes to the denominators summed
#'   over all nodes (again with a sum of exactly 0 taken as 1): the weighted
#'   closed three-step routes over the weighted two-step routes of the whole
#'   network, counted with the same k = j terms as the local ratios. It is
#'   not igraph's `transitivity(type = "global")` (with 0/1 weights on an
#'   undirected network it counts 6 t over the sum of squared degrees, not
#'   6 t over the sum of d (d - 1)); that one is
#'   `clustering_coefficients(type = "global")`.
#' @return For `type = "local"`, a data frame with one row per node:
#'   `in_clustering`, `cycle_clustering`, `in_strength` and `out_strength`
#'   (sums of the weights of the node's incoming and outgoing ties, parallel
#'   ties and self-loops included). For `type = "global"`, a named vector of
#'   two values, `in_clustering` and `cycle_clustering`.
#' @examples
#' x <- matrix(c(0, 1, 0,  0, 0, 1,  1, 0, 0), 3, byrow = TRUE)
#' clustering_ratios(x)
#' clustering_ratios(x, type = "global")
#' @export
clustering_ratios <- function(network, weights = NULL, type = c("local", "global"),
                              directed = NULL, vertices = NULL) {
  type <- match.arg(type)
  net <- read_network(network, weights, directed = directed, vertices = vertices)
  socio <- net$form == "sociomatrix"
  edges <- if (!socio) as_edges(net)
  # An edge list runs over its ties alone unless its weights call for the
  # dense sums; the R side then holds only the ties. Asked for the sums over
  # the ties first, the kernel itself refuses the dense sums past the limit.
  ties <- if (socio) nrow(net$ties) else nrow(edges)
  check_kernel_memory(paths_memory_impl("clustering", net$n, ties, dense = socio),
                      "clustering_ratios()", if (socio) dense_bytes(net$n) else 0)
  if (socio) {
    r <- clustering_statistics_socio_impl(as_sociomatrix(net))
    out <- data.frame(in_clustering = r$in_clustering, cycle_clustering = r$cycle_clustering,
                      node_strengths(net))
  } else {
    r <- short_length_statistics_within_impl(edges, net$n, memory_limit_gb() * 1e9)
    if (r$refused) {
      check_kernel_memory(paths_memory_impl("clustering", net$n, ties, dense = TRUE),
                          "clustering_ratios()")
      stop("clustering_ratios() was refused the memory it needs", call. = FALSE)
    }
    out <- data.frame(in_clustering = r$in_clustering, cycle_clustering = r$cycle_clustering,
                      in_strength = r$in_strength, out_strength = r$out_strength)
  }
  if (type == "global") return(global_clustering(net, out))
  if (!is.null(net$names)) rownames(out) <- net$names
  out
}

# The summed numerators over the summed denominators. A node's denominators
# are products of its tie sums (the tie matrix keeps the last of duplicated
# edges); its numerators are its ratios times them, or the ratios
# themselves where a denominator is 0.
global_clustering <- function(net, local) {
  ties <- net$ties
  kept <- !duplicated(tie_keys(ties, net$n), fromLast = TRUE)
  out_sum <- sum_at(ties$weight[kept], ties$from[kept], net$n)
  in_sum <- sum_at(ties$weight[kept], ties$to[kept], net$n)
  global <- function(ratio, den) {
    total <- sum(den)
    sum(ratio * ifelse(den == 0, 1, den)) / if (total == 0) 1 else total
  }
  c(in_clustering = global(local$in_clustering, in_sum^2),
    cycle_clustering = global(local$cycle_clustering, out_sum * in_sum))
}

#' Clustering coefficients of nodes
#'
#' The share of pairs of a node's neighbours that are tied to each other, as
#' igraph's `transitivity()` computes it: ties are taken undirected and
#' self-loops left out. `"local"`: the number of triangles through the node
#' over d (d - 1) / 2 for a node of d neighbours, parallel ties counting
#' once (igraph's `type = "local"`). `"barrat"`: Barrat's weighted
#' coefficient, each triangle weighted by the mean strength of the node's two
#' ties in it, over s (d - 1) / 2 for a node of strength s (igraph's `type =
#' "barrat"` with the tie strengths as its weights); it needs one tie per
#' pair of nodes, so parallel ties, or ties both ways in a directed network,
#' are refused. Both lie between 0 and 1; a node with fewer than two
#' neighbours gets `NaN`, as in igraph.
#'
#' Only ties of positive strength count. The work grows with the sum over
#' nodes of the squared number of neighbours.
#'
#' @inheritParams voltages
#' @inheritSection voltages Input forms
#' @param type `"local"`, `"barrat"` or `"global"`: the network's global
#'   coefficient, three times its triangles over its connected triples (pairs
#'   of ties that share a node), as igraph's `transitivity(type = "global")`
#'   (`NaN` without a triple).
#' @return A numeric vector, one value per node, named by node; for `type =
#'   "global"`, one number.
#' @examples
#' el <- data.frame(from = c(1, 2, 3, 3), to = c(2, 3, 1, 4), weight = c(3, 3, 4, 5))
#' clustering_coefficients(el)
#' clustering_coefficients(el, "barrat")
#' @export
clustering_coefficients <- function(network, type = c("local", "barrat", "global"), weights = NULL,
                                    directed = NULL, vertices = NULL) {
  type <- match.arg(type)
  # The ties as given serve (the kernel takes each tie both ways).
  tl <- read_tie_list(network, weights, directed = directed, vertices = vertices)
  check_kernel_memory(paths_memory_impl("transitivity", tl$n, length(tl$from)),
                      "clustering_coefficients()")
  ties <- positive_tie_list(tl)
  if (type == "barrat") {
    # One tie per pair: a symmetric list holds each pair once each way, so a
    # way listed twice is a parallel tie; any other list (given once, or
    # directed) holds each pair once in either way.
    ordered <- !tl$two_way && tie_list_symmetric(tl)
    twice <- first_parallel_tie_impl(ties$from, ties$to, ties$weight, tl$n, ordered)
    if (twice > 0)
      stop(sprintf(paste("the Barrat coefficient needs one tie per pair of nodes: %s and %s are",
                         "tied more than once (parallel ties or ties both ways)"),
                   node_label_of(tl, ties$from[twice]), node_label_of(tl, ties$to[twice])),
           call. = FALSE)
  }
  if (type == "global") return(global_transitivity_impl(ties$from, ties$to, ties$weight, tl$n))
  value <- local_transitivity_impl(ties$from, ties$to, ties$weight, tl$n, type)
  stats::setNames(value, tl$names)
}

node_label_of <- function(tl, i) if (is.null(tl$names)) i else tl$names[i]

#' Is an edge list symmetric?
#'
#' Pairs every edge, in list order, with the first later edge that runs the
#' other way with an equal weight (one reverse edge may serve several edges);
#' the list is symmetric when no edge is left over. A self-loop needs a
#' second equal self-loop. The pairing stops at the first edge without a
#' partner, so only a count of 0 has a definite meaning. An edge list is read
#' as listed, one way per row: the question is about its listing.
#'
#' @inheritParams voltages
#' @param network any form [voltages()] takes; an edge list is read one way
#'   per row, as listed.
#' @return `TRUE` or `FALSE`, with the attribute `unmatched`: the number of
#'   edges not yet paired when the pairing stopped.
#' @examples
#' is_symmetric_edges(data.frame(from = c(1, 2), to = c(2, 1), weight = c(3, 3)))
#' @export
is_symmetric_edges <- function(network, weights = NULL, vertices = NULL) {
  edges <- as_edges(read_network(network, weights, directed = TRUE, vertices = vertices))
  unmatched <- if (nrow(edges)) sym_test_impl(edges) else 0L
  structure(unmatched == 0L, unmatched = unmatched)
}

#' All unordered pairs of nodes
#'
#' @param n the number of nodes.
#' @return A two-column integer matrix (`source`, `sink`) of all pairs
#'   u < v of the nodes 1..n, in the order (1,2), (1,3), ..., (2,3), ...
#' @examples
#' node_pairs(4)
#' @export
node_pairs <- function(n) {
  if (!is.numeric(n) || length(n) != 1L || is.na(n) || n < 0 || n != round(n))
    stop("n must be one whole number of nodes, at least 0", call. = FALSE)
  if (n * (n - 1) > .Machine$integer.max)
    stop(sprintf("%g nodes have too many pairs for one vector", n), call. = FALSE)
  m <- if (n < 2) matrix(integer(0), ncol = 2) else pair_sequence_straight_impl(n)
  colnames(m) <- c("source", "sink")
  m
}
