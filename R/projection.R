# Layouts: coordinates that put every pair of nodes about 1 / connectivity
# apart.

#' Lay out a network by its connectivity
#'
#' Places the nodes in `dim` dimensions so that every pair lies about
#' 1 / C apart, where C is the connectivity (tie strength) between them:
#' strongly tied nodes end close together. Nodes are moved one at a time
#' along the net force of the others.
#'
#' @inheritParams voltages
#' @inheritSection voltages Input forms
#' @param dim number of dimensions of the layout.
#' @param start starting coordinates, an n x `dim` matrix; by default random
#'   (use [set.seed()] for a reproducible layout).
#' @param mode `"stress"` (pull every pair towards distance 1 / C) or
#'   `"force"` (attraction by C, repulsion 1 / r).
#' @param floor added to every off-diagonal connectivity. Stress mode needs
#'   a positive connectivity between every pair, so its default is 5% of the
#'   mean positive tie strength; force mode's is 0.
#' @param sweeps the most sweeps over all nodes, a finite number, at least 0.
#' @param method `"all"` (every pair acts), `"neighbours"` (only pairs with a
#'   connectivity of at least `threshold`), or `"fine"` (every pair, with a
#'   ten times stricter convergence test).
#' @param threshold connectivity a pair needs to act with `method =
#'   "neighbours"`.
#' @param verbose print the estimated time left after the tenth sweep.
#' @return An n x `dim` matrix of coordinates, named by node, usable as
#'   `plot(g, layout = xy)` for igraph or `coord` of `sna::gplot`; the
#'   attribute `converged` tells whether a sweep moved every node by less
#'   than the tolerance before `sweeps` ran out.
#' @examples
#' w <- matrix(0, 6, 6)
#' for (i in 1:5) w[i, i + 1] <- w[i + 1, i] <- 1
#' set.seed(1)
#' xy <- project_network(w)
#' round(as.matrix(dist(xy))[1, ], 2)
#' @export
project_network <- function(network, dim = 2L, start = NULL, mode = c("stress", "force"),
                            floor = NULL, sweeps = 500L, method = c("all", "neighbours", "fine"),
                            threshold = 0, weights = NULL, verbose = FALSE, directed = NULL,
                            vertices = NULL) {
  mode <- match.arg(mode)
  method <- match.arg(method)
  check_memory(estimate_dense(network, vertices, 4), "project_network()")
  net <- read_network(network, weights, directed = directed, vertices = vertices)
  n <- net$n
  if (!is.numeric(dim) || length(dim) != 1L || is.na(dim) || dim < 1 || dim != round(dim))
    stop("dim must be one whole number, at least 1", call. = FALSE)
  # The sweep count reaches the library as an integer, where Inf would be NA.
  if (!is.numeric(sweeps) || length(sweeps) != 1L || !is.finite(sweeps) || sweeps < 0 ||
      sweeps > .Machine$integer.max)
    stop("sweeps must be one number, at least 0 and finite", call. = FALSE)
  C <- as_sociomatrix(net)
  positive <- C[C > 0 & is.finite(C)]
  if (is.null(floor)) floor <- if (mode == "stress" && length(positive)) 0.05 * mean(positive) else 0
  if (!is.numeric(floor) || length(floor) != 1L || is.na(floor) || floor < 0)
    stop("floor must be one number, at least 0", call. = FALSE)
  off <- row(C) != col(C)
  C[off] <- C[off] + floor
  if (is.null(start)) {
    start <- matrix(stats::runif(n * dim), n, dim)
  } else {
    if (!is.numeric(start) || !is.matrix(start) || nrow(start) != n || ncol(start) != dim)
      stop(sprintf("start must be a %d x %d numeric matrix", n, dim), call. = FALSE)
    if (anyNA(start)) stop("start contains NA", call. = FALSE)
  }
  variant <- switch(method, all = "all", neighbours = "neighbours", fine = "trial")
  r <- network_projection_impl(C, start, sweeps, if (mode == "stress") 0L else 1L,
                               verbose, variant, threshold)
  xy <- r$x
  dimnames(xy) <- list(net$names, if (dim <= 3) c("x", "y", "z")[seq_len(dim)] else NULL)
  structure(xy, converged = r$result >= 0)
}
