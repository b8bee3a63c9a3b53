#' tarnwick: electrical and path analysis of signed networks
#'
#' Effective resistances and current flow over friendly and hostile ties,
#' computed by a C++ library that R calls through `.C`.
#'
#' Networks are given as a sociomatrix (a numeric matrix, entry `[i, j]` the
#' strength of the tie from node `i` to node `j`, dimnames as node names), as
#' an edge list (a two-column matrix or data frame of 1-based node numbers or
#' node names, with weights), as an igraph graph (with a `weight` edge
#' attribute), or as a sparse matrix of the Matrix package. Node numbers are
#' 1-based throughout; node names are carried to the results.
#'
#' @keywords internal
#' @useDynLib tarnwick, .registration = TRUE
"_PACKAGE"
