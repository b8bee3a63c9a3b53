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
#'   preferably on the side away from its neighbours; in networks of up to
#'   400 nodes each label is moved around its node, farther out where it
#'   must, until it covers no other label and no node (with a thin leader
#'   line when it ends far from its node).
#' @param node_colour fill colours of the nodes: colours (one, or one per
#'   node) as given; numbers (one per node) mapped to `palette` and explained
#'   by a colour bar; or categories, a factor (or a character vector that
#'   is not all colours, such as faction names or the two modes of a
#'   two-mode network), one qualitative colour per level with a key. `NA`
#'   and `NaN` are grey, with their own entry in the key.
#' @param node_size circle sizes: one number (a `cex`) for every node, or
#'   one number per node mapped so that the circles' areas run linearly over
#'   `size_range`, with a key of sizes (`NA`: the smallest, shown in the
#'   key).
#' @param node_shape node shapes: `NULL` (circles), plotting symbols 21 to
#'   25 (one, or one per node), or categories (a factor or a character
#'   vector, at most five levels) drawn as circle, square, triangle, diamond
#'   and downward triangle in the order of the levels, with a key.
#' @param tie_mark a logical per tie (`NA` as `FALSE`): the ties to mark,
#'   such as those that break a signed network's balance, drawn over a wide
#'   orange band with an entry in the key.
#' @param tie_colour colours of the ties (one, or one per tie) in place of
#'   the friendly and hostile colours; hostile ties stay dashed.
#' @param palette the colour scale of a numeric `node_colour`: the name of an
#'   [grDevices::hcl.colors()] palette or a vector of colours, low to high.
#'   `NULL`: red through white to blue when the values take both signs (as
#'   fidelities do), else light yellow to dark blue. For categories: a
#'   palette name or one colour per level; `NULL`: the Okabe-Ito colours up
#'   to eight levels, else `hcl.colors(k, "Dark 3")`.
#' @param colour_limits the values at the ends of the colour scale; `NULL`:
#'   the range of the values, made symmetric about 0 when it spans 0.
#' @param colour_title title of the colour key.
#' @param size_title,width_title,shape_title titles of the keys of node
#'   sizes, tie widths and node shapes.
#' @param mark_title the key's text for marked ties.
#' @param size_range smallest and largest circle size (`cex`).
#' @param width_range thinnest and widest tie (`lwd`).
#' @param label_cex size of the labels and the keys' text.
#' @param legend draw the keys: the friendly and hostile line styles (when a
#'   tie is hostile), the colour scale or categories of `node_colour`, the
#'   shapes, the sizes and widths that vary, and the marked ties.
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
#'
#' # Categories: factions as colours, two kinds of node as shapes, marked ties.
#' faction <- factor(ifelse(seq_len(30) <= 15, "north", "south"))
#' set.seed(1)
#' # The ties of a symmetric matrix are its entries above the diagonal,
#' # column by column: mark the hostile ones.
#' up <- upper.tri(ties) & ties != 0
#' plot_network(ties, signs = signs, node_colour = faction, colour_title = "faction",
#'              node_shape = ifelse(seq_len(30) %% 2 == 0, "even", "odd"),
#'              tie_mark = signs[up] < 0, mark_title = "hostile")
#' @export
plot_network <- function(network, layout = NULL, signs = NULL, tie_width = NULL, labels = NULL,
                         node_colour = NULL, node_size = NULL, tie_colour = NULL, palette = NULL,
                         colour_limits = NULL, colour_title = NULL, size_range = c(1.2, 3.2),
                         width_range = c(0.6, 6), label_cex = 0.75, legend = TRUE, main = NULL,
                         weights = NULL, directed = NULL, vertices = NULL, node_shape = NULL,
                         tie_mark = NULL, size_title = NULL, width_title = NULL,
                         shape_title = NULL, mark_title = "marked") {
  net <- read_network(network, weights, signs, directed, vertices)
  n <- net$n
  # What the figure holds beside the network: a few values per node and per
  # tie drawn, and, without a layout, the peak of the layout it computes
  # (the layout kernel's own estimate).
  check_memory(plot_bytes(n, nrow(net$ties)) + if (is.null(layout)) layout_bytes(net) else 0,
               "plot_network()")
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
  values <- if (!is.null(tie_width)) tie_values(tie_width, ties, n, "tie_width")
  width <- if (is.null(tie_width)) rep(min(2, width_range[2]), m) else tie_widths(values, width_range)
  if (is.null(tie_colour)) {
    tie_col <- ifelse(hostile, "firebrick", "steelblue")
  } else {
    tie_col <- per_item(tie_colour, m, "tie_colour", "tie")
    if (!is.character(tie_col)) stop("tie_colour must be colours (character)", call. = FALSE)
  }
  marked <- tie_marks(tie_mark, m)
  fills <- node_fills(node_colour, n, palette, colour_limits)
  cex <- node_sizes(node_size, n, size_range)
  shapes <- node_shapes(node_shape, n)
  labels <- node_label_text(labels, net)
  keys <- if (isTRUE(legend)) key_blocks(
    signs = is.null(tie_colour) && any(hostile), fills = fills, colour_title = colour_title,
    sizes = if (is.numeric(node_size) && length(node_size) > 1L) node_size, size_range = size_range,
    size_title = size_title, widths = values, width_range = width_range, width_title = width_title,
    shapes = shapes, shape_title = shape_title, marked = any(marked), mark_title = mark_title,
    cex = label_cex) else list()

  op <- graphics::par(c("mar", "plt", "xpd"))
  on.exit(graphics::par(op), add = TRUE)
  graphics::par(mar = c(0, 0, 0, 0), xpd = NA)
  graphics::plot.new()
  if (n == 0L) return(invisible(layout))
  fin <- graphics::par("fin")
  key_size <- keys_size(keys, label_cex)
  title_h <- if (is.null(main)) 0 else 2 * graphics::strheight("M", units = "inches", cex = 1.2)
  radius <- 0.375 * cex * graphics::par("cex") * graphics::par("ps") / 72
  fit <- fit_labels(xy, ties, labels, radius, label_cex, fin, key_size, title_h)
  plan <- fit$plan
  place <- fit$place
  x0 <- plan$corner[1]
  y0 <- plan$corner[2]
  graphics::par(plt = c(x0, x0 + plan$size[1], y0, y0 + plan$size[2]) / rep(fin, each = 2))
  graphics::plot.window(plan$xlim, plan$ylim, asp = 1, xaxs = "i", yaxs = "i")

  draw_ties(xy, ties, width, tie_col, ifelse(hostile, 2L, 1L), net$directed, radius / plan$scale,
            marked)
  graphics::points(xy[, 1], xy[, 2], pch = shapes$pch, bg = fills$fill, col = "grey25", cex = cex)
  draw_labels(xy, labels, place, radius, plan$scale, label_cex)
  if (!is.null(main))
    graphics::text(graphics::grconvertX(0.5, "nfc", "user"),
                   graphics::grconvertY(1 - (plan$pad + title_h / 2) / fin[2], "nfc", "user"),
                   main, cex = 1.2, font = 2)
  if (key_size[["width"]] > 0) {
    if (plan$below)
      draw_keys(keys, fin[1] / 2 - key_size[["width"]] / 2,
                y0 - plan$pad - key_size[["height"]] / 2, key_size[["height"]], fin, label_cex)
    else draw_keys(keys, x0 + plan$size[1] + 0.1, plan$pad + plan$room[2] / 2,
                   key_size[["height"]], fin, label_cex)
  }
  invisible(layout)
}

