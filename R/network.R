# The network object: every input form (sociomatrix, edge list, igraph graph,
# statnet network object, sparse Matrix, sna edge list) is read into one `tarnwick_network`, and the
# routines take their pieces from it through the converters below. Reading
# is vectorised over integer ends; the questions that need pairs of ties
# (symmetric? listed both ways? a pair twice?) go to the library
# (impl-reading.R). read_tie_list() gives the ties as given, for routines
# that need no tie listed both ways.
#
# Fields:
#   n, names  the nodes: their number and their names (NULL when unnamed).
#   ties      data.frame(from, to, weight, sign), 1-based, one row per tie
#             and direction: a two-way tie is listed both ways, a self-loop
#             once. A dense sociomatrix lists every entry but +0, column by
#             column (-0 kept, so that as_sociomatrix() gives the matrix
#             back exactly; NA and NaN are refused in every form).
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
  net <- structure(list(n = as.integer(n), names = names,
                        ties = tie_frame(from, to, weight, sign),
                        directed = directed, form = form, listed = listed,
                        one_way = one_way),
                   class = "tarnwick_network")
  validate_network(net)
}

# data.frame(from, to, weight, sign) without data.frame()'s checks and
# copies (weight and sign of length 1 are recycled).
tie_frame <- function(from, to, weight, sign = 1) {
  m <- length(from)
  if (length(weight) == 1L && m != 1L) weight <- rep(weight, m)
  if (length(sign) == 1L && m != 1L) sign <- rep(sign, m)
  structure(list(from = from, to = to, weight = weight, sign = sign), class = "data.frame",
            row.names = .set_row_names(m))
}

