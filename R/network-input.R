# Turning what users pass as a network into the pieces the entry points take.

# A data frame, or a matrix that is not a square numeric one, of two or three
# columns (tail, head, weight). A square numeric matrix is a sociomatrix.
is_edge_list <- function(x) {
  (is.data.frame(x) || (is.matrix(x) && !(is.numeric(x) && nrow(x) == ncol(x)))) &&
    ncol(x) %in% c(2L, 3L)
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

# An edge list as data.frame(from, to, weight, sign) with 1-based numbers.
edges_from_list <- function(x, weights, signs, nodes) {
  x <- as.data.frame(x, stringsAsFactors = FALSE)
  if (is.null(weights) && ncol(x) >= 3) weights <- x[[3]]
  ends <- list(x[[1]], x[[2]])
  if (is.null(nodes)) {
    if (is.character(ends[[1]]) || is.factor(ends[[1]])) {
      nodes <- unique(c(as.character(ends[[1]]), as.character(ends[[2]])))
    } else {
      if (!is.numeric(ends[[1]]) || !is.numeric(ends[[2]]))
        stop("the edge list's first two columns must be node numbers or node names", call. = FALSE)
      nodes <- if (nrow(x)) max(c(ends[[1]], ends[[2]]), 0, na.rm = TRUE) else 0
    }
  }
  names <- if (is.character(nodes)) nodes else NULL
  n <- if (is.character(nodes)) length(nodes) else as.integer(nodes)
  from <- resolve_nodes(ends[[1]], n, names, "the edge list's tails")
  to <- resolve_nodes(ends[[2]], n, names, "the edge list's heads")
  list(n = n, names = names,
       edges = data.frame(from = from, to = to,
                          weight = edge_values(weights, nrow(x), 1, "weights"),
                          sign = edge_values(signs, nrow(x), 1, "signs")))
}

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

#' Reads a network in any accepted form.
#'
#' @return list(n, names, directed, socio (dense matrix or NULL), edges
#'   (data.frame from/to/weight/sign, 1-based, or NULL), signs (sign matrix
#'   or NULL)).
#' @noRd
read_network <- function(network, weights = NULL, signs = NULL) {
  if (inherits(network, "igraph")) {
    if (!requireNamespace("igraph", quietly = TRUE))
      stop("an igraph graph was given, but the igraph package is not installed", call. = FALSE)
    el <- igraph::as_edgelist(network, names = FALSE)
    if (is.null(weights)) weights <- igraph::edge_attr(network, "weight")
    if (is.null(signs) || !is.matrix(signs))
      signs <- if (is.null(signs)) igraph::edge_attr(network, "sign") else signs
    nm <- igraph::vertex_attr(network, "name")
    n <- igraph::vcount(network)
    net <- list(n = n, names = nm, directed = igraph::is_directed(network), socio = NULL,
                edges = data.frame(from = el[, 1], to = el[, 2],
                                   weight = edge_values(weights, nrow(el), 1, "weights"),
                                   sign = edge_values(if (is.matrix(signs)) NULL else signs,
                                                      nrow(el), 1, "signs")),
                signs = if (is.matrix(signs)) signs else NULL)
    if (!net$directed) net$edges <- symmetrise_edges(net$edges)
    return(net)
  }
  if (inherits(network, "sparseMatrix")) {
    if (!requireNamespace("Matrix", quietly = TRUE))
      stop("a sparse matrix was given, but the Matrix package is not installed", call. = FALSE)
    if (nrow(network) != ncol(network))
      stop(sprintf("the sociomatrix must be square: it has %d rows and %d columns",
                   nrow(network), ncol(network)), call. = FALSE)
    tr <- Matrix::summary(methods::as(network, "generalMatrix"))
    nm <- node_names_of(network)
    return(list(n = nrow(network), names = nm, directed = !Matrix::isSymmetric(network),
                socio = NULL, sparse = network,
                edges = data.frame(from = as.integer(tr$i), to = as.integer(tr$j),
                                   weight = if (is.null(tr$x)) rep(1, nrow(tr)) else as.double(tr$x),
                                   sign = 1),
                signs = if (is.matrix(signs)) signs else NULL))
  }
  if (is.matrix(network) && !is_edge_list(network)) {
    check_numeric_matrix(network, "the sociomatrix")
    storage.mode(network) <- "double"
    return(list(n = nrow(network), names = node_names_of(network),
                directed = !isSymmetric(unname(network)), socio = network, edges = NULL,
                signs = signs))
  }
  if (is_edge_list(network)) {
    el <- edges_from_list(network, weights, if (is.matrix(signs)) NULL else signs, NULL)
    el$directed <- TRUE
    el$socio <- NULL
    el$signs <- if (is.matrix(signs)) signs else NULL
    return(el)
  }
  stop("network must be a numeric sociomatrix, an edge list (two-column matrix or data frame), ",
       "an igraph graph or a sparse Matrix", call. = FALSE)
}

symmetrise_edges <- function(e) {
  rbind(e, data.frame(from = e$to, to = e$from, weight = e$weight, sign = e$sign)[e$from != e$to, ])
}

# The dense sociomatrix and sign matrix of a network (electrical family).
dense_network <- function(net) {
  n <- net$n
  w <- net$socio
  if (is.null(w)) {
    w <- if (!is.null(net$sparse)) as.matrix(net$sparse) else {
      m <- matrix(0, n, n)
      e <- net$edges
      m[cbind(e$from, e$to)] <- e$weight
      m
    }
    storage.mode(w) <- "double"
  }
  s <- net$signs
  if (is.null(s)) {
    s <- matrix(1, n, n)
    if (!is.null(net$edges) && is.null(net$socio)) s[cbind(net$edges$from, net$edges$to)] <- net$edges$sign
  } else {
    if (!is.matrix(s) || any(dim(s) != c(n, n)))
      stop(sprintf("signs must be a %d x %d matrix like the sociomatrix", n, n), call. = FALSE)
    bad <- which(is.na(s) & !is.nan(s), arr.ind = TRUE)
    if (length(bad))
      stop(sprintf("signs contain NA at row %d, column %d", bad[1, 1], bad[1, 2]), call. = FALSE)
    s <- unname(s)
    storage.mode(s) <- "double"
  }
  dimnames(w) <- NULL
  list(w = w, s = s)
}

# Labels for node numbers: names where the network has them.
node_labels <- function(net, idx = seq_len(net$n)) {
  if (is.null(net$names)) idx else net$names[idx]
}
