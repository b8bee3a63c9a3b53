# Node and tie aesthetics of plot_network(): values checked for their
# length, numbers mapped to colours, sizes and widths, and the keys that
# explain them.

# `v` as one value per item (one value is recycled), or an error naming the
# argument and the count it needs.
per_item <- function(v, m, what, items) {
  if (length(v) == 1L && m != 1L) return(rep(v, m))
  if (length(v) != m)
    stop(sprintf("%s must have one value per %s (%d) or one value for all, not %d", what, items,
                 m, length(v)), call. = FALSE)
  v
}

# The colour scale of a numeric vector: limits, and a palette that runs red
# (negative) through white to blue (positive) when the values take both
# signs, as the hostile and friendly ties do, else light to dark.
colour_scale <- function(v, palette, limits, what) {
  if (is.null(limits)) {
    limits <- range(v[is.finite(v)])
    if (!all(is.finite(limits))) limits <- c(0, 1)
    if (limits[1] < 0 && limits[2] > 0) limits <- c(-1, 1) * max(abs(limits))
  }
  if (!is.numeric(limits) || length(limits) != 2L || !all(is.finite(limits)) ||
      limits[1] > limits[2])
    stop(sprintf("%s's limits must be two finite numbers, the lower first", what), call. = FALSE)
  if (is.null(palette))
    palette <- if (limits[1] < 0 && limits[2] > 0) "Blue-Red 3" else "YlGnBu"
  colours <- if (length(palette) == 1L) {
    cols <- tryCatch(grDevices::hcl.colors(101, palette), error = function(e) NULL)
    if (is.null(cols))
      stop(sprintf("palette '%s' is not an hcl.colors() palette; give its name or a vector of colours",
                   palette), call. = FALSE)
    # The two default palettes are turned round: low values light (or
    # red, when negative), high values dark (or blue).
    if (palette %in% c("YlGnBu", "Blue-Red 3")) rev(cols) else cols
  } else grDevices::colorRampPalette(palette)(101)
  list(limits = limits, colours = colours)
}

# Colours of the values on a scale; NA and NaN are grey, values outside the
# limits take the end colours.
scale_colours <- function(v, scale) {
  lo <- scale$limits[1]
  span <- diff(scale$limits)
  k <- length(scale$colours)
  at <- if (span > 0) (pmin(pmax(v, lo), scale$limits[2]) - lo) / span else rep(0.5, length(v))
  out <- scale$colours[1L + round(at * (k - 1L))]
  out[is.na(v)] <- "grey80"
  out
}

# Node fill colours: character colours as given, numbers on a colour scale
# (returned for the key), NULL white.
node_fills <- function(node_colour, n, palette, limits) {
  if (is.null(node_colour)) return(list(fill = rep("white", n), scale = NULL))
  node_colour <- per_item(node_colour, n, "node_colour", "node")
  if (is.character(node_colour) || is.factor(node_colour))
    return(list(fill = as.character(node_colour), scale = NULL))
  if (!is.numeric(node_colour) && !is.logical(node_colour))
    stop("node_colour must be colours (character) or numbers to map to the palette", call. = FALSE)
  v <- as.double(node_colour)
  scale <- colour_scale(v, palette, limits, "node_colour")
  list(fill = scale_colours(v, scale), scale = scale)
}

# Node sizes (cex of the circle): numbers mapped so that the circle's area
# grows linearly from size_range[1] to size_range[2]; one number as given.
node_sizes <- function(node_size, n, size_range) {
  if (!is.numeric(size_range) || length(size_range) != 2L || !all(is.finite(size_range)) ||
      any(size_range <= 0))
    stop("size_range must be two positive numbers", call. = FALSE)
  if (is.null(node_size)) return(rep(mean(size_range), n))
  if (!is.numeric(node_size)) stop("node_size must be numeric", call. = FALSE)
  if (length(node_size) == 1L) {
    if (!is.finite(node_size) || node_size <= 0)
      stop("node_size must be positive when it is one number", call. = FALSE)
    return(rep(node_size, n))
  }
  v <- per_item(node_size, n, "node_size", "node")
  lim <- range(v[is.finite(v)])
  at <- if (all(is.finite(lim)) && diff(lim) > 0) (v - lim[1]) / diff(lim) else rep(0.5, n)
  at[!is.finite(at)] <- 0
  sqrt(size_range[1]^2 + (size_range[2]^2 - size_range[1]^2) * at)
}

