# Layouts: the stress layout over graph distances, and the projection that
# puts every pair of nodes about 1 / connectivity apart.

#' Lay out a network
#'
#' By default (`method = "stress"`) places the nodes so that every pair of
#' one component lies about as far apart as the shortest path between them
#' (stress majorization over graph distances, pairs weighted by 1 / d^2, from
#' a pivot MDS start). Distances count ties (`lengths = "hops"`) or add up
#' tie lengths 1 / weight (`lengths = "weights"`); either way every tie is
#' read both ways. Components are laid out one by one and packed side by
#' side, largest first; isolated nodes fill rows below them.
#'
#' The other methods are the connectivity projection: every pair lies about
#' 1 / C apart, where C is the connectivity (tie strength) between them, so
#' strongly tied nodes end close together; nodes are moved one at a time
#' along the net force of the others.
#'
#' @inheritParams voltages
#' @inheritSection voltages Input forms
#' @param dim number of dimensions of the layout.
#' @param start starting coordinates, an n x `dim` matrix. The stress layout
#'   starts from pivot MDS when `NULL` (no randomness), and each component
#'   from its own rows otherwise (components are packed side by side all the
#'   same); the projection starts from random coordinates when `NULL` (use
#'   [set.seed()] for a reproducible layout).
#' @param mode projection only: `"stress"` (pull every pair towards distance
#'   1 / C) or `"force"` (attraction by C, repulsion 1 / r).
#' @param floor projection only: added to every off-diagonal connectivity.
#'   Stress mode needs a positive connectivity between every pair, so its
#'   default is 5 percent of the mean positive tie strength; force mode's is 0.
#' @param sweeps the most sweeps over all nodes, a finite number, at least 0.
#' @param method `"stress"` (the stress layout), or a variant of the
#'   projection: `"projection"` or `"all"` (every pair acts), `"neighbours"`
#'   (only pairs with a connectivity of at least `threshold`), `"fine"` (every
#'   pair, with a ten times stricter convergence test).
#' @param threshold connectivity a pair needs to act with `method =
#'   "neighbours"`.
#' @param verbose projection: print the estimated time left after the tenth
#'   sweep; stress layout: print the components and sweeps at the end.
#' @param lengths stress layout: `"hops"` (every tie of length 1) or
#'   `"weights"` (length 1 / weight; the weights must be finite).
#' @param tolerance stress layout: stop once a sweep lowers the stress by
#'   less than this fraction.
#' @param progress stress layout: `TRUE` shows progress per sweep (through
#'   progressr, see [tarnwick-parallel]); `FALSE` (the default) leaves it to
#'   progressr's handlers, if enabled.
#' @return An n x `dim` matrix of coordinates, named by node, usable as
#'   `plot(g, layout = xy)` for igraph or `coord` of `sna::gplot`; the
#'   attribute `converged` tells whether the sweeps met their convergence
#'   test before `sweeps` ran out (for the stress layout: in every component,
#'   with finite coordinates).
#' @examples
#' w <- matrix(0, 6, 6)
#' for (i in 1:5) w[i, i + 1] <- w[i + 1, i] <- 1
#' xy <- project_network(w)
#' round(as.matrix(dist(xy))[1, ], 2)
#' set.seed(1)
#' xy <- project_network(w, method = "projection")
#' @export
project_network <- function(network, dim = 2L, start = NULL, mode = c("stress", "force"),
                            floor = NULL, sweeps = 500L,
                            method = c("stress", "projection", "all", "neighbours", "fine"),
                            threshold = 0, weights = NULL, verbose = FALSE, directed = NULL,
                            vertices = NULL, lengths = c("hops", "weights"), tolerance = 3e-5,
                            progress = FALSE) {
  mode <- match.arg(mode)
  method <- match.arg(method)
  check_memory(estimate_dense(network, vertices, 4), "project_network()")
  lengths <- match.arg(lengths)
  net <- read_network(network, weights, directed = directed, vertices = vertices)
  n <- net$n
  if (!is.numeric(dim) || length(dim) != 1L || is.na(dim) || dim < 1 || dim != round(dim))
    stop("dim must be one whole number, at least 1", call. = FALSE)
  # The sweep count reaches the library as an integer, where Inf would be NA.
  if (!is.numeric(sweeps) || length(sweeps) != 1L || !is.finite(sweeps) || sweeps < 0 ||
      sweeps > .Machine$integer.max)
    stop("sweeps must be one number, at least 0 and finite", call. = FALSE)
  if (!is.null(floor) && (!is.numeric(floor) || length(floor) != 1L || is.na(floor) || floor < 0))
    stop("floor must be one number, at least 0", call. = FALSE)
  if (!is.numeric(tolerance) || length(tolerance) != 1L || !is.finite(tolerance) || tolerance < 0)
    stop("tolerance must be one number, at least 0 and finite", call. = FALSE)
  if (!is.null(start)) {
    if (!is.numeric(start) || !is.matrix(start) || nrow(start) != n || ncol(start) != dim)
      stop(sprintf("start must be a %d x %d numeric matrix", n, dim), call. = FALSE)
    if (anyNA(start)) stop("start contains NA", call. = FALSE)
  }
  r <- interrupts_as_caller(if (method == "stress") {
    stress_layout_of(net, dim, start, sweeps, lengths, tolerance, verbose, progress)
  } else {
    projection_of(net, dim, start, mode, floor, sweeps, method, threshold, verbose)
  }, sys.call())
  xy <- r$x
  dimnames(xy) <- list(net$names, if (dim <= 3) c("x", "y", "z")[seq_len(dim)] else NULL)
  structure(xy, converged = r$converged)
}

# The stress layout of project_network(): one tie per pair of nodes.
stress_layout_of <- function(net, dim, start, sweeps, lengths, tolerance, verbose, progress) {
  ties <- positive_ties(net)
  ties <- ties[ties$from != ties$to, ]
  if (lengths == "weights" && any(!is.finite(ties$weight)))
    stop("lengths = \"weights\" needs finite tie weights", call. = FALSE)
  len <- if (lengths == "hops") rep(1, nrow(ties)) else 1 / ties$weight
  if (!is.null(start) && any(!is.finite(start)))
    stop("start must be finite", call. = FALSE)
  # Progress in components laid out, each sweep a share of its component.
  components <- if (net$n > 0) network_components(net)$no else 0
  r <- with_native_progress(components, progress, function()
    network_layout_stress_impl(net$n, ties$from, ties$to, len, dim, sweeps, tolerance, start))
  if (verbose)
    cat(sprintf("stress layout: %d component%s, at most %d sweeps, %s\n", r$components,
                if (r$components == 1L) "" else "s", r$sweeps,
                if (r$converged) "converged" else "not converged"))
  r
}

# The connectivity projection of project_network().
projection_of <- function(net, dim, start, mode, floor, sweeps, method, threshold, verbose) {
  n <- net$n
  C <- as_sociomatrix(net)
  positive <- C[C > 0 & is.finite(C)]
  if (is.null(floor)) floor <- if (mode == "stress" && length(positive)) 0.05 * mean(positive) else 0
  off <- row(C) != col(C)
  C[off] <- C[off] + floor
  if (is.null(start)) start <- matrix(stats::runif(n * dim), n, dim)
  variant <- switch(method, projection = , all = "all", neighbours = "neighbours", fine = "trial")
  r <- network_projection_impl(C, start, sweeps, if (mode == "stress") 0L else 1L,
                               verbose, variant, threshold)
  list(x = r$x, converged = r$result >= 0)
}
