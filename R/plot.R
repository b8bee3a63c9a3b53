# plot_network(): a network drawn at its layout with base graphics, the
# layout scaled to fill the figure at an aspect ratio of 1.

#' Draw a network at its layout
#'
#' Draws every tie as a line between its nodes' positions (by default from
#' [project_network()]) and every node as a circle, isolated nodes included.
#' Friendly ties are solid grey-blue, hostile ties (sign -1) dashed red;
#' ties of a directed network end in arrows. Node colours, node sizes and
#' tie widths can show measures: numbers are mapped to a colour scale (with
#' its key), to a range of circle areas, or to a range of line widths. The
#' layout is scaled as large as the figure allows at an aspect ratio of 1,
#' its labels inside the figure, with the keys beside it.
#'
#' @inheritParams voltages
#' @inheritSection voltages Input forms
#' @param layout an n x 2 numeric matrix of coordinates (extra columns are
#'   ignored); computed by [project_network()] when `NULL`.
#' @param tie_width one number per tie, or an n x n matrix such as the
#'   summed currents of [effective_resistance()] (a tie's value is then its
#'   entry plus the reverse entry, in absolute value: the current it carries
#'   either way). Widths grow linearly from `width_range[1]` at 0 to
#'   `width_range[2]` at the largest absolute value. The ties are numbered as
#'   the network lists them: the rows of an edge list or the edges of a graph;
#'   for a matrix the non-zero entries column by column, of an undirected
#'   network only those on or above the diagonal. Self-loops are not drawn.
#' @param labels node labels: `NULL` for the node names (or numbers), a
#'   character, numeric or expression vector with one label per node (`NA`
#'   draws none), or `FALSE` for no labels. Labels are set beside their node,
#'   on the side away from its neighbours.
#' @param node_colour fill colours of the nodes: colours (one, or one per
#'   node) as given, or numbers (one per node, `NA` grey) mapped to `palette`
#'   and explained by a colour key.
#' @param node_size circle sizes: one number (a `cex`) for every node, or
#'   one number per node mapped so that the circles' areas run linearly over
#'   `size_range`.
#' @param tie_colour colours of the ties (one, or one per tie) in place of
#'   the friendly and hostile colours; hostile ties stay dashed.
#' @param palette the colour scale of a numeric `node_colour`: the name of an
#'   [grDevices::hcl.colors()] palette or a vector of colours, low to high.
#'   `NULL`: red through white to blue when the values take both signs (as
#'   fidelities do), else light yellow to dark blue.
#' @param colour_limits the values at the ends of the colour scale; `NULL`:
#'   the range of the values, made symmetric about 0 when it spans 0.
#' @param colour_title title of the colour key.
#' @param size_range smallest and largest circle size (`cex`).
#' @param width_range thinnest and widest tie (`lwd`).
#' @param label_cex size of the labels and the keys' text.
#' @param legend draw the keys: the friendly and hostile line styles (when a
#'   tie is hostile) and the colour scale (when `node_colour` is numeric).
#' @param main a title above the network.
#' @return The layout, invisibly. The graphical parameters are restored on
#'   exit.
#' @examples
#' ties <- friendship$ties
#' signs <- friendship$signs
#' er <- effective_resistance(ties, signs = signs, progress = FALSE)
#' # Each person's mean fidelity with everyone else.
#' ends <- c(er$pairs$source, er$pairs$sink)
#' fidelity <- tapply(rep(er$pairs$fidelity, 2), ends, mean)[rownames(ties)]
#' set.seed(1)
#' plot_network(ties, signs = signs, node_colour = fidelity,
#'              tie_width = er$currents$friend + er$currents$enemy,
#'              colour_title = "mean fidelity")
#'
#' # A directed network with an isolated node, sizes by a measure.
#' w <- matrix(0, 5, 5)
#' w[cbind(c(1, 2, 3, 3), c(2, 3, 1, 4))] <- 1
#' plot_network(w, layout = cbind(c(0, 1, 0.5, 1.5, 2), c(0, 0, 1, 1, 0)),
#'              node_size = c(1, 2, 3, 1, 0), labels = expression(a[1], a[2], a[3], b, c))
#' @export
plot_network <- function(network, layout = NULL, signs = NULL, tie_width = NULL, labels = NULL,
                         node_colour = NULL, node_size = NULL, tie_colour = NULL, palette = NULL,
                         colour_limits = NULL, colour_title = NULL, size_range = c(1.2, 3.2),
                         width_range = c(0.6, 6), label_cex = 0.75, legend = TRUE, main = NULL,
                         weights = NULL, directed = NULL, vertices = NULL) {
  check_memory(estimate_dense(network, vertices, 4), "plot_network()")
  net <- read_network(network, weights, signs, directed, vertices)
  n <- net$n
  if (is.null(layout)) layout <- project_network(net)
  if (!is.numeric(layout) || !is.matrix(layout) || nrow(layout) != n || ncol(layout) < 2)
    stop(sprintf("layout must be a numeric matrix with %d rows and 2 columns", n), call. = FALSE)
  xy <- unname(layout[, 1:2, drop = FALSE])
  if (any(!is.finite(xy)))
    stop(sprintf("layout must hold finite coordinates: row %d does not",
                 which(rowSums(!is.finite(xy)) > 0)[1]), call. = FALSE)
  ties <- drawn_ties(net, network)
  m <- nrow(ties)
  hostile <- ties$sign < 0
  width <- if (is.null(tie_width)) rep(min(2, width_range[2]), m)
    else tie_widths(tie_values(tie_width, ties, n, "tie_width"), width_range)
  if (is.null(tie_colour)) {
    tie_col <- ifelse(hostile, "firebrick", "steelblue")
  } else {
    tie_col <- per_item(tie_colour, m, "tie_colour", "tie")
    if (!is.character(tie_col)) stop("tie_colour must be colours (character)", call. = FALSE)
  }
  fills <- node_fills(node_colour, n, palette, colour_limits)
  cex <- node_sizes(node_size, n, size_range)
  labels <- node_label_text(labels, net)
  sign_key <- isTRUE(legend) && is.null(tie_colour) && any(hostile)
  colour_key <- if (isTRUE(legend)) fills$scale

  op <- graphics::par(c("mar", "plt", "xpd"))
  on.exit(graphics::par(op), add = TRUE)
  graphics::par(mar = c(0, 0, 0, 0), xpd = NA)
  graphics::plot.new()
  if (n == 0L) return(invisible(layout))
  fin <- graphics::par("fin")
  keys <- if (sign_key || !is.null(colour_key)) key_sizes(sign_key, colour_key, colour_title, label_cex)
    else c(width = 0, height = 0)
  title_h <- if (is.null(main)) 0 else 2 * graphics::strheight("M", units = "inches", cex = 1.2)
  radius <- 0.375 * cex * graphics::par("cex") * graphics::par("ps") / 72
  side <- label_sides(xy, ties)
  plan <- plan_figure(xy, label_extents(labels, side, radius, label_cex), fin, keys, title_h)
  if (n <= 400L) {
    # At the planned scale, move labels off other nodes, labels and ties, and
    # plan again for the sides chosen.
    side <- spread_labels(xy * plan$scale, ties, labels, side, radius, label_cex)
    plan <- plan_figure(xy, label_extents(labels, side, radius, label_cex), fin, keys, title_h,
                        below = plan$below)
  }
  x0 <- plan$corner[1]
  y0 <- plan$corner[2]
  graphics::par(plt = c(x0, x0 + plan$size[1], y0, y0 + plan$size[2]) / rep(fin, each = 2))
  graphics::plot.window(plan$xlim, plan$ylim, asp = 1, xaxs = "i", yaxs = "i")

  draw_ties(xy, ties, width, tie_col, ifelse(hostile, 2L, 1L), net$directed, radius / plan$scale)
  graphics::points(xy[, 1], xy[, 2], pch = 21, bg = fills$fill, col = "grey25", cex = cex)
  draw_labels(xy, labels, side, (radius + label_gap(label_cex)) / plan$scale, label_cex)
  if (!is.null(main))
    graphics::text(graphics::grconvertX(0.5, "nfc", "user"),
                   graphics::grconvertY(1 - (plan$pad + title_h / 2) / fin[2], "nfc", "user"),
                   main, cex = 1.2, font = 2)
  if (keys[["width"]] > 0) {
    if (plan$below)
      draw_keys(fin[1] / 2 - keys[["width"]] / 2, y0 - plan$pad - keys[["height"]] / 2,
                sign_key, colour_key, colour_title, label_cex, keys[["height"]], fin)
    else draw_keys(x0 + plan$size[1] + 0.1, plan$pad + plan$room[2] / 2, sign_key, colour_key,
                   colour_title, label_cex, keys[["height"]], fin)
  }
  invisible(layout)
}

