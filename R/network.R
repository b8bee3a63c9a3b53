# The network object: every input form (sociomatrix, edge list, igraph graph,
# sparse Matrix) is read into one `tarnwick_network`, and the routines take
# their pieces from it through the converters below.
#
# Fields:
#   n, names  the nodes: their number and their names (NULL when unnamed).
#   ties      data.frame(from, to, weight, sign), 1-based. A sociomatrix
#             lists every entry but +0, column by column (NaN and -0 kept, so
#             that as_sociomatrix() gives the matrix back exactly); an
#             undirected graph lists each tie in both directions.
#   form      "sociomatrix" (a dense matrix was given) or "edges" (anything
#             else); routines with a sociomatrix and an edge-list entry point
#             take the one of the form the network came in.
#   signs     a sign matrix given beside the network, which then decides every
#             sign; checked by as_sign_matrix(), where it is used. NULL: the
#             ties' own signs, 1 where there is no tie.

new_network <- function(n, names, from, to, weight, sign, form, signs = NULL) {
  m <- length(from)
  net <- structure(list(n = as.integer(n), names = names,
                        ties = data.frame(from = from, to = to, weight = weight,
                                          sign = if (length(sign) == 1L) rep(sign, m) else sign),
                        form = form, signs = signs),
                   class = "tarnwick_network")
  validate_network(net)
}

validate_network <- function(net) {
  n <- net$n
  ties <- net$ties
  stopifnot(
    inherits(net, "tarnwick_network"),
    is.integer(n), length(n) == 1L, !is.na(n), n >= 0L,
    is.null(net$names) || (is.atomic(net$names) && length(net$names) == n),
    identical(names(ties), c("from", "to", "weight", "sign")),
    is.numeric(ties$from), is.numeric(ties$to), !anyNA(ties$from), !anyNA(ties$to),
    all(ties$from >= 1 & ties$from <= n), all(ties$to >= 1 & ties$to <= n),
    is.double(ties$weight), is.double(ties$sign),
    net$form %in% c("sociomatrix", "edges"))
  net
}

#' Reads a network in any accepted form into a `tarnwick_network`.
#'
#' @param weights tie strengths of an edge list or graph, one per edge.
#' @param signs a sign matrix, or (edge list or graph) one sign per edge.
#' @noRd
read_network <- function(network, weights = NULL, signs = NULL) {
  if (inherits(network, "igraph")) return(read_igraph(network, weights, signs))
  if (inherits(network, "sparseMatrix")) return(read_sparse(network, signs))
  if (is.matrix(network) && !is_edge_list(network)) return(read_sociomatrix(network, signs))
  if (is_edge_list(network)) return(read_edge_list(network, weights, signs))
  stop("network must be a numeric sociomatrix, an edge list (two-column matrix or data frame), ",
       "an igraph graph or a sparse Matrix", call. = FALSE)
}

# A data frame, or a matrix that is not a square numeric one, of two or three
# columns (tail, head, weight). A square numeric matrix is a sociomatrix.
is_edge_list <- function(x) {
  (is.data.frame(x) || (is.matrix(x) && !(is.numeric(x) && nrow(x) == ncol(x)))) &&
    ncol(x) %in% c(2L, 3L)
}

read_sociomatrix <- function(x, signs) {
  check_numeric_matrix(x, "the sociomatrix")
  n <- nrow(x)
  at <- which(is.na(x) | x != 0 | 1 / x < 0)
  new_network(n, node_names_of(x), from = (at - 1L) %% n + 1L, to = (at - 1L) %/% n + 1L,
              weight = as.double(x[at]), sign = 1, form = "sociomatrix", signs = signs)
}