# Tie values, one per drawn tie, from a vector in the order of the drawn
# ties or from an n x n matrix (the value of a tie is what its entry and
# the reverse entry hold, in absolute value: a current either way).
tie_values <- function(v, ties, n, what) {
  if (is.matrix(v) || inherits(v, "Matrix")) {
    v <- as.matrix(v)
    if (!is.numeric(v) || any(dim(v) != c(n, n)))
      stop(sprintf("%s must be one number per tie (%d) or a %d x %d numeric matrix", what,
                   nrow(ties), n, n), call. = FALSE)
    at <- cbind(ties$from, ties$to)
    back <- abs(v[at[, 2:1, drop = FALSE]])
    return(abs(v[at]) + ifelse(ties$from == ties$to, 0, back))
  }
  if (!is.numeric(v))
    stop(sprintf("%s must be one number per tie (%d) or a %d x %d numeric matrix", what,
                 nrow(ties), n, n), call. = FALSE)
  if (length(v) != nrow(ties))
    stop(sprintf("%s must be one number per tie (%d) or a %d x %d numeric matrix, not %d numbers",
                 what, nrow(ties), n, n, length(v)), call. = FALSE)
  as.double(v)
}

# Line widths from tie values: 0 gets width_range[1], the largest absolute
# value width_range[2]; NA and NaN the thinnest.
tie_widths <- function(values, width_range) {
  if (!is.numeric(width_range) || length(width_range) != 2L || !all(is.finite(width_range)) ||
      any(width_range <= 0))
    stop("width_range must be two positive numbers", call. = FALSE)
  a <- abs(values)
  top <- max(a[is.finite(a)], 0)
  out <- if (top > 0) width_range[1] + diff(width_range) * pmin(a, top) / top
    else rep(width_range[1], length(a))
  out[!is.finite(out)] <- width_range[1]
  out
}

# The keys drawn beside the network: their size in inches, then the drawing.
# `signs`: the friendly and hostile line styles; `scale`: a colour bar.
key_sizes <- function(signs, scale, title, cex) {
  ch <- graphics::strheight("M", units = "inches", cex = cex)
  w <- 0; h <- 0
  if (signs) {
    w <- max(w, 0.45 + max(graphics::strwidth(c("friendly", "hostile"), units = "inches", cex = cex)))
    h <- h + 4.2 * ch
  }
  if (!is.null(scale)) {
    ticks <- pretty(scale$limits, 4)
    w <- max(w, 0.3 + max(graphics::strwidth(format(ticks), units = "inches", cex = cex)),
             if (!is.null(title)) graphics::strwidth(title, units = "inches", cex = cex) else 0)
    h <- h + 11 * ch
  }
  c(width = if (w > 0) w + 0.25 else 0, height = h)
}

# Draws the keys in the panel whose left edge is `left` and whose vertical
# centre is `middle` (both in inches from the lower left corner of the
# figure, whose size is `fin`).
draw_keys <- function(left, middle, signs, scale, title, cex, height, fin) {
  ix <- function(inches) graphics::grconvertX(inches / fin[1], "nfc", "user")
  iy <- function(inches) graphics::grconvertY(inches / fin[2], "nfc", "user")
  ch <- graphics::strheight("M", units = "inches", cex = cex)
  top <- middle + height / 2
  x0 <- left + 0.1
  if (signs) {
    for (k in 1:2) {
      y <- top - (k - 0.5) * 1.6 * ch
      graphics::segments(ix(x0), iy(y), ix(x0 + 0.3), iy(y), lwd = 2,
                         col = c("steelblue", "firebrick")[k], lty = k)
      graphics::text(ix(x0 + 0.38), iy(y), c("friendly", "hostile")[k], adj = c(0, 0.5), cex = cex)
    }
    top <- top - 4.2 * ch
  }
  if (!is.null(scale)) {
    if (!is.null(title)) {
      graphics::text(ix(x0), iy(top - 0.6 * ch), title, adj = c(0, 0.5), cex = cex)
      top <- top - 1.8 * ch
    }
    bar_top <- top - 0.4 * ch
    bar_bottom <- bar_top - 8 * ch
    k <- length(scale$colours)
    ys <- seq(bar_bottom, bar_top, length.out = k + 1L)
    graphics::rect(ix(x0), iy(ys[-(k + 1L)]), ix(x0 + 0.15), iy(ys[-1L]),
                   col = scale$colours, border = NA)
    graphics::rect(ix(x0), iy(bar_bottom), ix(x0 + 0.15), iy(bar_top), border = "grey40")
    ticks <- pretty(scale$limits, 4)
    ticks <- ticks[ticks >= scale$limits[1] & ticks <= scale$limits[2]]
    span <- diff(scale$limits)
    at <- if (span > 0) bar_bottom + (ticks - scale$limits[1]) / span * (bar_top - bar_bottom)
      else rep((bar_top + bar_bottom) / 2, length(ticks))
    graphics::segments(ix(x0 + 0.15), iy(at), ix(x0 + 0.2), iy(at), col = "grey40")
    graphics::text(ix(x0 + 0.24), iy(at), format(ticks), adj = c(0, 0.5), cex = cex)
  }
}