# The ties to draw, one per tie of the input: a directed network's ties as
# listed; of an undirected edge list or graph the listed rows (the network
# object holds them first, then their reverses); of an undirected matrix
# the entries on or above the diagonal.
drawn_ties <- function(net, network) {
  t <- net$ties
  if (net$directed) return(t)
  listed <- inherits(network, c("igraph", "tarnwick_network")) ||
    (is_edge_list(network) && !is_sna_edge_list(network))
  k <- (nrow(t) + sum(t$from == t$to)) / 2
  if (listed && k == round(k)) {
    first <- t[seq_len(k), ]
    rest <- t[setdiff(seq_len(nrow(t)), seq_len(k)), ]
    back <- reversed_ties(first)
    if (identical(rest$from, back$from) && identical(rest$to, back$to)) return(first)
  }
  t[t$from <= t$to, ]
}

# Labels as text or expressions, one per node (NA: none).
node_label_text <- function(labels, net) {
  if (is.null(labels)) return(as.character(node_labels(net)))
  if (isFALSE(labels)) return(rep(NA_character_, net$n))
  if (is.expression(labels)) {
    if (length(labels) != net$n)
      stop(sprintf("labels must have one label per node (%d), not %d", net$n, length(labels)),
           call. = FALSE)
    return(labels)
  }
  if (is.factor(labels)) labels <- as.character(labels)
  if (!is.atomic(labels))
    stop("labels must be a character, numeric or expression vector, or FALSE", call. = FALSE)
  if (length(labels) != net$n)
    stop(sprintf("labels must have one label per node (%d), not %d", net$n, length(labels)),
         call. = FALSE)
  if (is.numeric(labels)) ifelse(is.na(labels), NA_character_, format(signif(labels, 3))) else
    as.character(labels)
}