check_numeric_matrix <- function(x, what) {
  if (!is.numeric(x) && !is.logical(x))
    stop(sprintf("%s must be numeric, not %s", what, typeof(x)), call. = FALSE)
  if (nrow(x) != ncol(x))
    stop(sprintf("%s must be square: it has %d rows and %d columns", what, nrow(x), ncol(x)),
         call. = FALSE)
  bad <- which(is.na(x) & !is.nan(x), arr.ind = TRUE)
  if (length(bad))
    stop(sprintf("%s contains NA at row %d, column %d", what, bad[1, 1], bad[1, 2]), call. = FALSE)
  if (!is.null(rownames(x)) && !is.null(colnames(x)) && !identical(rownames(x), colnames(x)))
    stop(sprintf("%s has different row and column names", what), call. = FALSE)
}

node_names_of <- function(x) {
  nm <- rownames(x)
  if (is.null(nm)) nm <- colnames(x)
  nm
}

# Its stored entries are the ties; per-edge signs do not apply to it.
read_sparse <- function(x, signs) {
  if (!requireNamespace("Matrix", quietly = TRUE))
    stop("a sparse matrix was given, but the Matrix package is not installed", call. = FALSE)
  if (nrow(x) != ncol(x))
    stop(sprintf("the sociomatrix must be square: it has %d rows and %d columns",
                 nrow(x), ncol(x)), call. = FALSE)
  tr <- Matrix::summary(methods::as(x, "generalMatrix"))
  new_network(nrow(x), node_names_of(x), from = as.integer(tr$i), to = as.integer(tr$j),
              weight = if (is.null(tr$x)) rep(1, nrow(tr)) else as.double(tr$x), sign = 1,
              form = "edges", signs = if (is.matrix(signs)) signs else NULL)
}

read_igraph <- function(g, weights, signs) {
  if (!requireNamespace("igraph", quietly = TRUE))
    stop("an igraph graph was given, but the igraph package is not installed", call. = FALSE)
  el <- igraph::as_edgelist(g, names = FALSE)
  if (is.null(weights)) weights <- igraph::edge_attr(g, "weight")
  tie_signs <- if (is.matrix(signs)) NULL else if (is.null(signs)) igraph::edge_attr(g, "sign") else signs
  ties <- data.frame(from = el[, 1], to = el[, 2],
                     weight = edge_values(weights, nrow(el), 1, "weights"),
                     sign = edge_values(tie_signs, nrow(el), 1, "signs"))
  if (!igraph::is_directed(g)) ties <- rbind(ties, reversed_ties(ties))
  new_network(igraph::vcount(g), igraph::vertex_attr(g, "name"), ties$from, ties$to, ties$weight,
              ties$sign, form = "edges", signs = if (is.matrix(signs)) signs else NULL)
}

# The ties run the other way, self-loops left out.
reversed_ties <- function(e) {
  data.frame(from = e$to, to = e$from, weight = e$weight, sign = e$sign)[e$from != e$to, ]
}

read_edge_list <- function(x, weights, signs) {
  x <- as.data.frame(x, stringsAsFactors = FALSE)
  if (is.null(weights) && ncol(x) >= 3) weights <- x[[3]]
  ends <- list(x[[1]], x[[2]])
  if (is.character(ends[[1]]) || is.factor(ends[[1]])) {
    names <- unique(c(as.character(ends[[1]]), as.character(ends[[2]])))
    n <- length(names)
  } else {
    if (!is.numeric(ends[[1]]) || !is.numeric(ends[[2]]))
      stop("the edge list's first two columns must be node numbers or node names", call. = FALSE)
    names <- NULL
    n <- as.integer(if (nrow(x)) max(c(ends[[1]], ends[[2]]), 0, na.rm = TRUE) else 0)
  }
  from <- resolve_nodes(ends[[1]], n, names, "the edge list's tails")
  to <- resolve_nodes(ends[[2]], n, names, "the edge list's heads")
  m <- nrow(x)
  new_network(n, names, from, to, weight = edge_values(weights, m, 1, "weights"),
              sign = edge_values(if (is.matrix(signs)) NULL else signs, m, 1, "signs"),
              form = "edges", signs = if (is.matrix(signs)) signs else NULL)
}

