#' Draw a network with its layout, tie widths by current
#'
#' Draws every tie as a segment between its nodes' positions (by default
#' from [project_network()]), friendly ties in grey-blue and hostile ties
#' (sign below 0) dashed in red. Tie widths follow `current` when given,
#' for example the summed currents of [effective_resistance()].
#'
#' @inheritParams voltages
#' @inheritSection voltages Input forms
#' @param layout an n x 2 matrix of coordinates; computed when `NULL`.
#' @param current an n x n matrix of tie currents (row = from, column =
#'   to); each tie's width grows with the current it carries either way.
#' @param labels node labels to draw; the node names by default.
#' @param max_width line width of the tie that carries the most current.
#' @param ... passed to [graphics::plot()].
#' @return The layout, invisibly.
#' @examples
#' w <- matrix(0, 5, 5)
#' w[cbind(c(1, 1, 2, 3, 4), c(2, 3, 3, 4, 5))] <- 1
#' w <- w + t(w)
#' s <- matrix(1, 5, 5); s[3, 4] <- s[4, 3] <- -1
#' set.seed(2)
#' plot_network(w, signs = s, current = effective_resistance(w, signs = s)$currents$friend)
#' @export
plot_network <- function(network, layout = NULL, signs = NULL, current = NULL, labels = NULL,
                         weights = NULL, max_width = 6, directed = NULL, vertices = NULL,
                         ...) {
  check_memory(estimate_dense(network, vertices, 4), "plot_network()")
  net <- read_network(network, weights, signs, directed, vertices)
  w <- as_sociomatrix(net)
  s <- as_sign_matrix(net)
  n <- net$n
  if (is.null(layout)) layout <- project_network(net)
  if (!is.numeric(layout) || !is.matrix(layout) || nrow(layout) != n || ncol(layout) < 2)
    stop(sprintf("layout must be a numeric matrix with %d rows and 2 columns", n), call. = FALSE)
  ties <- which(upper.tri(w) & (w != 0 | t(w) != 0), arr.ind = TRUE)
  width <- rep(1, nrow(ties))
  if (!is.null(current)) {
    if (!is.numeric(current) || !is.matrix(current) || any(dim(current) != c(n, n)))
      stop(sprintf("current must be a %d x %d numeric matrix", n, n), call. = FALSE)
    flow <- abs(current[ties]) + abs(current[ties[, 2:1, drop = FALSE]])
    top <- max(flow, 0, na.rm = TRUE)
    if (top > 0) width <- 0.5 + (max_width - 0.5) * flow / top
  }
  hostile <- s[ties] < 0 | s[ties[, 2:1, drop = FALSE]] < 0
  graphics::plot(layout[, 1], layout[, 2], type = "n", asp = 1, axes = FALSE,
                 xlab = "", ylab = "", ...)
  graphics::segments(layout[ties[, 1], 1], layout[ties[, 1], 2],
                     layout[ties[, 2], 1], layout[ties[, 2], 2],
                     col = ifelse(hostile, "firebrick", "steelblue"),
                     lty = ifelse(hostile, 2, 1), lwd = width)
  graphics::points(layout[, 1], layout[, 2], pch = 21, bg = "white", cex = 2.2)
  if (is.null(labels)) labels <- if (is.null(net$names)) seq_len(n) else net$names
  graphics::text(layout[, 1], layout[, 2], labels, cex = 0.7)
  invisible(layout)
}
