# The network object: every input form (sociomatrix, edge list, igraph graph,
# statnet network object, sparse Matrix, sna edge list) is read into one `tarnwick_network`, and the
# routines take their pieces from it through the converters below.
#
# Fields:
#   n, names  the nodes: their number and their names (NULL when unnamed).
#   ties      data.frame(from, to, weight, sign), 1-based, one row per tie
#             and direction: a two-way tie is listed both ways, a self-loop
#             once. A dense sociomatrix lists every entry but +0, column by
#             column (NaN and -0 kept, so that as_sociomatrix() gives the
#             matrix back exactly).
#   directed  FALSE when every tie runs both ways (an undirected reading).
#   form      "sociomatrix" (a dense matrix was given, no parallel ties) or
#             "edges" (anything else); routines with a sociomatrix and an
#             edge-list entry point take the one of the form the network
#             came in.
#   listed    NULL, or for ties given once and read both ways (undirected
#             edge lists and graphs, directed = FALSE) their number L: ties
#             1..L are as given, then come their reverses in the same order,
#             self-loops left out.
#   one_way   TRUE when the reading took each tie one way as given (a
#             directed graph, an edge list read with directed = TRUE), even
#             if every tie is matched by an equal one back.

new_network <- function(n, names, from, to, weight, sign, form, directed = TRUE,
                        listed = NULL, one_way = FALSE) {
  m <- length(from)
  net <- structure(list(n = as.integer(n), names = names,
                        ties = data.frame(from = from, to = to, weight = weight,
                                          sign = if (length(sign) == 1L) rep(sign, m) else sign),
                        directed = directed, form = form, listed = listed,
                        one_way = one_way),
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
    isTRUE(net$directed) || isFALSE(net$directed),
    net$form %in% c("sociomatrix", "edges"),
    is.null(net$listed) || (!net$directed && net$listed <= nrow(ties)),
    isTRUE(net$one_way) || isFALSE(net$one_way))
  net
}

#' Build a network from an edge list
#'
#' Reads `edges` as an edge list whatever its shape (a square matrix
#' included, which the other functions would read as a sociomatrix) and
#' returns a network object that every function of the package accepts in
#' place of its `network` argument.
#'
#' @param edges a data frame or matrix of ties: columns `from` and `to` (or
#'   the first two) hold 1-based node numbers or node names, an optional
#'   `weight` column (or the third) the tie strengths, an optional `sign`
#'   column (or the fourth) 1 for friendly and -1 for hostile ties.
#' @param vertices the nodes in their order: a vector of node names, or a
#'   data frame whose first column holds them (as igraph takes), or, for
#'   numbered nodes, the number of nodes. It adds nodes without ties.
#'   `NULL`: the nodes the edges name, in order of appearance, or 1 to the
#'   largest node number.
#' @param directed `NULL` or `FALSE` (the default reading): each row is a
#'   tie both ways, as igraph and networkx export undirected graphs; `TRUE`:
#'   each row is a tie from `from` to `to` only.
#' @param weights,signs tie strengths and signs, one per row, in place of
#'   the columns.
#' @return A `tarnwick_network`.
#' @examples
#' # Three ties of a 4-node path: a square matrix, read here as an edge list.
#' net <- tarnwick_network(rbind(c(1, 2, 1), c(2, 3, 1), c(3, 4, 2)))
#' shortest_distances(net)
#' @export
tarnwick_network <- function(edges, vertices = NULL, directed = NULL, weights = NULL,
                             signs = NULL) {
  check_directed(directed)
  if (!is.data.frame(edges) && !is.matrix(edges))
    stop("edges must be a data frame or a matrix of ties", call. = FALSE)
  net <- read_edge_list(edges, weights, signs, vertices, one_way = isTRUE(directed))
  finish_network(net)
}