# The side of its node each label goes on (1 below, 2 left, 3 above,
# 4 right): away from the mean position of the node's neighbours, or from
# the layout's centre for a node without neighbours.
label_sides <- function(xy, ties) {
  n <- nrow(xy)
  e <- ties[ties$from != ties$to, ]
  ends <- c(e$from, e$to)
  others <- c(e$to, e$from)
  count <- tabulate(ends, n)
  mean_of <- function(k) {
    s <- double(n)
    if (length(ends)) s <- s + vapply(split(xy[others, k], factor(ends, seq_len(n))), sum, 0)
    ifelse(count > 0, s / pmax(count, 1), mean(xy[, k]))
  }
  dx <- xy[, 1] - mean_of(1)
  dy <- xy[, 2] - mean_of(2)
  ifelse(abs(dx) > abs(dy), ifelse(dx > 0, 4L, 2L), ifelse(dy < 0, 1L, 3L))
}

# Label sizes in inches (0 for no label).
label_sizes <- function(labels, cex) {
  has <- if (is.expression(labels)) rep(TRUE, length(labels)) else !is.na(labels)
  shown <- labels
  if (!is.expression(labels)) shown[!has] <- ""
  list(w = ifelse(has, graphics::strwidth(shown, units = "inches", cex = cex), 0),
       h = ifelse(has, graphics::strheight(shown, units = "inches", cex = cex), 0))
}