validate_network <- function(net) {
  n <- net$n
  ties <- net$ties
  in_range <- function(v) !length(v) || (!anyNA(v) && min(v) >= 1 && max(v) <= n)
  stopifnot(
    inherits(net, "tarnwick_network"),
    is.integer(n), length(n) == 1L, !is.na(n), n >= 0L,
    is.null(net$names) || (is.atomic(net$names) && length(net$names) == n),
    identical(names(ties), c("from", "to", "weight", "sign")),
    is.numeric(ties$from), is.numeric(ties$to), in_range(ties$from), in_range(ties$to),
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
#' Columns are read by name where they have one: `from` and `to` (else the
#' first two columns), `weight` and `sign`, or the columns that `weights =`
#' and `signs =` name. A column without a name (none, or R's default `V3`
#' or `X3` for the third) is read by its position: the third as the weights
#' and the fourth as the signs. A named column other than these is never
#' read, so the extra columns of `igraph::as_data_frame()` (`year`, `type`)
#' are left alone.
#'
#' @param edges a data frame or matrix of ties: columns `from` and `to` (or
#'   the first two) hold 1-based node numbers or node names, an optional
#'   `weight` column (or an unnamed third) the tie strengths, an optional
#'   `sign` column (or an unnamed fourth) 1 for friendly and -1 for hostile
#'   ties.
#' @param vertices the nodes in their order: a vector of node names, or a
#'   data frame whose first column holds them (as igraph takes), or, for
#'   numbered nodes, the number of nodes. It adds nodes without ties.
#'   `NULL`: the nodes the edges name, in order of appearance, or 1 to the
#'   largest node number (with a warning when most of those have no tie).
#' @param directed `NULL` or `FALSE` (the default reading): each row is a
#'   tie both ways, as igraph and networkx export undirected graphs; `TRUE`:
#'   each row is a tie from `from` to `to` only.
#' @param weights,signs tie strengths and signs, one per row, in place of
#'   the columns, or the name of the column that holds them.
#' @return A `tarnwick_network`.
#' @examples
#' # Three ties of a 4-node path: a square matrix, read here as an edge list.
#' net <- tarnwick_network(rbind(c(1, 2, 1), c(2, 3, 1), c(3, 4, 2)))
#' shortest_distances(net)
#' # Strengths from a column of another name.
#' el <- data.frame(a = c("x", "y"), b = c("y", "z"), strength = c(2, 1))
#' shortest_distances(tarnwick_network(el, weights = "strength"))
#' @export
tarnwick_network <- function(edges, vertices = NULL, directed = NULL, weights = NULL,
                             signs = NULL) {
  check_directed(directed)
  if (!is.data.frame(edges) && !is.matrix(edges))
    stop("edges must be a data frame or a matrix of ties", call. = FALSE)
  tl <- finish_tie_list(read_edge_list(edges, weights, signs, vertices,
                                       one_way = isTRUE(directed)))
  assemble_network(tl)
}

#' Reads a network in any accepted form into a `tarnwick_network`.
#'
#' @param weights tie strengths of an edge list or graph, one per edge, or
#'   the name of a column or edge attribute.
#' @param signs a sign matrix, or (edge list or graph) one sign per edge or
#'   the name of a column or edge attribute.
#' @param directed NULL: edge lists two-way, every other form as it is;
#'   TRUE: edge lists one way per row; FALSE: every tie two-way.
#' @param vertices node names (or count) of an edge list.
#' @noRd
read_network <- function(network, weights = NULL, signs = NULL, directed = NULL,
                         vertices = NULL) {
  check_directed(directed)
  if (inherits(network, "tarnwick_network")) {
    check_given_network(network, weights, signs, vertices)
    return(if (isFALSE(directed)) two_way(network) else network)
  }
  net <- assemble_network(read_tie_list(network, weights, signs, directed, vertices))
  if (isFALSE(directed)) two_way(net) else net
}

check_given_network <- function(net, weights, signs, vertices) {
  if (!is.null(vertices))
    stop("vertices = applies to edge lists; this network is given as a tarnwick_network",
         call. = FALSE)
  if (!is.null(weights) || !is.null(signs))
    stop("weights and signs of a tarnwick_network are given to tarnwick_network()",
         call. = FALSE)
  validate_network(net)
}

# The ties of a network in any accepted form as they are given, checked,
# before any tie is listed both ways:
#   n, names       the nodes;
#   from, to       1-based integer ends; weight, sign (NULL: all friendly);
#   two_way        TRUE when each tie runs both ways though listed once (an
#                  undirected edge list or graph): read_network() adds the
#                  reverses;
#   symmetric      TRUE or FALSE where the form says so, NA where the ties
#                  must be tested (tie_list_symmetric());
#   one_way, form  as in the network object; matrix: the dense sociomatrix
#                  itself, for the routines that take one.
# `directed = FALSE` is left to the caller (read_network() adds reverses;
# the structure routines need none).
read_tie_list <- function(network, weights = NULL, signs = NULL, directed = NULL,
                          vertices = NULL) {
  check_directed(directed)
  if (!is.null(vertices) && !(is_edge_list(network) && !is_sna_edge_list(network)) &&
      !inherits(network, "tarnwick_network"))
    stop("vertices = applies to edge lists; this network is given as a ",
         form_label(network), call. = FALSE)
  if (inherits(network, "tarnwick_network")) return(given_tie_list(network, weights, signs, vertices))
  x <- if (inherits(network, "igraph")) read_igraph(network, weights, signs)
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
  finish_tie_list(x)
}

# The tie list of a network object: its ties as given (the first `listed`
# of a two-way list), the dense matrix back for a sociomatrix.
given_tie_list <- function(net, weights, signs, vertices) {
  check_given_network(net, weights, signs, vertices)
  t <- net$ties
  two_way <- !is.null(net$listed)
  k <- if (two_way) seq_len(net$listed) else seq_len(nrow(t))
  pick <- function(v) if (two_way && length(k) < length(v)) v[k] else v
  list(n = net$n, names = net$names, from = pick(t$from), to = pick(t$to),
       weight = pick(t$weight), sign = pick(t$sign), two_way = two_way,
       symmetric = !net$directed, one_way = net$one_way, form = net$form,
       matrix = if (net$form == "sociomatrix") as_sociomatrix(net))
}

# A tie list as a reader gives it, before finish_tie_list().
listed_ties <- function(n, names, from, to, weight, form, sign = NULL, two_way = FALSE,
                        one_way = FALSE, sign_matrix = NULL, symmetric = NA,
                        names_from = "the node names", matrix = NULL) {
  list(n = as.integer(n), names = names, from = from, to = to, weight = weight, sign = sign,
       two_way = two_way, one_way = one_way, symmetric = if (two_way) TRUE else symmetric,
       form = form, sign_matrix = sign_matrix, names_from = names_from, matrix = matrix)
}

# The common end of every reader: checks the names and takes the signs
# from a sign matrix.
finish_tie_list <- function(x) {
  if (!is.null(x$names)) check_node_names(x$names, x$names_from)
  if (is.null(x$sign) && !is.null(x$sign_matrix)) {
    s <- x$sign_matrix[cbind(x$from, x$to)]
    x$sign <- check_signs(as.double(s), "signs", x$from, x$to, by_entry = TRUE)
  }
  x$sign_matrix <- NULL
  x$names_from <- NULL
  x
}

# The network object of a tie list: two-way ties listed both ways, the
# listed ties first and their reverses after them (self-loops once).
assemble_network <- function(tl) {
  sign <- if (is.null(tl$sign)) 1 else tl$sign
  symmetric <- tie_list_symmetric(tl)
  if (!tl$two_way)
    return(new_network(tl$n, tl$names, tl$from, tl$to, tl$weight, sign, form = tl$form,
                       directed = !symmetric, one_way = tl$one_way))
  m <- length(tl$from)
  if (length(sign) == 1L) sign <- rep(sign, m)
  back <- which(tl$from != tl$to)
  if (length(back) == m) back <- NULL
  rev <- function(v) if (is.null(back)) v else v[back]
  new_network(tl$n, tl$names, c(tl$from, rev(tl$to)), c(tl$to, rev(tl$from)),
              c(tl$weight, rev(tl$weight)), c(sign, rev(sign)), form = tl$form,
              directed = FALSE, listed = m, one_way = tl$one_way)
}

# Whether the ties of a tie list run both ways alike: known from the form,
# else tested in the library.
tie_list_symmetric <- function(tl) {
  if (!is.na(tl$symmetric)) return(tl$symmetric)
  may_run_both_ways(tl$from, tl$to, tl$weight) &&
    ties_symmetric_impl(tl$from, tl$to, tl$weight, tl$n)
}

# FALSE when the first tie, not a loop, has no tie the other way of equal
# weight: one comparison per tie turns most lists away before the library
# is asked (and its arguments copied).
may_run_both_ways <- function(from, to, weight) {
  if (!length(from) || from[1] == to[1]) return(TRUE)
  back <- which(from == to[1])
  any(to[back] == from[1] & weight[back] == weight[1])
}

check_directed <- function(directed) {
  if (!is.null(directed) && !(isTRUE(directed) || isFALSE(directed)))
    stop("directed must be NULL, TRUE or FALSE", call. = FALSE)
}

form_label <- function(x) {
  if (inherits(x, "igraph")) "igraph graph"
  else if (inherits(x, "network")) "network object"
  else if (inherits(x, "sparseMatrix")) "sparse matrix"
  else if (inherits(x, "tarnwick_network")) "tarnwick_network"
  else if (is.matrix(x)) sprintf("%s matrix", typeof(x))
  else paste(class(x), collapse = "/")
}

# A data frame, a matrix whose columns are named from and to (and any
# others), or a matrix of 2 to 4 columns that is not a square matrix of
# numbers. A square numeric or logical matrix is a sociomatrix; a character
# matrix holds node names, so it is an edge list whatever its shape.
is_edge_list <- function(x) {
  if (is.data.frame(x)) return(TRUE)
  if (!is.matrix(x)) return(FALSE)
  if (all(c("from", "to") %in% colnames(x))) return(TRUE)
  ncol(x) %in% 2:4 && (nrow(x) != ncol(x) || !(is.numeric(x) || is.logical(x)))
}

# sna's edge lists: a matrix of sender, receiver and value with the node
# count in the attribute `n`; an undirected graph lists its ties both ways.
is_sna_edge_list <- function(x) {
  is.matrix(x) && !is.null(attr(x, "n")) && ncol(x) %in% 2:3
}

read_sociomatrix <- function(x, weights, signs) {
  check_numeric_matrix(x, "the sociomatrix")
  no_weights_beside(weights, "a sociomatrix")
  n <- nrow(x)
  # Every entry but +0 is a tie (-0 is kept, so that the matrix comes back
  # exactly from its ties).
  at <- which(x != 0 | 1 / x < 0)
  from <- as.integer((at - 1) %% n + 1)
  to <- as.integer((at - 1) %/% n + 1)
  weight <- as.double(x[at])
  no_negative_entries(weight, from, to, "the sociomatrix")
  listed_ties(n, node_names_of(x), from, to, weight, "sociomatrix",
              sign_matrix = sign_matrix_only(signs, n, "a sociomatrix"),
              names_from = "the sociomatrix's dimnames", matrix = x)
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

is_sign_matrix <- function(signs) is.matrix(signs) || inherits(signs, "Matrix")

check_numeric_matrix <- function(x, what) {
  if (!is.numeric(x) && !is.logical(x))
    stop(sprintf("%s must be numeric, not %s", what, typeof(x)), call. = FALSE)
  if (nrow(x) != ncol(x))
    stop(sprintf("%s must be square: it has %d rows and %d columns", what, nrow(x), ncol(x)),
         call. = FALSE)
  if (anyNA(x)) {
    bad <- which(is.na(x), arr.ind = TRUE)
    stop(sprintf("%s contains NA at row %d, column %d", what, bad[1, 1], bad[1, 2]), call. = FALSE)
  }
  if (!is.null(rownames(x)) && !is.null(colnames(x)) && !identical(rownames(x), colnames(x)))
    stop(sprintf("%s has different row and column names", what), call. = FALSE)
}

node_names_of <- function(x) {
  nm <- rownames(x)
  if (is.null(nm)) nm <- colnames(x)
  nm
}

# Its stored entries are the ties, explicit zeros left out, column by
# column as a dense matrix lists them.
read_sparse <- function(x, weights, signs) {
  if (!requireNamespace("Matrix", quietly = TRUE))
    stop("a sparse matrix was given, but the Matrix package is not installed", call. = FALSE)
  if (nrow(x) != ncol(x))
    stop(sprintf("the sparse sociomatrix must be square: it has %d rows and %d columns",
                 nrow(x), ncol(x)), call. = FALSE)
  no_weights_beside(weights, "a sparse matrix")
  if (!is.null(rownames(x)) && !is.null(colnames(x)) && !identical(rownames(x), colnames(x)))
    stop("the sparse sociomatrix has different row and column names", call. = FALSE)
  n <- nrow(x)
  symmetric <- if (methods::is(x, "symmetricMatrix")) TRUE else NA
  x <- methods::as(methods::as(x, "CsparseMatrix"), "generalMatrix")
  from <- x@i + 1L
  to <- rep.int(seq_len(n), diff(x@p))
  w <- if (methods::.hasSlot(x, "x")) as.double(x@x) else rep(1, length(from))
  if (anyNA(w)) {
    bad <- which(is.na(w))[1]
    stop(sprintf("the sparse sociomatrix contains NA at row %d, column %d", from[bad], to[bad]),
         call. = FALSE)
  }
  if (!all(w != 0)) {
    kept <- which(w != 0)
    from <- from[kept]
    to <- to[kept]
    w <- w[kept]
  }
  no_negative_entries(w, from, to, "the sparse sociomatrix")
  listed_ties(n, node_names_of(x), from, to, w, "edges", symmetric = symmetric,
              sign_matrix = sign_matrix_only(signs, n, "a sparse matrix"),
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
  listed_ties(n, if (is.null(names)) NULL else as.character(names), from, to,
              check_weights(w, paste0(what, "'s values")), "edges",
              sign_matrix = sign_matrix_only(signs, n, "an sna edge list"),
              names_from = "the sna edge list's vnames")
}

# An igraph graph: its edges in their order, its direction and vertex
# names; strengths and signs from the edge attributes weight and sign, or
# the ones weights = and signs = name, or values given per edge.
read_igraph <- function(g, weights, signs) {
  if (!requireNamespace("igraph", quietly = TRUE))
    stop("an igraph graph was given, but the igraph package is not installed", call. = FALSE)
  ends <- igraph::as_edgelist(g, names = FALSE)
  storage.mode(ends) <- "integer"
  m <- nrow(ends)
  # All edge attributes in one copy (edge_attr(g, name) would build an
  # edge sequence first).
  all_attributes <- NULL
  attribute <- graph_attribute(g, "graph", igraph::edge_attr_names(g), function(name) {
    if (is.null(all_attributes)) all_attributes <<- igraph::edge_attr(g)
    all_attributes[[name]]
  })
  weight <- attribute(weights, "weight", "weights")
  sign <- if (is_sign_matrix(signs)) NULL else attribute(signs, "sign", "signs")
  n <- igraph::vcount(g)
  names <- if ("name" %in% igraph::vertex_attr_names(g)) igraph::vertex_attr(g)[["name"]]
  directed <- igraph::is_directed(g)
  from <- ends[, 1]
  to <- ends[, 2]
  listed_ties(n, if (is.null(names)) NULL else as.character(names), from, to,
              check_weights(edge_values(weight, m, 1, "weights"), "weights"), "edges",
              sign = if (!is.null(sign)) check_signs(edge_values(sign, m, 1, "signs"), "signs",
                                                     from, to),
              two_way = !directed, one_way = directed,
              sign_matrix = if (is.null(sign)) sign_matrix_only(signs, n, "the graph"),
              names_from = "the graph's vertex names")
}

# For a graph or network object: a reader of per-edge values from `arg`
# (NULL: the attribute `default` where the object has it; one name: that
# attribute; else the values themselves).
graph_attribute <- function(x, what, attribute_names, get) {
  function(arg, default, argument) {
    if (is.null(arg)) return(if (default %in% attribute_names) get(default))
    if (is.character(arg) && length(arg) == 1L) {
      if (!arg %in% attribute_names)
        stop(sprintf("%s = \"%s\": the %s has no edge attribute '%s'%s", argument, arg, what, arg,
                     if (length(attribute_names))
                       sprintf(" (its edge attributes: %s)", paste(attribute_names, collapse = ", "))
                     else " (it has none)"), call. = FALSE)
      return(get(arg))
    }
    arg
  }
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
  # The package lists the ends with one attribute per (slow) pass: the ends
  # come with the first attribute asked for.
  ends <- NULL
  attribute <- graph_attribute(x, "network object", network::list.edge.attributes(x),
                               function(name) {
    listed <- network::as.matrix.network.edgelist(x, attrname = name)
    if (is.null(ends)) ends <<- listed[, 1:2, drop = FALSE]
    as.double(listed[, 3])
  })
  weight <- attribute(weights, "weight", "weights")
  if (is.null(ends)) ends <- network::as.matrix.network.edgelist(x)
  m <- nrow(ends)
  sign <- if (is_sign_matrix(signs)) NULL else attribute(signs, "sign", "signs")
  n <- network::network.size(x)
  names <- network::network.vertex.names(x)
  if (is.numeric(names) && identical(as.double(names), as.double(seq_len(n)))) names <- NULL
  from <- as.integer(ends[, 1])
  to <- as.integer(ends[, 2])
  directed <- network::is.directed(x)
  listed_ties(n, if (is.null(names)) NULL else as.character(names), from, to,
              check_weights(edge_values(weight, m, 1, "weights"), "weights"), "edges",
              sign = if (!is.null(sign)) check_signs(edge_values(sign, m, 1, "signs"), "signs",
                                                     from, to),
              two_way = !directed, one_way = directed,
              sign_matrix = if (is.null(sign)) sign_matrix_only(signs, n, "the network object"),
              names_from = "the network object's vertex names")
}

read_edge_list <- function(x, weights, signs, vertices, one_way) {
  cols <- edge_list_columns(x, weights, signs)
  column <- if (is.data.frame(x)) function(j) x[[j]] else function(j) x[, j]
  m <- nrow(x)
  if (!is.na(cols$weight)) weights <- column(cols$weight)
  sign_matrix <- is_sign_matrix(signs)
  if (!is.na(cols$sign)) signs <- column(cols$sign)
  ends <- list(column(cols$from), column(cols$to))
  by_name <- vapply(ends, function(e) is.character(e) || is.factor(e), logical(1))
  if (by_name[1] != by_name[2])
    stop(sprintf(paste("the edge list mixes node names and node numbers: its %s column holds",
                       "names, its %s column numbers"),
                 c("from", "to")[which(by_name)], c("from", "to")[which(!by_name)]), call. = FALSE)
  nodes <- if (by_name[1]) named_ends(ends, vertices) else numbered_ends(ends, vertices)
  weight <- check_weights(edge_values(weights, m, 1, "weights"), "the edge list's weights")
  sign <- if (!sign_matrix && !is.null(signs))
    check_signs(edge_values(signs, m, 1, "signs"), "signs", nodes$from, nodes$to)
  if (!one_way && may_run_both_ways(nodes$from, nodes$to, weight) &&
      ties_all_reversed_impl(nodes$from, nodes$to, weight, nodes$n))
    warning("every tie of the edge list also appears reversed with the same weight: it was ",
            "probably listed both ways, which doubles each tie (resistances halve); give ",
            "directed = TRUE to read each row one way", call. = FALSE)
  listed_ties(nodes$n, nodes$names, nodes$from, nodes$to, weight, "edges", sign = sign,
              two_way = !one_way, one_way = one_way,
              sign_matrix = if (sign_matrix) sign_matrix_only(signs, nodes$n, "the edge list"))
}

# Which columns of an edge list hold the ends, weights and signs. Ends: the
# columns named from and to, else the first two. Weights and signs: the
# column that weights = or signs = names, else the one named weight or
# sign, else the third or fourth column if it has no name; NA where the
# values come from the argument or are absent. A named column is read only
# by its name.
edge_list_columns <- function(x, weights, signs) {
  k <- ncol(x)
  if (k < 2L)
    stop(sprintf("an edge list needs at least two columns (from and to); this one has %d", k),
         call. = FALSE)
  nm <- colnames(x)
  if (is.null(nm)) nm <- rep("", k)
  unnamed <- is.na(nm) | nm == "" | nm == paste0("V", seq_len(k)) | nm == paste0("X", seq_len(k))
  ends <- if (all(c("from", "to") %in% nm)) match(c("from", "to"), nm) else 1:2
  pick <- function(arg, name, position, argument) {
    if (is.character(arg) && length(arg) == 1L) {
      if (!arg %in% nm)
        stop(sprintf("%s = \"%s\" names no column of the edge list (its columns: %s)",
                     argument, arg, paste(nm, collapse = ", ")), call. = FALSE)
      return(match(arg, nm))
    }
    if (!is.null(arg)) return(NA_integer_)
    if (name %in% nm) return(match(name, nm))
    if (k >= position && unnamed[position] && !position %in% ends) position else NA_integer_
  }
  weight <- pick(weights, "weight", 3L, "weights")
  sign <- pick(signs, "sign", 4L, "signs")
  beyond <- which(unnamed & seq_len(k) > 4L)
  if (length(beyond))
    stop(sprintf(paste("the edge list's column %d has no name: only the first four columns are",
                       "read by position (from, to, weight, sign); name the columns (from, to,",
                       "weight, sign) or leave it out"), beyond[1]), call. = FALSE)
  list(from = ends[1], to = ends[2], weight = weight, sign = sign)
}

# Ends given by name: the nodes are `vertices`, or the names in order of
# appearance (the from column, then the to column).
named_ends <- function(ends, vertices) {
  for (side in 1:2) {
    if (anyNA(ends[[side]]))
      stop(sprintf("the edge list's %s column contains the node name NA (row %d)",
                   c("from", "to")[side], which(is.na(ends[[side]]))[1]), call. = FALSE)
  }
  names <- if (is.null(vertices)) {
    unique(c(name_values(ends[[1]]), name_values(ends[[2]])))
  } else {
    vertex_names(vertices, numbered = FALSE)
  }
  code <- function(e, what) {
    idx <- if (is.factor(e)) match(levels(e), names)[as.integer(e)] else match(e, names)
    if (anyNA(idx))
      stop(sprintf("node '%s' in the edge list's %s does not exist in the network",
                   as.character(e[is.na(idx)][1]), what), call. = FALSE)
    idx
  }
  list(n = length(names), names = names, from = code(ends[[1]], "tails"),
       to = code(ends[[2]], "heads"))
}

# The distinct names of a column in order of appearance (of a factor, from
# its codes: no string is hashed per row).
name_values <- function(e) {
  if (is.factor(e)) levels(e)[unique(as.integer(e))] else unique(e)
}

# Ends given by number: whole numbers from 1, the node count from
# `vertices` or the largest number. Numbers from 0 and numbers that leave
# most of their nodes without a tie are most often ids, not positions: the
# messages say how to read them either way.
numbered_ends <- function(ends, vertices) {
  if (!is.numeric(ends[[1]]) || !is.numeric(ends[[2]]))
    stop("the edge list's first two columns must be node numbers or node names", call. = FALSE)
  # One pass per column in the library: whole numbers an int holds, made
  # ints, with their least and largest and the count of nodes they touch.
  same <- if (is.integer(ends[[1]]) && is.integer(ends[[2]])) ends
    else lapply(ends, as.double)
  r <- numbered_ends_impl(same[[1]], same[[2]])
  scan <- r$scan
  if (scan[1] != 0) node_number_error(ends[[scan[3]]], scan[1], scan[2], scan[3])
  from <- r$from
  to <- r$to
  low <- scan[4]
  if (low < 1L) {
    tails <- min(from) == low
    row <- which((if (tails) from else to) == low)[1]
    stop(sprintf(paste("node %d in the edge list's %s does not exist: node numbers start at 1",
                       "(row %d of the %s column).%s Read the ids as names with as.character()",
                       "on the from and to columns, or add 1 to both to keep them as numbers"),
                 as.integer(low), if (tails) "tails" else "heads", row,
                 if (tails) "from" else "to",
                 if (low == 0L) " Ids that count from 0, as networkx's do, are not positions."
                 else ""), call. = FALSE)
  }
  top <- scan[5]
  if (is.null(vertices)) {
    n <- top
    touched <- scan[6]
    if (touched < n / 2)
      warning(sprintf(paste("the edge list's node numbers run to %d, so it has %d nodes, but",
                            "only %d of them have ties: node numbers are positions 1 to n.",
                            "To read the numbers as ids, give the from and to columns as",
                            "names (as.character()); to keep them as positions, give",
                            "vertices = %d"), n, n, touched, n), call. = FALSE)
  } else {
    n <- vertex_names(vertices, numbered = TRUE)
    if (top > n) {
      side <- if (max(from) == top) "tails" else "heads"
      stop(sprintf("node %d in the edge list's %s does not exist: nodes are numbered 1 to %d",
                   as.integer(top), side, n), call. = FALSE)
    }
  }
  list(n = as.integer(n), names = NULL, from = from, to = to)
}

# The message for a column of node numbers that are not whole numbers from
# 1: `status` 1 NA, 2 beyond an integer, 3 not whole, at `row` of column
# `side` (1 from, 2 to).
node_number_error <- function(x, status, row, side) {
  what <- c("tails", "heads")[side]
  column <- c("from", "to")[side]
  if (status == 1)
    stop(sprintf("the edge list's %s contain NA (row %d of the %s column)", what, row, column),
         call. = FALSE)
  if (status == 2)
    stop(sprintf("the edge list names node %s: node numbers must be whole numbers from 1",
                 format(x[row])), call. = FALSE)
  stop(sprintf(paste("the edge list names node %s (row %d of the %s column): node numbers",
                     "must be whole numbers from 1"), format(x[row]), row, column),
       call. = FALSE)
}

# The nodes that `vertices` gives: their names (numbered = FALSE) or, for
# numbered ends, their count.
vertex_names <- function(vertices, numbered) {
  if (is.data.frame(vertices)) vertices <- vertices[[1]]
  if (numbered && is.numeric(vertices) && length(vertices) == 1L) {
    if (is.na(vertices) || vertices < 0 || vertices != round(vertices))
      stop("vertices must be the node count, node names or a data frame of nodes", call. = FALSE)
    return(as.integer(vertices))
  }
  if (is.factor(vertices)) vertices <- as.character(vertices)
  if (!is.atomic(vertices))
    stop("vertices must be the node count, node names or a data frame of nodes", call. = FALSE)
  vertices <- as.character(vertices)
  check_node_names(vertices, "vertices")
  if (numbered)
    stop("vertices names the nodes, but the edge list gives node numbers; give vertices as the node count",
         call. = FALSE)
  vertices
}

check_node_names <- function(names, what) {
  if (anyNA(names))
    stop(sprintf("%s contain the node name NA (position %d)", what, which(is.na(names))[1]),
         call. = FALSE)
  dup <- anyDuplicated(names)
  if (dup)
    stop(sprintf("%s: node '%s' appears twice", what, names[dup]), call. = FALSE)
}

tie_keys <- function(ties, n) (ties$to - 1) * n + ties$from

# The network with every tie two-way: the ties run the other way are added,
# so that a pair tied both ways holds two parallel ties each way.
two_way <- function(net) {
  if (!net$directed) {
    net$one_way <- FALSE
    return(net)
  }
  t <- net$ties
  back <- which(t$from != t$to)
  # Only a sociomatrix can stay one: where no pair is tied both ways.
  parallel <- net$form == "sociomatrix" &&
    anyDuplicated(c(tie_keys(t, net$n), (t$from[back] - 1) * net$n + t$to[back])) > 0
  new_network(net$n, net$names, c(t$from, t$to[back]), c(t$to, t$from[back]),
              c(t$weight, t$weight[back]), c(t$sign, t$sign[back]),
              form = if (parallel) "edges" else net$form, directed = FALSE,
              listed = nrow(t))
}

# The ties run the other way, self-loops left out.
reversed_ties <- function(e) {
  keep <- e$from != e$to
  tie_frame(e$to[keep], e$from[keep], e$weight[keep], e$sign[keep])
}

# One value per edge from `v` (NULL: `default`; one value: for every edge).
edge_values <- function(v, m, default, what) {
  if (is.null(v)) return(rep(default, m))
  if (!is.numeric(v) && !is.logical(v)) stop(sprintf("%s must be numeric", what), call. = FALSE)
  if (length(v) == 1L && m != 1L) v <- rep(v, m)
  if (length(v) != m)
    stop(sprintf("%s must have one value per edge (%d), not %d", what, m, length(v)), call. = FALSE)
  as.double(v)
}

# Tie strengths: NA and NaN are refused alike, a negative strength with the
# way to write a hostile tie.
check_weights <- function(w, what) {
  w <- as.double(w)
  if (!length(w)) return(w)
  low <- min(w)
  if (is.na(low))
    stop(sprintf("%s contain NA (edge %d)", what, which(is.na(w))[1]), call. = FALSE)
  if (low < 0) {
    neg <- which(w < 0)[1]
    stop(sprintf(paste("%s must not be negative: edge %d has weight %s; give a hostile tie a",
                       "positive weight and the sign -1 (signs = or a sign column)"),
                 what, neg, format(w[neg])), call. = FALSE)
  }
  w
}

# As check_weights(), for the entries of a matrix (NA refused before).
no_negative_entries <- function(weight, from, to, what) {
  if (length(weight) && min(weight) < 0) {
    neg <- which(weight < 0)[1]
    stop(sprintf(paste("%s must not have negative entries: row %d, column %d holds %s; give a",
                       "hostile tie a positive strength and the sign -1 (signs =)"),
                 what, from[neg], to[neg], format(weight[neg])), call. = FALSE)
  }
}

# Signs of ties: -1 (hostile) or 1 (friendly); NA and NaN refused alike. A
# self-loop carries no current, so its sign may also be 0 (read as 1).
# `by_entry`: the signs come from a sign matrix, and messages name its entry.
check_signs <- function(s, what, from, to, by_entry = FALSE) {
  if (!length(s) || (!anyNA(s) && all(abs(s) == 1))) return(s)
  at <- function(i) if (by_entry) sprintf("row %d, column %d", from[i], to[i])
    else sprintf("edge %d", i)
  if (anyNA(s)) stop(sprintf("%s contain NA at %s", what, at(which(is.na(s))[1])), call. = FALSE)
  loop_zero <- s == 0 & from == to
  bad <- which(abs(s) != 1 & !loop_zero)
  if (length(bad))
    stop(sprintf("%s must be -1 (hostile) or 1 (friendly): the tie at %s has %s", what,
                 at(bad[1]), format(s[bad[1]])), call. = FALSE)
  s[loop_zero] <- 1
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
    # The k-th tie of a pair one way is partnered with the k-th the other
    # way: ties sorted by their key, k is a tie's place within its key's run.
    key <- tie_keys(ties, net$n)
    o <- order(key)
    sorted <- key[o]
    first <- match(sorted, sorted)
    copy <- integer(m)
    copy[o] <- seq_len(m) - first
    row <- which(ties$from <= ties$to)
    partner <- o[match((ties$from[row] - 1) * net$n + ties$to[row], sorted) + copy[row]]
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
  s[keys] <- ties$sign
  # Parallel ties of opposite signs: the entry holds the last one's sign.
  mixed <- which(s[keys] != ties$sign)
  if (length(mixed)) {
    at <- ties[mixed[1], ]
    stop(sprintf(paste("the ties from %s to %s are parallel with opposite signs; the electrical",
                       "functions need one sign per pair"),
                 node_labels(net, at$from), node_labels(net, at$to)), call. = FALSE)
  }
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
edge_ends0 <- function(edges) c(as.integer(edges$from), as.integer(edges$to)) - 1L