#' Reads a network in any accepted form into a `tarnwick_network`.
#'
#' @param weights tie strengths of an edge list or graph, one per edge.
#' @param signs a sign matrix, or (edge list or graph) one sign per edge.
#' @param directed NULL: edge lists two-way, every other form as it is;
#'   TRUE: edge lists one way per row; FALSE: every tie two-way.
#' @param vertices node names (or count) of an edge list.
#' @noRd
read_network <- function(network, weights = NULL, signs = NULL, directed = NULL,
                         vertices = NULL) {
  check_directed(directed)
  if (!is.null(vertices) && !(is_edge_list(network) && !is_sna_edge_list(network)))
    stop("vertices = applies to edge lists; this network is given as a ",
         form_label(network), call. = FALSE)
  if (inherits(network, "tarnwick_network")) {
    if (!is.null(weights) || !is.null(signs))
      stop("weights and signs of a tarnwick_network are given to tarnwick_network()",
           call. = FALSE)
    validate_network(network)
    return(if (isFALSE(directed)) two_way(network) else network)
  }
  net <- if (inherits(network, "igraph")) read_igraph(network, weights, signs)
    else if (inherits(network, "sparseMatrix")) read_sparse(network, weights, signs)
    else if (inherits(network, "network")) read_statnet(network, weights, signs)
    else if (is_sna_edge_list(network)) read_sna_edge_list(network, weights, signs)
    else if (is_edge_list(network))
      read_edge_list(network, weights, signs, vertices, one_way = isTRUE(directed))
    else if (is.matrix(network)) read_sociomatrix(network, weights, signs)
    else stop("network must be a numeric sociomatrix, an edge list (data frame, or matrix of ",
              "2 to 4 columns), an igraph graph, a network object, a sparse Matrix or a ",
              "tarnwick_network, not ",
              form_label(network), call. = FALSE)
  net <- finish_network(net)
  if (isFALSE(directed)) two_way(net) else net
}

check_directed <- function(directed) {
  if (!is.null(directed) && !(isTRUE(directed) || isFALSE(directed)))
    stop("directed must be NULL, TRUE or FALSE", call. = FALSE)
}

form_label <- function(x) {
  if (inherits(x, "igraph")) "igraph graph"
  else if (inherits(x, "network")) "network object"
  else if (inherits(x, "sparseMatrix")) "sparse matrix"
  else if (is.matrix(x)) sprintf("%s matrix", typeof(x))
  else paste(class(x), collapse = "/")
}

# A data frame, or a matrix of 2 to 4 columns that is not square (or whose
# columns are named from and to). A square matrix is a sociomatrix.
is_edge_list <- function(x) {
  if (is.data.frame(x)) return(TRUE)
  if (!is.matrix(x) || !ncol(x) %in% 2:4) return(FALSE)
  nrow(x) != ncol(x) || all(c("from", "to") %in% colnames(x)) ||
    !(is.numeric(x) || is.logical(x))
}

# sna's edge lists: a matrix of sender, receiver and value with the node
# count in the attribute `n`; an undirected graph lists its ties both ways.
is_sna_edge_list <- function(x) {
  is.matrix(x) && !is.null(attr(x, "n")) && ncol(x) %in% 2:3
}

# A tie list as read, before the common checks of finish_network(): the
# ties of `listed` are one-way unless `two_way` says each runs both ways.
listed_network <- function(n, names, ties, form, two_way = FALSE, signs = NULL,
                           names_from = "the node names", one_way = FALSE) {
  list(n = n, names = names, ties = ties, form = form, two_way = two_way, signs = signs,
       names_from = names_from, one_way = one_way)
}

read_sociomatrix <- function(x, weights, signs) {
  check_numeric_matrix(x, "the sociomatrix")
  no_weights_beside(weights, "a sociomatrix")
  n <- nrow(x)
  at <- which(is.na(x) | x != 0 | 1 / x < 0)
  names <- node_names_of(x)
  ties <- data.frame(from = (at - 1L) %% n + 1L, to = (at - 1L) %/% n + 1L,
                     weight = as.double(x[at]))
  no_negative_entries(ties, "the sociomatrix")
  listed_network(n, names, ties, "sociomatrix", signs = sign_matrix_only(signs, n, "a sociomatrix"),
                 names_from = "the sociomatrix's dimnames")
}

no_weights_beside <- function(weights, what) {
  if (!is.null(weights))
    stop(sprintf("weights = applies to edge lists and graphs; %s holds its own tie strengths",
                 what), call. = FALSE)
}