# Bytes the drawing holds: per node its place, fill, size, shape and label
# (about 12 values), per tie its ends, value, width, colour, line type and
# mark (about 10).
plot_bytes <- function(n, ties) 8 * (12 * as.double(n) + 10 * as.double(ties))

# The scale of the layout and the places of its labels in a figure of
# `fin` inches: in networks of up to 400 nodes the labels are placed at the
# planned scale and the figure planned again for the places found (never at
# a larger scale); when the layout has to shrink for them, the labels are
# placed again at the smaller scale, until a placement fits at the scale it
# was made for.
fit_labels <- function(xy, ties, labels, radius, cex, fin, key_size, title_h) {
  side <- label_sides(xy, ties)
  place <- side_places(labels, side, radius, cex)
  plan <- plan_figure(xy, place_extents(place, radius), fin, key_size, title_h)
  if (nrow(xy) <= 400L) {
    for (round in 1:20) {
      place <- spread_labels(xy * plan$scale, ties, labels, side, radius, cex)
      ext <- place_extents(place, radius)
      again <- plan_figure(xy, ext, fin, key_size, title_h, below = plan$below, most = plan$scale)
      if (again$scale >= plan$scale * (1 - 1e-9)) {
        plan <- again
        break
      }
      # Shrink by 3 percent at least, so that the rounds end.
      plan <- if (again$scale <= 0.97 * plan$scale) again
        else plan_figure(xy, ext, fin, key_size, title_h, below = plan$below,
                         most = 0.97 * plan$scale)
    }
  }
  list(plan = plan, place = place)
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

label_gap <- function(cex) 0.3 * graphics::strheight("M", units = "inches", cex = cex)

# Where labels go, in inches from their node: the point `dx`, `dy` and the
# text's `adj` there (`ax`, `ay`), and the label's box (x0, x1, y0, y1, from
# the node). Angles count from the right, anticlockwise; a label at angle a
# sits beyond the point at reach r in that direction, aligned so that its
# box lies away from the node.
label_places <- function(angle, r, w, h) {
  ca <- cos(angle); sa <- sin(angle)
  ca[abs(ca) < 1e-9] <- 0; sa[abs(sa) < 1e-9] <- 0
  ax <- (1 - sign(ca)) / 2
  ay <- (1 - sign(sa)) / 2
  dx <- r * ca; dy <- r * sa
  x0 <- dx - ax * w; y0 <- dy - ay * h
  data.frame(dx = dx, dy = dy, ax = ax, ay = ay, x0 = x0, x1 = x0 + w, y0 = y0, y1 = y0 + h)
}

# The directions of the sides 1 below, 2 left, 3 above, 4 right.
side_angle <- c(-pi / 2, pi, pi / 2, 0)

# Each label on its side at the usual distance, without a leader line.
side_places <- function(labels, side, radius, cex) {
  size <- label_sizes(labels, cex)
  p <- label_places(side_angle[side], radius + label_gap(cex), size$w, size$h)
  p$leader <- rep(FALSE, length(side))
  p$shown <- size$w > 0
  p
}

# Places each label, busiest nodes first, at the first of the candidate
# places around its node (sixteen directions, its preferred side first, at
# growing distances) whose box covers no label already placed and no other
# node, crossing the fewest ties; where none is free, at the place that
# covers the fewest. A label set beyond the third ring gets a leader line.
# `at`: the nodes' positions in inches.
spread_labels <- function(at, ties, labels, side, radius, cex) {
  n <- nrow(at)
  size <- label_sizes(labels, cex)
  gap <- label_gap(cex)
  place <- side_places(labels, side, radius, cex)
  e <- ties[ties$from != ties$to, ]
  f <- seq(0.05, 0.95, length.out = 19)
  along <- if (nrow(e)) cbind(
    as.vector(outer(f, at[e$to, 1] - at[e$from, 1]) + rep(at[e$from, 1], each = length(f))),
    as.vector(outer(f, at[e$to, 2] - at[e$from, 2]) + rep(at[e$from, 2], each = length(f))))
    else matrix(0, 0, 2)
  degree <- tabulate(c(e$from, e$to), n)
  placed <- matrix(NA_real_, 0, 4)
  pad <- 0.2 * gap
  step <- 0.8 * max(size$h, 0.05)
  turns <- c(0, rbind(1:7, -(1:7)) * pi / 8, pi)
  rings <- 0:12
  for (i in order(-degree, seq_len(n))) {
    if (size$w[i] <= 0) next
    cand <- label_places(rep(side_angle[side[i]] + turns, length(rings)),
                         rep(radius[i] + gap + rings * step, each = length(turns)),
                         size$w[i], size$h[i])
    k_all <- nrow(cand)
    ring <- rep(rings, each = length(turns))
    bx0 <- at[i, 1] + cand$x0 - pad; bx1 <- at[i, 1] + cand$x1 + pad
    by0 <- at[i, 2] + cand$y0 - pad; by1 <- at[i, 2] + cand$y1 + pad
    # Only what lies near the candidates can meet them.
    wx0 <- min(bx0); wx1 <- max(bx1); wy0 <- min(by0); wy1 <- max(by1)
    near <- function(x, y, r = 0) x + r > wx0 & x - r < wx1 & y + r > wy0 & y - r < wy1
    # Other nodes whose circle meets a box: the box's nearest point to the
    # centre lies within the circle.
    others <- seq_len(n)[-i]
    others <- others[near(at[others, 1], at[others, 2], radius[others])]
    circles <- if (length(others)) {
      ox <- rep(at[others, 1], each = k_all); oy <- rep(at[others, 2], each = k_all)
      cx <- pmin(pmax(ox, bx0), bx1)
      cy <- pmin(pmax(oy, by0), by1)
      rowSums(matrix((cx - ox)^2 + (cy - oy)^2 < rep(radius[others]^2, each = k_all), k_all))
    } else rep(0, k_all)
    pts <- along[near(along[, 1], along[, 2]), , drop = FALSE]
    boxes <- if (nrow(placed)) rowSums(outer(bx0, placed[, 2], "<") & outer(bx1, placed[, 1], ">") &
                                         outer(by0, placed[, 4], "<") & outer(by1, placed[, 3], ">"))
      else rep(0, k_all)
    crossed <- if (nrow(pts)) rowSums(outer(bx0, pts[, 1], "<") & outer(bx1, pts[, 1], ">") &
                                        outer(by0, pts[, 2], "<") & outer(by1, pts[, 2], ">"))
      else rep(0, k_all)
    score <- 1000 * (circles + boxes) + 0.3 * crossed + ring +
      0.1 * ((seq_len(k_all) - 1) %% length(turns))
    k <- which.min(score)
    place[i, names(cand)] <- cand[k, ]
    place$leader[i] <- ring[k] >= 3
    placed <- rbind(placed, c(bx0[k], bx1[k], by0[k], by1[k]))
  }
  place
}

# How far each node and its label reach from the node's centre, in inches:
# columns left, right, down, up.
place_extents <- function(place, radius, margin = 0.02) {
  shown <- place$shown
  cbind(left = pmax(radius, ifelse(shown, -place$x0, 0)),
        right = pmax(radius, ifelse(shown, place$x1, 0)),
        down = pmax(radius, ifelse(shown, -place$y0, 0)),
        up = pmax(radius, ifelse(shown, place$y1, 0))) + margin
}

# Where the network goes in a figure of `fin` inches: the keys (of size
# `keys`, width and height in inches) to the right of the network or below
# it, whichever leaves it larger (or as `below` says), and a title of
# `title_h` inches above. Returns fit_scale()'s result with `below`, the
# `room` the network had and the lower left `corner` of its region.
plan_figure <- function(xy, ext, fin, keys, title_h, below = NULL, pad = 0.08, most = Inf) {
  rooms <- list(right = c(fin[1] - 2 * pad - keys[["width"]], fin[2] - 2 * pad - title_h),
                below = c(fin[1] - 2 * pad, fin[2] - 3 * pad - title_h - keys[["height"]]))
  rooms <- lapply(rooms, pmax, 0.1)
  if (keys[["width"]] == 0) rooms$below <- NULL
  if (!is.null(below)) rooms <- rooms[if (below) "below" else "right"]
  fits <- lapply(rooms, function(room) fit_scale(xy, ext, room, most))
  k <- which.max(vapply(fits, `[[`, 0, "scale"))
  fit <- fits[[k]]
  below <- names(fits)[k] == "below"
  room <- rooms[[k]]
  corner <- c(pad + (room[1] - fit$size[1]) / 2,
              pad + (if (below) keys[["height"]] + pad else 0) + (room[2] - fit$size[2]) / 2)
  c(fit, list(below = below, room = room, corner = corner, pad = pad))
}

# The largest scale (inches per layout unit, at most `most`) at which the
# layout with its nodes and labels fits into `room` (width, height in
# inches), and the limits and size of the plotting region at that scale.
fit_scale <- function(xy, ext, room, most = Inf) {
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
  s <- min(s, most)
  xlim <- c(min(xy[, 1] - ext[, 1] / s), max(xy[, 1] + ext[, 2] / s))
  ylim <- c(min(xy[, 2] - ext[, 3] / s), max(xy[, 2] + ext[, 4] / s))
  list(scale = s, xlim = xlim, ylim = ylim, size = c(diff(xlim), diff(ylim)) * s)
}

# Ties as lines, thin ones first, marked ties over a wide orange band;
# directed ties as arrows that stop at the circles, a pair tied both ways as
# two arrows side by side.
draw_ties <- function(xy, ties, width, col, lty, directed, radius,
                      marked = rep(FALSE, nrow(ties))) {
  keep <- ties$from != ties$to
  o <- order(width)
  o <- o[keep[o]]
  a <- xy[ties$from[o], , drop = FALSE]
  b <- xy[ties$to[o], , drop = FALSE]
  band <- marked[o]
  if (any(band))
    graphics::segments(a[band, 1], a[band, 2], b[band, 1], b[band, 2], col = mark_colour,
                       lwd = width[o][band] + 5, lend = 1)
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

mark_colour <- "#E69F00"

# The labels at their places (offsets in inches, `scale` inches per layout
# unit); a leader line from the circle's edge to the nearest point of a far
# label's box.
draw_labels <- function(xy, labels, place, radius, scale, cex) {
  shown <- which(place$shown)
  lead <- intersect(shown, which(place$leader))
  if (length(lead)) {
    px <- pmin(pmax(0, place$x0[lead]), place$x1[lead])
    py <- pmin(pmax(0, place$y0[lead]), place$y1[lead])
    from <- radius[lead] / pmax(sqrt(px^2 + py^2), 1e-9)
    graphics::segments(xy[lead, 1] + px * from / scale, xy[lead, 2] + py * from / scale,
                       xy[lead, 1] + px / scale, xy[lead, 2] + py / scale, col = "grey55",
                       lwd = 0.6)
  }
  for (ax in c(0, 0.5, 1)) for (ay in c(0, 0.5, 1)) {
    at <- shown[place$ax[shown] == ax & place$ay[shown] == ay]
    if (length(at))
      graphics::text(xy[at, 1] + place$dx[at] / scale, xy[at, 2] + place$dy[at] / scale,
                     labels[at], adj = c(ax, ay), cex = cex)
  }
}
