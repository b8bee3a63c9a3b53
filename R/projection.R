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
#' A component of up to `full_stress_limit` nodes (3000 by default) takes
#' the full stress majorization, which holds a table of all its distances
#' (4 bytes a pair) and sweeps over all pairs; a larger one takes sparse
#' stress (`method = "sparse_stress"` for every component, `"full_stress"`
#' for none): the terms of its ties plus, for every node, a term towards
#' each of `pivots` (200) pivot nodes drawn at random (so [set.seed()] makes it
#' reproducible), weighted by the share of far nodes the pivot stands for.
#' It takes memory and time per sweep in proportion to nodes x pivots, so a
#' network of 100,000 nodes is laid out in seconds and a few hundred MB.
#'
#' `method = "signed"` pulls friends together and pushes enemies apart: it
#' is the stress layout over distances in which a hostile tie (sign below
#' 0) is `hostile_length` times as long as a friendly one, and two enemies
#' are held that far apart even where a common friend links them. Nodes of
#' one faction end close together and factions lie apart.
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
#' @param pivots sparse stress: pivots per component (at most its size).
#' @param full_stress_limit the stress layout: components of more nodes take
#'   the sparse stress.
#' @param hostile_length signed layout: the length of a hostile tie, in
#'   units of a friendly one (with `lengths = "weights"`, a hostile tie is
#'   `hostile_length` / weight long).
#' @param signs signed layout: the signs of the ties, read as every function
#'   reads them (see [voltages()]).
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
#'
#' # Two factions of friends, enemies across: the signed layout sets them apart.
#' el <- data.frame(from = c(1, 1, 2, 4, 4, 5, 1, 3), to = c(2, 3, 3, 5, 6, 6, 4, 6),
#'                  sign = c(1, 1, 1, 1, 1, 1, -1, -1))
#' xy <- project_network(el, method = "signed")
#' round(as.matrix(dist(xy)), 1)
#' @export
project_network <- function(network, dim = 2L, start = NULL, mode = c("stress", "force"),
                            floor = NULL, sweeps = 500L,
                            method = c("stress", "projection", "all", "neighbours", "fine",
                                       "sparse_stress", "full_stress", "signed"),
                            threshold = 0, weights = NULL, verbose = FALSE, directed = NULL,
                            vertices = NULL, lengths = c("hops", "weights"), tolerance = 3e-5,
                            progress = FALSE, pivots = 200L, full_stress_limit = 3000L,
                            hostile_length = 3, signs = NULL) {
  mode <- match.arg(mode)
  method <- match.arg(method)
  stress <- method %in% c("stress", "sparse_stress", "full_stress", "signed")
  # The stress layouts ask their kernel, which knows the components.
  if (!stress) check_memory(estimate_dense(network, vertices, 4), "project_network()")
  lengths <- match.arg(lengths)
  whole <- function(v, what, least) {
    if (!is.numeric(v) || length(v) != 1L || is.na(v) || v < least || v != round(v) ||
        v > .Machine$integer.max)
      stop(sprintf("%s must be one whole number, at least %d", what, least), call. = FALSE)
    as.integer(v)
  }
  pivots <- whole(pivots, "pivots", 1L)
  full_stress_limit <- whole(full_stress_limit, "full_stress_limit", 0L)
  if (!is.numeric(hostile_length) || length(hostile_length) != 1L || !is.finite(hostile_length) ||
      hostile_length <= 0)
    stop("hostile_length must be one positive finite number", call. = FALSE)
  if (!is.null(signs) && method != "signed")
    stop("signs are read by method = \"signed\" only", call. = FALSE)
  net <- read_network(network, weights, signs, directed = directed, vertices = vertices)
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
  r <- interrupts_as_caller(if (stress) {
    limit <- switch(method, sparse_stress = 0L, full_stress = .Machine$integer.max, full_stress_limit)
    stress_layout_of(net, dim, start, sweeps, lengths, tolerance, verbose, progress,
                     list(full_limit = limit, pivots = pivots,
                          hostile = if (method == "signed") hostile_length))
  } else {
    projection_of(net, dim, start, mode, floor, sweeps, method, threshold, verbose)
  }, sys.call())
  xy <- r$x
  dimnames(xy) <- list(net$names, if (dim <= 3) c("x", "y", "z")[seq_len(dim)] else NULL)
  structure(xy, converged = r$converged)
}

# The stress layouts of project_network(): the ties with their lengths; in
# the signed layout hostile ties are `choice$hostile` times longer and hold
# their pair at that length.
stress_layout_of <- function(net, dim, start, sweeps, lengths, tolerance, verbose, progress,
                             choice) {
  ties <- positive_ties(net)
  ties <- ties[ties$from != ties$to, ]
  if (lengths == "weights" && any(!is.finite(ties$weight)))
    stop("lengths = \"weights\" needs finite tie weights", call. = FALSE)
  len <- if (lengths == "hops") rep(1, nrow(ties)) else 1 / ties$weight
  hostile <- !is.null(choice$hostile) & !is.na(ties$sign) & ties$sign < 0
  if (any(hostile)) len[hostile] <- len[hostile] * choice$hostile
  if (!is.null(start) && any(!is.finite(start)))
    stop("start must be finite", call. = FALSE)
  # Progress in components laid out, each sweep a share of its component.
  parts <- if (net$n > 0) network_components(net)$csize else integer(0)
  # Pivots at random, drawn only when a component takes the sparse stress.
  rank <- if (length(parts) && max(parts) > choice$full_limit) sample.int(net$n) - 1L
  r <- with_native_progress(length(parts), progress, function()
    network_layout_stress_sparse_impl(net$n, ties$from, ties$to, len, hostile, dim, sweeps,
                                      tolerance, start, choice$full_limit, choice$pivots, rank,
                                      memory_limit_gb() * 1e9))
  # The kernel's estimate, refused in the words of every function.
  if (r$refused) {
    check_memory(r$estimate, "project_network()")
    stop("project_network() was refused the memory it needs", call. = FALSE)
  }
  if (verbose)
    cat(sprintf("stress layout: %d component%s, at most %d sweeps, %s\n", r$components,
                if (r$components == 1L) "" else "s", r$sweeps,
                if (r$converged) "converged" else "not converged"))
  r
}

# The peak bytes of project_network()'s default layout of `net`, from the
# layout kernel itself: asked with a limit of one byte, it reads the ties,
# finds the components and refuses with its estimate before it allocates
# anything of the layout.
layout_bytes <- function(net) {
  if (net$n == 0) return(0)
  ties <- positive_ties(net)
  ties <- ties[ties$from != ties$to, ]
  r <- network_layout_stress_sparse_impl(net$n, ties$from, ties$to, rep(1, nrow(ties)),
                                         logical(nrow(ties)), 2L, 0L, 3e-5, NULL, 3000L, 200L,
                                         NULL, 1)
  r$estimate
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