# A sign matrix (dense or sparse), checked for its size; per-edge signs do
# not apply to matrix forms, whose entries have no listed order.
sign_matrix_only <- function(signs, n, what) {
  if (is.null(signs)) return(NULL)
  if (inherits(signs, "Matrix")) signs <- as.matrix(signs)
  if (!is.matrix(signs))
    stop(sprintf("signs must be a %d x %d matrix like the sociomatrix: %s takes no per-edge signs",
                 n, n, what), call. = FALSE)
  if (any(dim(signs) != c(n, n)))
    stop(sprintf("signs must be a %d x %d matrix like the sociomatrix, not %d x %d", n, n,
                 nrow(signs), ncol(signs)), call. = FALSE)
  if (!is.numeric(signs) && !is.logical(signs))
    stop(sprintf("signs must be numeric, not %s", typeof(signs)), call. = FALSE)
  unname(signs)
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

# Its stored entries are the ties, explicit zeros left out.
read_sparse <- function(x, weights, signs) {
  if (!requireNamespace("Matrix", quietly = TRUE))
    stop("a sparse matrix was given, but the Matrix package is not installed", call. = FALSE)
  if (nrow(x) != ncol(x))
    stop(sprintf("the sparse sociomatrix must be square: it has %d rows and %d columns",
                 nrow(x), ncol(x)), call. = FALSE)
  no_weights_beside(weights, "a sparse matrix")
  if (!is.null(rownames(x)) && !is.null(colnames(x)) && !identical(rownames(x), colnames(x)))
    stop("the sparse sociomatrix has different row and column names", call. = FALSE)
  tr <- Matrix::summary(methods::as(x, "generalMatrix"))
  w <- if (is.null(tr$x)) rep(1, nrow(tr)) else as.double(tr$x)
  bad <- which(is.na(w) & !is.nan(w))
  if (length(bad))
    stop(sprintf("the sparse sociomatrix contains NA at row %d, column %d", tr$i[bad[1]],
                 tr$j[bad[1]]), call. = FALSE)
  kept <- is.na(w) | w != 0
  ties <- data.frame(from = as.integer(tr$i), to = as.integer(tr$j), weight = w)[kept, ]
  ties <- ties[order(ties$to, ties$from), ]
  no_negative_entries(ties, "the sparse sociomatrix")
  n <- nrow(x)
  listed_network(n, node_names_of(x), ties, "edges",
                 signs = sign_matrix_only(signs, n, "a sparse matrix"),
                 names_from = "the sparse sociomatrix's dimnames")
}

read_sna_edge_list <- function(x, weights, signs) {
  n <- attr(x, "n")
  if (!is.numeric(n) || length(n) != 1L || is.na(n) || n < 0 || n != round(n))
    stop("the sna edge list's attribute n must be one node count", call. = FALSE)
  no_weights_beside(weights, "an sna edge list")
  what <- "the sna edge list"
  from <- resolve_nodes(x[, 1], n, NULL, paste0(what, "'s senders"))
  to <- resolve_nodes(x[, 2], n, NULL, paste0(what, "'s receivers"))
  w <- if (ncol(x) == 3L) x[, 3] else rep(1, nrow(x))
  names <- attr(x, "vnames")
  if (!is.null(names) && (length(names) != n || is.numeric(names))) names <- NULL
  listed_network(n, if (is.null(names)) NULL else as.character(names),
                 data.frame(from = from, to = to, weight = check_weights(w, nrow(x), what)),
                 "edges", signs = sign_matrix_only(signs, n, "an sna edge list"),
                 names_from = "the sna edge list's vnames")
}

read_igraph <- function(g, weights, signs) {
  if (!requireNamespace("igraph", quietly = TRUE))
    stop("an igraph graph was given, but the igraph package is not installed", call. = FALSE)
  el <- igraph::as_edgelist(g, names = FALSE)
  m <- nrow(el)
  if (is.null(weights)) weights <- igraph::edge_attr(g, "weight")
  tie_signs <- if (is.matrix(signs) || inherits(signs, "Matrix")) NULL
    else if (is.null(signs)) igraph::edge_attr(g, "sign") else signs
  n <- igraph::vcount(g)
  names <- igraph::vertex_attr(g, "name")
  ties <- data.frame(from = el[, 1], to = el[, 2],
                     weight = check_weights(edge_values(weights, m, 1, "weights"), m, "weights"))
  if (!is.null(tie_signs)) ties$sign <- check_signs(edge_values(tie_signs, m, 1, "signs"), "signs")
  listed_network(n, if (is.null(names)) NULL else as.character(names), ties, "edges",
                 two_way = !igraph::is_directed(g), one_way = igraph::is_directed(g),
                 signs = if (is.null(tie_signs)) sign_matrix_only(signs, n, "the graph"),
                 names_from = "the graph's vertex names")
}

# A statnet `network` object, as its package lists it: the edges in their
# order (missing ones left out), directed or each listed once, its vertex
# names unless they are the default 1..n. `weights` names an edge attribute
# or gives one strength per edge; by default the attribute "weight" where
# the network has one. Signs likewise, from the attribute "sign".
read_statnet <- function(x, weights, signs) {
  if (!requireNamespace("network", quietly = TRUE))
    stop("a network object was given, but the network package is not installed", call. = FALSE)
  if (network::is.hyper(x)) stop("a hypergraph network object has no tie list", call. = FALSE)
  attributes_of <- network::list.edge.attributes(x)
  column <- function(name) {
    if (!name %in% attributes_of)
      stop(sprintf("the network object has no edge attribute '%s'", name), call. = FALSE)
    as.double(network::as.matrix.network.edgelist(x, attrname = name)[, 3])
  }
  ends <- network::as.matrix.network.edgelist(x)
  m <- nrow(ends)
  if (is.null(weights) && "weight" %in% attributes_of) weights <- "weight"
  if (is.character(weights) && length(weights) == 1L) weights <- column(weights)
  tie_signs <- if (is.matrix(signs) || inherits(signs, "Matrix")) NULL
    else if (is.null(signs) && "sign" %in% attributes_of) column("sign") else signs
  n <- network::network.size(x)
  names <- network::network.vertex.names(x)
  if (is.numeric(names) && identical(as.double(names), as.double(seq_len(n)))) names <- NULL
  ties <- data.frame(from = as.integer(ends[, 1]), to = as.integer(ends[, 2]),
                     weight = check_weights(edge_values(weights, m, 1, "weights"), m, "weights"))
  if (!is.null(tie_signs)) ties$sign <- check_signs(edge_values(tie_signs, m, 1, "signs"), "signs")
  directed <- network::is.directed(x)
  listed_network(n, if (is.null(names)) NULL else as.character(names), ties, "edges",
                 two_way = !directed, one_way = directed,
                 signs = if (is.null(tie_signs)) sign_matrix_only(signs, n, "the network object"),
                 names_from = "the network object's vertex names")
}

read_edge_list <- function(x, weights, signs, vertices, one_way) {
  cols <- edge_list_columns(x)
  x <- as.data.frame(x, stringsAsFactors = FALSE)
  m <- nrow(x)
  if (is.null(weights) && !is.na(cols$weight)) weights <- x[[cols$weight]]
  sign_matrix <- is.matrix(signs) || inherits(signs, "Matrix")
  if (is.null(signs) && !is.na(cols$sign)) signs <- x[[cols$sign]]
  ends <- list(x[[cols$from]], x[[cols$to]])
  by_name <- vapply(ends, function(e) is.character(e) || is.factor(e), logical(1))
  if (by_name[1] != by_name[2])
    stop(sprintf(paste("the edge list mixes node names and node numbers: its %s column holds",
                       "names, its %s column numbers"),
                 c("from", "to")[which(by_name)], c("from", "to")[which(!by_name)]), call. = FALSE)
  nodes <- edge_list_nodes(ends, by_name[1], vertices)
  from <- resolve_nodes(ends[[1]], nodes$n, nodes$names, "the edge list's tails")
  to <- resolve_nodes(ends[[2]], nodes$n, nodes$names, "the edge list's heads")
  ties <- data.frame(from = from, to = to,
                     weight = check_weights(edge_values(weights, m, 1, "weights"), m,
                                            "the edge list's weights"))
  if (!sign_matrix && !is.null(signs))
    ties$sign <- check_signs(edge_values(signs, m, 1, "signs"), "signs")
  if (!one_way) warn_listed_both_ways(ties)
  listed_network(nodes$n, nodes$names, ties, "edges", two_way = !one_way, one_way = one_way,
                 signs = if (sign_matrix) sign_matrix_only(signs, nodes$n, "the edge list"))
}

# Which columns of an edge list hold the ends, weights and signs: by the
# names from, to, weight and sign where they are present, else by position
# (ends, then weight, then sign).
edge_list_columns <- function(x) {
  k <- ncol(x)
  if (k < 2L)
    stop(sprintf("an edge list needs at least two columns (from and to); this one has %d", k),
         call. = FALSE)
  nm <- colnames(x)
  if (is.null(nm)) nm <- rep("", k)
  named <- all(c("from", "to") %in% nm)
  if (!named && k > 4L)
    stop(sprintf(paste("an edge list of %d columns needs columns named from and to",
                       "(and weight and sign where present)"), k), call. = FALSE)
  pick <- function(name, position) {
    if (name %in% nm) return(match(name, nm))
    if (k >= position && !nm[position] %in% c("from", "to", "weight", "sign")) position else NA
  }
  list(from = if (named) match("from", nm) else 1L, to = if (named) match("to", nm) else 2L,
       weight = pick("weight", 3L), sign = pick("sign", 4L))
}

# The nodes of an edge list: its names in order of appearance, or 1 to its
# largest number, or the ones `vertices` lists.
edge_list_nodes <- function(ends, by_name, vertices) {
  if (by_name) {
    listed <- c(as.character(ends[[1]]), as.character(ends[[2]]))
    na <- which(is.na(listed))
    if (length(na))
      stop(sprintf("the edge list's %s column contains the node name NA (row %d)",
                   if (na[1] <= length(ends[[1]])) "from" else "to",
                   (na[1] - 1L) %% length(ends[[1]]) + 1L), call. = FALSE)
  } else if (!is.numeric(ends[[1]]) || !is.numeric(ends[[2]])) {
    stop("the edge list's first two columns must be node numbers or node names", call. = FALSE)
  }
  if (is.null(vertices)) {
    if (by_name) {
      names <- unique(listed)
      return(list(n = length(names), names = names))
    }
    top <- max(c(ends[[1]], ends[[2]], 0), na.rm = TRUE)
    if (!is.finite(top) || top > .Machine$integer.max)
      stop(sprintf("the edge list names node %s: node numbers must be whole numbers from 1",
                   format(top)), call. = FALSE)
    return(list(n = as.integer(top), names = NULL))
  }
  if (is.data.frame(vertices)) vertices <- vertices[[1]]
  if (!by_name && is.numeric(vertices) && length(vertices) == 1L) {
    if (is.na(vertices) || vertices < 0 || vertices != round(vertices))
      stop("vertices must be the node count, node names or a data frame of nodes", call. = FALSE)
    return(list(n = as.integer(vertices), names = NULL))
  }
  if (is.factor(vertices)) vertices <- as.character(vertices)
  if (!is.atomic(vertices))
    stop("vertices must be the node count, node names or a data frame of nodes", call. = FALSE)
  vertices <- as.character(vertices)
  check_node_names(vertices, "vertices")
  if (!by_name)
    stop("vertices names the nodes, but the edge list gives node numbers; give vertices as the node count",
         call. = FALSE)
  list(n = length(vertices), names = vertices)
}

check_node_names <- function(names, what) {
  if (anyNA(names))
    stop(sprintf("%s contain the node name NA (position %d)", what, which(is.na(names))[1]),
         call. = FALSE)
  dup <- anyDuplicated(names)
  if (dup)
    stop(sprintf("%s: node '%s' appears twice", what, names[dup]), call. = FALSE)
}

# An edge list read two-way in which every tie also appears reversed with
# the same weight was most likely listed both ways already.
warn_listed_both_ways <- function(ties) {
  e <- ties[ties$from != ties$to, ]
  if (!nrow(e)) return(invisible())
  # The ends alone first: most lists fail there, without the slow paste.
  top <- max(e$from, e$to)
  if (!all(((e$from - 1) * top + e$to) %in% ((e$to - 1) * top + e$from))) return(invisible())
  fwd <- paste(e$from, e$to, e$weight)
  if (all(fwd %in% paste(e$to, e$from, e$weight)))
    warning("every tie of the edge list also appears reversed with the same weight: it was ",
            "probably listed both ways, which doubles each tie (resistances halve); give ",
            "directed = TRUE to read each row one way", call. = FALSE)
  invisible()
}

# The common end of every reader: checks the names, takes signs from a sign
# matrix, and lists two-way ties both ways.
finish_network <- function(x) {
  if (!is.null(x$names)) check_node_names(x$names, x$names_from)
  ties <- x$ties
  if (!nrow(ties)) ties$from <- ties$to <- integer(0)
  if (is.null(ties$sign)) {
    ties$sign <- if (is.null(x$signs)) rep(1, nrow(ties)) else {
      check_signs(as.double(x$signs[cbind(ties$from, ties$to)]), "signs", ties)
    }
  }
  symmetric <- x$two_way || is_symmetric_ties(ties)
  listed <- if (x$two_way) nrow(ties)
  rownames(ties) <- NULL  # before rbind: row names made unique cost seconds per million ties
  if (x$two_way) ties <- rbind(ties, reversed_ties(ties))
  parallel <- anyDuplicated(tie_keys(ties, x$n)) > 0
  new_network(x$n, x$names, ties$from, ties$to, ties$weight, ties$sign,
              form = if (x$form == "sociomatrix" && !parallel) "sociomatrix" else "edges",
              directed = !symmetric, listed = listed, one_way = x$one_way)
}

# Every direction as often as its reverse, with the same weights.
is_symmetric_ties <- function(ties) {
  e <- ties[ties$from != ties$to, ]
  identical(sort(paste(e$from, e$to, e$weight)), sort(paste(e$to, e$from, e$weight)))
}

tie_keys <- function(ties, n) (ties$to - 1) * n + ties$from

# The network with every tie two-way: the ties run the other way are added,
# so that a pair tied both ways holds two parallel ties each way.
two_way <- function(net) {
  if (!net$directed) {
    net$one_way <- FALSE
    return(net)
  }
  ties <- rbind(net$ties, reversed_ties(net$ties))
  parallel <- anyDuplicated(tie_keys(ties, net$n)) > 0
  new_network(net$n, net$names, ties$from, ties$to, ties$weight, ties$sign,
              form = if (parallel) "edges" else net$form, directed = FALSE,
              listed = nrow(net$ties))
}

# The ties run the other way, self-loops left out.
reversed_ties <- function(e) {
  keep <- e$from != e$to
  data.frame(from = e$to[keep], to = e$from[keep], weight = e$weight[keep], sign = e$sign[keep])
}

# One value per edge from `v` (NULL: `default`; one value: for every edge).
edge_values <- function(v, m, default, what) {
  if (is.null(v)) return(rep(default, m))
  if (!is.numeric(v) && !is.logical(v)) stop(sprintf("%s must be numeric", what), call. = FALSE)
  if (length(v) == 1L) v <- rep(v, m)
  if (length(v) != m)
    stop(sprintf("%s must have one value per edge (%d), not %d", what, m, length(v)), call. = FALSE)
  as.double(v)
}

# Tie strengths: NA is refused, NaN passes (no tie), a negative strength is
# refused with the way to write a hostile tie.
check_weights <- function(w, m, what) {
  w <- as.double(w)
  na <- which(is.na(w) & !is.nan(w))
  if (length(na)) stop(sprintf("%s contain NA (edge %d)", what, na[1]), call. = FALSE)
  neg <- which(w < 0)
  if (length(neg))
    stop(sprintf(paste("%s must not be negative: edge %d has weight %s; give a hostile tie a",
                       "positive weight and the sign -1 (signs = or a sign column)"),
                 what, neg[1], format(w[neg[1]])), call. = FALSE)
  w
}

# As check_weights(), for the entries of a matrix.
no_negative_entries <- function(ties, what) {
  neg <- which(ties$weight < 0)
  if (length(neg))
    stop(sprintf(paste("%s must not have negative entries: row %d, column %d holds %s; give a",
                       "hostile tie a positive strength and the sign -1 (signs =)"),
                 what, ties$from[neg[1]], ties$to[neg[1]], format(ties$weight[neg[1]])),
         call. = FALSE)
}

# Signs of ties: -1 (hostile) or 1 (friendly), nothing else.
check_signs <- function(s, what, ties = NULL) {
  at <- function(i) if (is.null(ties)) sprintf("edge %d", i)
    else sprintf("row %d, column %d", ties$from[i], ties$to[i])
  na <- which(is.na(s) & !is.nan(s))
  if (length(na)) stop(sprintf("%s contain NA at %s", what, at(na[1])), call. = FALSE)
  bad <- which(is.nan(s) | !(s %in% c(-1, 1)))
  if (length(bad))
    stop(sprintf("%s must be -1 (hostile) or 1 (friendly): the tie at %s has %s", what,
                 at(bad[1]), format(s[bad[1]])), call. = FALSE)
  s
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

# The dense n x n matrix of tie strengths, without dimnames: parallel ties
# add up; `loops = FALSE` leaves the diagonal 0 (a self-loop carries no
# current between nodes).
as_sociomatrix <- function(net, loops = TRUE) {
  w <- matrix(0, net$n, net$n)
  ties <- net$ties
  if (!loops) ties <- ties[ties$from != ties$to, ]
  keys <- tie_keys(ties, net$n)
  if (anyDuplicated(keys)) {
    sums <- rowsum(ties$weight, keys, reorder = FALSE)
    w[as.integer(rownames(sums))] <- sums[, 1]
  } else {
    w[keys] <- ties$weight
  }
  w
}

# The ties as data.frame(from, to, weight, sign). An edge list gives every
# edge as listed; a sociomatrix the entries that count as ties for the
# caller: the non-zero ones, or for shortest paths only the positive ones.
as_edges <- function(net, keep = c("nonzero", "positive")) {
  if (net$form == "edges") return(net$ties)
  ties <- net$ties[edge_rows(net, keep), ]
  rownames(ties) <- NULL
  ties
}

# The rows of net$ties that as_edges() keeps.
edge_rows <- function(net, keep = c("nonzero", "positive")) {
  w <- net$ties$weight
  if (net$form == "edges") return(seq_along(w))
  which(switch(match.arg(keep), nonzero = is.na(w) | w != 0, positive = !is.na(w) & w > 0))
}

# The ties as given, one row each, as rows of as_edges(net, keep): every
# tie of a directed network; each tie of an undirected one once, beside
# `partner`, the row of its other direction (itself for a self-loop). Ties
# given once and read both ways come as given; a symmetric matrix gives its
# entries on and above the diagonal, column by column, each paired with its
# mirror image (the k-th parallel tie one way with the k-th the other way).
given_ties <- function(net, keep = c("nonzero", "positive")) {
  kept <- edge_rows(net, keep)
  if (net$directed) return(list(row = seq_along(kept), partner = seq_along(kept)))
  ties <- net$ties
  m <- nrow(ties)
  if (!is.null(net$listed)) {
    row <- seq_len(net$listed)
    loop <- ties$from[row] == ties$to[row]
    partner <- row
    partner[!loop] <- net$listed + seq_len(sum(!loop))
  } else {
    key <- tie_keys(ties, net$n)
    copy <- stats::ave(seq_len(m), key, FUN = seq_along)
    row <- which(ties$from <= ties$to)
    partner <- match(paste((ties$from[row] - 1) * net$n + ties$to[row], copy[row]),
                     paste(key, copy))
  }
  at <- match(seq_len(m), kept)
  given <- !is.na(at[row]) & !is.na(at[partner])
  list(row = at[row][given], partner = at[partner][given])
}

# The ties of positive strength (NaN and 0 are no ties).
positive_ties <- function(net) {
  t <- net$ties
  t[!is.na(t$weight) & t$weight > 0, ]
}

# The dense n x n sign matrix: 1 with each tie's sign at its entry (self-
# loops left out). Parallel ties between the same nodes must agree, as one
# entry holds one sign.
as_sign_matrix <- function(net) {
  n <- net$n
  s <- matrix(1, n, n)
  ties <- net$ties[net$ties$from != net$ties$to, ]
  keys <- tie_keys(ties, n)
  mixed <- keys[duplicated(keys) & !duplicated(paste(keys, ties$sign))]
  if (length(mixed)) {
    at <- ties[match(mixed[1], keys), ]
    stop(sprintf(paste("the ties from %s to %s are parallel with opposite signs; the electrical",
                       "functions need one sign per pair"),
                 node_labels(net, at$from), node_labels(net, at$to)), call. = FALSE)
  }
  s[keys] <- ties$sign
  s
}

# Strength of each node: the weights of its outgoing and incoming ties, all
# parallel ties and self-loops counted.
node_strengths <- function(net) {
  t <- net$ties
  data.frame(in_strength = sum_at(t$weight, t$to, net$n),
             out_strength = sum_at(t$weight, t$from, net$n))
}

# Sums of `x` by node number `at`, for nodes 1..n.
sum_at <- function(x, at, n) {
  out <- double(n)
  if (length(x)) {
    s <- rowsum(x, at)
    out[as.integer(rownames(s))] <- s[, 1]
  }
  out
}

# An edge table's tails then heads, 0-based: the edge list the entry points
# take.
edge_ends0 <- function(edges) c(as.integer(edges$from - 1L), as.integer(edges$to - 1L))
