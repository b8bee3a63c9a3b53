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

# Categories of a factor or a character vector: the levels and each item's
# level number (NA for NA).
categories_of <- function(v) {
  f <- if (is.factor(v)) v else factor(v)
  list(levels = levels(f), code = as.integer(f))
}

# Colours for k categories: Okabe-Ito up to eight, else hcl "Dark 3"; a
# palette name or one colour per level as given.
category_colours <- function(k, palette) {
  if (is.null(palette))
    return(if (k <= 8L) unname(grDevices::palette.colors(k + 1L, "Okabe-Ito")[-1L])
           else grDevices::hcl.colors(k, "Dark 3"))
  if (length(palette) == 1L && k != 1L) {
    cols <- tryCatch(grDevices::hcl.colors(k, palette), error = function(e) NULL)
    if (is.null(cols))
      stop(sprintf("palette '%s' is not an hcl.colors() palette; give its name or one colour per level",
                   palette), call. = FALSE)
    return(cols)
  }
  if (length(palette) < k)
    stop(sprintf("palette must give one colour per level of node_colour (%d), not %d", k,
                 length(palette)), call. = FALSE)
  unname(palette[seq_len(k)])
}

is_colour <- function(v) {
  ok <- !is.na(v)
  all(vapply(v[ok], function(x) !inherits(tryCatch(grDevices::col2rgb(x), error = function(e) e),
                                          "error"), TRUE))
}

# Node fill colours: character colours as given; numbers on a colour scale
# (returned for the key); categories (a factor, or characters that are not
# all colours) one colour per level; NULL white. `na`: some value is NA or
# NaN (drawn grey, with a key entry).
node_fills <- function(node_colour, n, palette, limits) {
  if (is.null(node_colour)) return(list(fill = rep("white", n), scale = NULL))
  node_colour <- per_item(node_colour, n, "node_colour", "node")
  if (is.factor(node_colour) || (is.character(node_colour) && !is_colour(node_colour))) {
    cat <- categories_of(node_colour)
    cols <- category_colours(length(cat$levels), palette)
    fill <- ifelse(is.na(cat$code), "grey80", cols[cat$code])
    return(list(fill = fill, scale = NULL,
                categories = list(labels = cat$levels, colours = cols), na = anyNA(cat$code)))
  }
  if (is.character(node_colour)) return(list(fill = node_colour, scale = NULL))
  if (!is.numeric(node_colour) && !is.logical(node_colour))
    stop("node_colour must be colours (character), categories (a factor) or numbers to map to the palette",
         call. = FALSE)
  v <- as.double(node_colour)
  scale <- colour_scale(v, palette, limits, "node_colour")
  list(fill = scale_colours(v, scale), scale = scale, na = anyNA(v))
}

# The filled plotting symbols, in the order categories take them.
category_shapes <- c(21L, 22L, 24L, 23L, 25L)
shape_names <- c("circle", "square", "triangle", "diamond", "triangle down")

# Node symbols: circles; numbers 21 to 25 as given; categories (a factor or
# character vector) one symbol per level, returned for the key.
node_shapes <- function(node_shape, n) {
  if (is.null(node_shape)) return(list(pch = rep(21L, n)))
  node_shape <- per_item(node_shape, n, "node_shape", "node")
  if (is.numeric(node_shape)) {
    if (anyNA(node_shape) || !all(node_shape %in% 21:25))
      stop("node_shape must be symbols 21 to 25 (filled shapes) or categories", call. = FALSE)
    return(list(pch = as.integer(node_shape)))
  }
  if (!is.factor(node_shape) && !is.character(node_shape) && !is.logical(node_shape))
    stop("node_shape must be symbols 21 to 25 or categories (a factor or character vector)",
         call. = FALSE)
  cat <- categories_of(node_shape)
  k <- length(cat$levels)
  if (k > length(category_shapes))
    stop(sprintf("node_shape has %d categories; at most %d shapes can tell them apart", k,
                 length(category_shapes)), call. = FALSE)
  if (anyNA(cat$code)) stop("node_shape must not be NA", call. = FALSE)
  list(pch = category_shapes[cat$code],
       categories = list(labels = cat$levels, pch = category_shapes[seq_len(k)]))
}