# One value per edge from `v` (NULL: `default`; one value: for every edge).
edge_values <- function(v, m, default, what) {
  if (is.null(v)) return(rep(default, m))
  if (!is.numeric(v) && !is.logical(v)) stop(sprintf("%s must be numeric", what), call. = FALSE)
  if (length(v) == 1L) v <- rep(v, m)
  if (length(v) != m)
    stop(sprintf("%s must have one value per edge (%d), not %d", what, m, length(v)), call. = FALSE)
  if (anyNA(v) && any(is.na(v) & !is.nan(v)))
    stop(sprintf("%s contain NA (edge %d)", what, which(is.na(v) & !is.nan(v))[1]), call. = FALSE)
  as.double(v)
}

# Node references (1-based numbers or names) to 1-based numbers.
resolve_nodes <- function(nodes, n, names, what) {
  if (is.factor(nodes)) nodes <- as.character(nodes)
  if (is.character(nodes)) {
    if (is.null(names))
      stop(sprintf("%s: nodes are given by name, but the network's nodes have no names", what),
           call. = FALSE)
    idx <- match(nodes, names)
    if (anyNA(idx))
      stop(sprintf("node '%s' in %s does not exist in the network", nodes[is.na(idx)][1], what),
           call. = FALSE)
    return(idx)
  }
  if (!is.numeric(nodes))
    stop(sprintf("%s must be node numbers or node names", what), call. = FALSE)
  if (anyNA(nodes)) stop(sprintf("%s contain NA", what), call. = FALSE)
  if (any(nodes != round(nodes)))
    stop(sprintf("%s must be whole node numbers", what), call. = FALSE)
  out <- nodes < 1 | nodes > n
  if (any(out))
    stop(sprintf("node %s in %s does not exist: nodes are numbered 1 to %d",
                 format(nodes[out][1]), what, n), call. = FALSE)
  as.integer(nodes)
}

# Labels for node numbers: names where the network has them.
node_labels <- function(net, idx = seq_len(net$n)) {
  if (is.null(net$names)) idx else net$names[idx]
}

# The dense n x n matrix of tie strengths, without dimnames (a later tie
# between the same nodes wins).
as_sociomatrix <- function(net) {
  w <- matrix(0, net$n, net$n)
  w[cbind(net$ties$from, net$ties$to)] <- net$ties$weight
  w
}

# The ties as data.frame(from, to, weight, sign). An edge list gives every
# edge as listed; a sociomatrix the entries that count as ties for the
# caller: the non-zero ones, or for shortest paths only the positive ones.
as_edges <- function(net, keep = c("nonzero", "positive")) {
  ties <- net$ties
  if (net$form == "edges") return(ties)
  w <- ties$weight
  kept <- switch(match.arg(keep), nonzero = is.na(w) | w != 0, positive = !is.na(w) & w > 0)
  ties <- ties[kept, ]
  rownames(ties) <- NULL
  ties
}

# The dense n x n sign matrix: the one given beside the network, or 1 with
# each tie's sign at its entry.
as_sign_matrix <- function(net) {
  n <- net$n
  s <- net$signs
  if (is.null(s)) {
    s <- matrix(1, n, n)
    s[cbind(net$ties$from, net$ties$to)] <- net$ties$sign
    return(s)
  }
  if (!is.matrix(s) || any(dim(s) != c(n, n)))
    stop(sprintf("signs must be a %d x %d matrix like the sociomatrix", n, n), call. = FALSE)
  bad <- which(is.na(s) & !is.nan(s), arr.ind = TRUE)
  if (length(bad))
    stop(sprintf("signs contain NA at row %d, column %d", bad[1, 1], bad[1, 2]), call. = FALSE)
  s <- unname(s)
  storage.mode(s) <- "double"
  s
}

# An edge table's tails then heads, 0-based: the edge list the entry points
# take.
edge_ends0 <- function(edges) c(as.integer(edges$from - 1L), as.integer(edges$to - 1L))