# A label's box (x0, x1, y0, y1 in inches) on side k of its node at p.
label_box <- function(p, k, w, h, reach) {
  switch(k,
         c(p[1] - w / 2, p[1] + w / 2, p[2] - reach - h, p[2] - reach),
         c(p[1] - reach - w, p[1] - reach, p[2] - h / 2, p[2] + h / 2),
         c(p[1] - w / 2, p[1] + w / 2, p[2] + reach, p[2] + reach + h),
         c(p[1] + reach, p[1] + reach + w, p[2] - h / 2, p[2] + h / 2))
}

# Chooses each label's side, node by node, to cover the fewest other
# circles, labels already placed and points along the ties; the side away
# from the neighbours wins a draw. `at`: the nodes' positions in inches.
spread_labels <- function(at, ties, labels, side, radius, cex) {
  n <- nrow(at)
  size <- label_sizes(labels, cex)
  reach <- radius + label_gap(cex)
  e <- ties[ties$from != ties$to, ]
  f <- seq(0.1, 0.9, length.out = 9)
  along <- if (nrow(e)) cbind(
    as.vector(outer(f, at[e$to, 1] - at[e$from, 1]) + rep(at[e$from, 1], each = 9)),
    as.vector(outer(f, at[e$to, 2] - at[e$from, 2]) + rep(at[e$from, 2], each = 9)))
    else matrix(0, 0, 2)
  placed <- matrix(NA_real_, 0, 4)
  for (i in which(size$w > 0)) {
    score <- vapply(1:4, function(k) {
      b <- label_box(at[i, ], k, size$w[i], size$h[i], reach[i])
      cx <- pmin(pmax(at[-i, 1], b[1]), b[2])
      cy <- pmin(pmax(at[-i, 2], b[3]), b[4])
      circles <- sum((cx - at[-i, 1])^2 + (cy - at[-i, 2])^2 < radius[-i]^2)
      boxes <- sum(placed[, 1] < b[2] & placed[, 2] > b[1] & placed[, 3] < b[4] & placed[, 4] > b[3])
      crossed <- sum(along[, 1] > b[1] & along[, 1] < b[2] & along[, 2] > b[3] & along[, 2] < b[4])
      10 * circles + 10 * boxes + crossed + 0.5 * (k != side[i])
    }, 0)
    side[i] <- which.min(score)
    placed <- rbind(placed, label_box(at[i, ], side[i], size$w[i], size$h[i], reach[i]))
  }
  side
}

label_gap <- function(cex) 0.3 * graphics::strheight("M", units = "inches", cex = cex)

# How far each node and its label reach from the node's centre, in inches:
# columns left, right, down, up.
label_extents <- function(labels, side, radius, cex) {
  size <- label_sizes(labels, cex)
  w <- size$w
  h <- size$h
  reach <- radius + label_gap(cex) + ifelse(side %in% c(2L, 4L), w, h)
  half <- pmax(radius, ifelse(side %in% c(2L, 4L), h, w) / 2)
  margin <- 0.02
  cbind(left = ifelse(side == 2L, reach, ifelse(side %in% c(1L, 3L), half, radius)),
        right = ifelse(side == 4L, reach, ifelse(side %in% c(1L, 3L), half, radius)),
        down = ifelse(side == 1L, reach, ifelse(side %in% c(2L, 4L), half, radius)),
        up = ifelse(side == 3L, reach, ifelse(side %in% c(2L, 4L), half, radius))) + margin
}