# Marked ties: a logical per tie, NA unmarked.
tie_marks <- function(tie_mark, m) {
  if (is.null(tie_mark)) return(rep(FALSE, m))
  if (!is.logical(tie_mark))
    stop("tie_mark must be logical, one value per tie", call. = FALSE)
  v <- per_item(tie_mark, m, "tie_mark", "tie")
  !is.na(v) & v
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

# The keys beside the network, as blocks drawn one below the other: each
# has its size in inches and draws itself from its top left corner.
# `sizes` and `widths`: the node sizes and tie values when they vary.
key_blocks <- function(signs, fills, colour_title, sizes, size_range, size_title, widths,
                       width_range, width_title, shapes, shape_title, marked, mark_title, cex) {
  blocks <- list()
  line_row <- function(col, lty, lwd) {
    force(col); force(lty); force(lwd)
    function(x, y, ix, iy)
      graphics::segments(ix(x), iy(y), ix(x + 0.3), iy(y), col = col, lty = lty, lwd = lwd, lend = 1)
  }
  if (signs)
    blocks$signs <- row_block(NULL, list(line_row("steelblue", 1, 2), line_row("firebrick", 2, 2)),
                              c("friendly", "hostile"), rep(0, 2), cex)
  if (marked)
    blocks$marked <- row_block(NULL, list(function(x, y, ix, iy) {
      line_row(mark_colour, 1, 7)(x, y, ix, iy)
      line_row("grey35", 1, 2)(x, y, ix, iy)
    }), mark_title, 0, cex)
  circle <- function(bg, pch = 21L, size = 1.6) {
    force(bg); force(pch); force(size)
    function(x, y, ix, iy) graphics::points(ix(x + 0.15), iy(y), pch = pch, bg = bg, col = "grey25", cex = size)
  }
  if (!is.null(fills$scale))
    blocks$colour <- bar_block(fills$scale, colour_title, isTRUE(fills$na), cex)
  # Colours and shapes of the same categories share one key.
  same <- !is.null(fills$categories) && !is.null(shapes$categories) &&
    identical(fills$categories$labels, shapes$categories$labels) &&
    (is.null(shape_title) || identical(shape_title, colour_title))
  if (!is.null(fills$categories)) {
    cats <- fills$categories
    pch <- if (same) shapes$categories$pch else rep(21L, length(cats$colours))
    draw <- Map(circle, cats$colours, pch)
    labels <- cats$labels
    if (isTRUE(fills$na)) {
      draw <- c(draw, list(circle("grey80")))
      labels <- c(labels, "NA")
    }
    blocks$categories <- row_block(colour_title, draw, labels, rep(0, length(labels)), cex)
  }
  if (!is.null(shapes$categories) && !same)
    blocks$shapes <- row_block(shape_title, lapply(shapes$categories$pch, function(p)
      circle("white", p)), shapes$categories$labels, rep(0, length(shapes$categories$pch)), cex)
  inch_of <- function(size) 0.75 * size * graphics::par("cex") * graphics::par("ps") / 72
  if (!is.null(sizes)) {
    lim <- range(sizes[is.finite(sizes)])
    if (all(is.finite(lim))) {
      vals <- if (diff(lim) > 0) {
        p <- pretty(lim, 3)
        p <- p[p >= lim[1] & p <= lim[2]]
        if (length(p) < 2L) lim else p
      } else lim[1]
      cex_of <- if (diff(lim) > 0)
        sqrt(size_range[1]^2 + (size_range[2]^2 - size_range[1]^2) * (vals - lim[1]) / diff(lim))
        else rep(sqrt(mean(size_range^2)), length(vals))
      labels <- format(vals)
      draw <- lapply(cex_of, function(s) circle("white", 21L, s))
      tall <- inch_of(cex_of)
      if (anyNA(sizes)) {
        draw <- c(draw, list(circle("white", 21L, size_range[1])))
        labels <- c(labels, "NA")
        tall <- c(tall, inch_of(size_range[1]))
      }
      blocks$sizes <- row_block(size_title, draw, labels, tall, cex,
                                indent = max(0.3, inch_of(size_range[2])))
    }
  }
  if (!is.null(widths)) {
    top <- max(abs(widths[is.finite(widths)]), 0)
    if (top > 0) {
      p <- pretty(c(0, top), 3)
      vals <- p[p > 0 & p <= top]
      if (!length(vals)) vals <- top
      lwd <- width_range[1] + diff(width_range) * vals / top
      blocks$widths <- row_block(width_title, lapply(lwd, function(w) line_row("grey35", 1, w)),
                                 format(vals), rep(0, length(vals)), cex)
    }
  }
  blocks
}

# A block of rows: a symbol drawn by draw[[k]](x, y, ix, iy) (x, y in
# inches; ix, iy turn inches into user coordinates) and its label, each row
# at least `tall[k]` inches high; a title above when given.
row_block <- function(title, draw, labels, tall, cex, indent = 0.3) {
  force(draw); force(labels); force(title)
  ch <- graphics::strheight("M", units = "inches", cex = cex)
  rows <- pmax(1.6 * ch, tall + 0.3 * ch)
  title_h <- if (is.null(title)) 0 else 1.8 * ch
  w <- indent + 0.08 + max(graphics::strwidth(labels, units = "inches", cex = cex))
  if (!is.null(title)) w <- max(w, graphics::strwidth(title, units = "inches", cex = cex))
  list(width = w, height = title_h + sum(rows), draw = function(x0, top, ix, iy) {
    if (!is.null(title)) graphics::text(ix(x0), iy(top - 0.6 * ch), title, adj = c(0, 0.5), cex = cex)
    y <- top - title_h - cumsum(rows) + rows / 2
    for (k in seq_along(draw)) {
      draw[[k]](x0 + (indent - 0.3) / 2, y[k], ix, iy)
      graphics::text(ix(x0 + indent + 0.08), iy(y[k]), labels[k], adj = c(0, 0.5), cex = cex)
    }
  })
}

# The colour bar of a numeric scale, with an NA swatch below it when some
# value is NA or NaN.
bar_block <- function(scale, title, na, cex) {
  force(scale); force(title); force(na)
  ch <- graphics::strheight("M", units = "inches", cex = cex)
  ticks <- pretty(scale$limits, 4)
  ticks <- ticks[ticks >= scale$limits[1] & ticks <= scale$limits[2]]
  w <- 0.3 + max(graphics::strwidth(format(ticks), units = "inches", cex = cex), 0)
  if (!is.null(title)) w <- max(w, graphics::strwidth(title, units = "inches", cex = cex))
  title_h <- if (is.null(title)) 0 else 1.8 * ch
  na_h <- if (na) 2 * ch else 0
  list(width = w, height = title_h + 9 * ch + na_h, draw = function(x0, top, ix, iy) {
    if (!is.null(title)) graphics::text(ix(x0), iy(top - 0.6 * ch), title, adj = c(0, 0.5), cex = cex)
    bar_top <- top - title_h - 0.4 * ch
    bar_bottom <- bar_top - 8 * ch
    k <- length(scale$colours)
    ys <- seq(bar_bottom, bar_top, length.out = k + 1L)
    graphics::rect(ix(x0), iy(ys[-(k + 1L)]), ix(x0 + 0.15), iy(ys[-1L]),
                   col = scale$colours, border = NA)
    graphics::rect(ix(x0), iy(bar_bottom), ix(x0 + 0.15), iy(bar_top), border = "grey40")
    span <- diff(scale$limits)
    at <- if (span > 0) bar_bottom + (ticks - scale$limits[1]) / span * (bar_top - bar_bottom)
      else rep((bar_top + bar_bottom) / 2, length(ticks))
    graphics::segments(ix(x0 + 0.15), iy(at), ix(x0 + 0.2), iy(at), col = "grey40")
    graphics::text(ix(x0 + 0.24), iy(at), format(ticks), adj = c(0, 0.5), cex = cex)
    if (na) {
      y <- bar_bottom - 1.2 * ch
      graphics::rect(ix(x0), iy(y - 0.5 * ch), ix(x0 + 0.15), iy(y + 0.5 * ch), col = "grey80",
                     border = "grey40")
      graphics::text(ix(x0 + 0.24), iy(y), "NA", adj = c(0, 0.5), cex = cex)
    }
  })
}

# The keys' size in inches: the widest block, the blocks' heights with a gap
# between two.
keys_size <- function(keys, cex) {
  if (!length(keys)) return(c(width = 0, height = 0))
  ch <- graphics::strheight("M", units = "inches", cex = cex)
  c(width = max(vapply(keys, `[[`, 0, "width")) + 0.25,
    height = sum(vapply(keys, `[[`, 0, "height")) + 1.2 * ch * (length(keys) - 1L))
}

# Draws the keys one below the other in the panel whose left edge is `left`
# and whose vertical centre is `middle` (inches from the lower left corner
# of the figure, whose size is `fin`).
draw_keys <- function(keys, left, middle, height, fin, cex) {
  ix <- function(inches) graphics::grconvertX(inches / fin[1], "nfc", "user")
  iy <- function(inches) graphics::grconvertY(inches / fin[2], "nfc", "user")
  ch <- graphics::strheight("M", units = "inches", cex = cex)
  top <- middle + height / 2
  for (b in keys) {
    b$draw(left + 0.1, top, ix, iy)
    top <- top - b$height - 1.2 * ch
  }
}