# Where the network goes in a figure of `fin` inches: the keys (of size
# `keys`, width and height in inches) to the right of the network or below
# it, whichever leaves it larger (or as `below` says), and a title of
# `title_h` inches above. Returns fit_scale()'s result with `below`, the
# `room` the network had and the lower left `corner` of its region.
plan_figure <- function(xy, ext, fin, keys, title_h, below = NULL, pad = 0.08) {
  rooms <- list(right = c(fin[1] - 2 * pad - keys[["width"]], fin[2] - 2 * pad - title_h),
                below = c(fin[1] - 2 * pad, fin[2] - 3 * pad - title_h - keys[["height"]]))
  rooms <- lapply(rooms, pmax, 0.1)
  if (keys[["width"]] == 0) rooms$below <- NULL
  if (!is.null(below)) rooms <- rooms[if (below) "below" else "right"]
  fits <- lapply(rooms, function(room) fit_scale(xy, ext, room))
  k <- which.max(vapply(fits, `[[`, 0, "scale"))
  fit <- fits[[k]]
  below <- names(fits)[k] == "below"
  room <- rooms[[k]]
  corner <- c(pad + (room[1] - fit$size[1]) / 2,
              pad + (if (below) keys[["height"]] + pad else 0) + (room[2] - fit$size[2]) / 2)
  c(fit, list(below = below, room = room, corner = corner, pad = pad))
}

# The largest scale (inches per layout unit) at which the layout with its
# nodes and labels fits into `room` (width, height in inches), and the
# limits and size of the plotting region at that scale.
fit_scale <- function(xy, ext, room) {
  span <- function(s, z, lo, hi) max(z * s + hi) - min(z * s - lo)
  fits <- function(s) span(s, xy[, 1], ext[, 1], ext[, 2]) <= room[1] &&
    span(s, xy[, 2], ext[, 3], ext[, 4]) <= room[2]
  d <- c(diff(range(xy[, 1])), diff(range(xy[, 2])))
  top <- min((room / d)[d > 0], Inf)
  s <- if (!is.finite(top)) 1 else if (!fits(0)) top / 2 else {
    lo <- 0; hi <- top
    for (i in 1:60) {
      mid <- (lo + hi) / 2
      if (fits(mid)) lo <- mid else hi <- mid
    }
    lo
  }
  xlim <- c(min(xy[, 1] - ext[, 1] / s), max(xy[, 1] + ext[, 2] / s))
  ylim <- c(min(xy[, 2] - ext[, 3] / s), max(xy[, 2] + ext[, 4] / s))
  list(scale = s, xlim = xlim, ylim = ylim, size = c(diff(xlim), diff(ylim)) * s)
}

# Ties as lines, thin ones first; directed ties as arrows that stop at the
# circles, a pair tied both ways as two arrows side by side.
draw_ties <- function(xy, ties, width, col, lty, directed, radius) {
  keep <- ties$from != ties$to
  o <- order(width)
  o <- o[keep[o]]
  a <- xy[ties$from[o], , drop = FALSE]
  b <- xy[ties$to[o], , drop = FALSE]
  if (!directed) {
    graphics::segments(a[, 1], a[, 2], b[, 1], b[, 2], col = col[o], lty = lty[o], lwd = width[o])
    return(invisible())
  }
  d <- b - a
  len <- sqrt(rowSums(d^2))
  u <- d / ifelse(len > 0, len, 1)
  key <- paste(ties$from[o], ties$to[o])
  mutual <- key %in% paste(ties$to[o], ties$from[o])
  shift <- ifelse(mutual, 0.5 * min(radius), 0)
  normal <- cbind(u[, 2], -u[, 1]) * shift
  start <- a + u * radius[ties$from[o]] + normal
  end <- b - u * radius[ties$to[o]] + normal
  graphics::arrows(start[, 1], start[, 2], end[, 1], end[, 2], length = 0.08, angle = 20,
                   col = col[o], lty = lty[o], lwd = width[o])
}

draw_labels <- function(xy, labels, side, offset, cex) {
  step <- rbind(c(0, -1), c(-1, 0), c(0, 1), c(1, 0))
  adj <- list(c(0.5, 1), c(1, 0.5), c(0.5, 0), c(0, 0.5))
  has <- if (is.expression(labels)) rep(TRUE, length(side)) else !is.na(labels)
  for (k in 1:4) {
    at <- which(side == k & has)
    if (length(at))
      graphics::text(xy[at, 1] + step[k, 1] * offset[at], xy[at, 2] + step[k, 2] * offset[at],
                     labels[at], adj = adj[[k]], cex = cex)
  }
}
