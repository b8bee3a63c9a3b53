# plot_network(): every input form draws, ties line up with their values,
# measures map to colours and sizes, the layout fills the figure, and bad
# lengths are refused naming the argument.

# Five people: a signed triangle, one tie on to a fourth, and an isolated
# fifth.
plot_fixture <- function() {
  w <- matrix(0, 5, 5, dimnames = list(letters[1:5], letters[1:5]))
  w[cbind(c(1, 1, 2, 3), c(2, 3, 3, 4))] <- c(1, 2, 1, 3)
  w <- w + t(w)
  s <- matrix(1, 5, 5)
  s[2, 3] <- s[3, 2] <- -1
  list(w = w, s = s, xy = cbind(c(0, 1, 0.5, 0.5, 2), c(0, 0, 1, 2, 1)))
}

with_null_device <- function(code, width = 7, height = 7) {
  grDevices::pdf(NULL, width = width, height = height)
  on.exit(grDevices::dev.off())
  code
}

test_that("plot_network() draws every input form without warnings and returns the layout invisibly", {
  f <- plot_fixture()
  el <- data.frame(from = c("a", "a", "b", "c"), to = c("b", "c", "c", "d"),
                   weight = c(1, 2, 1, 3), sign = c(1, 1, -1, 1))
  forms <- list(sociomatrix = list(network = f$w, signs = f$s),
                edge_list = list(network = el, vertices = letters[1:5]),
                network_object = list(network = tarnwick_network(el, vertices = letters[1:5])),
                directed = list(network = {
                  d <- f$w; d[lower.tri(d)] <- 0; d[4, 3] <- 1; d
                }, signs = f$s))
  if (requireNamespace("igraph", quietly = TRUE))
    forms$igraph <- list(network = igraph::graph_from_data_frame(el, directed = FALSE,
                                                                vertices = letters[1:5]))
  if (requireNamespace("Matrix", quietly = TRUE))
    forms$sparse <- list(network = Matrix::Matrix(f$w, sparse = TRUE), signs = f$s)
  if (requireNamespace("sna", quietly = TRUE))
    forms$sna <- list(network = sna::as.edgelist.sna(f$w), signs = f$s)
  for (name in names(forms)) {
    args <- c(forms[[name]], list(layout = f$xy, node_colour = c(0.2, -0.5, 1, NA, 0),
                                  node_size = 1:5, tie_width = rep(1, 4)))
    if (name == "directed") args$tie_width <- rep(1, 5)
    r <- with_null_device(expect_silent(withVisible(do.call(plot_network, args))))
    expect_identical(r$value, f$xy, info = name)
    expect_false(r$visible, info = name)
  }
  # Without a layout the computed one comes back, one row per node.
  set.seed(3)
  xy <- with_null_device(expect_silent(plot_network(f$w, signs = f$s, labels = FALSE)))
  expect_equal(dim(xy), c(5L, 2L))
  # Expression and numeric labels, colours as given, no keys, a title.
  with_null_device(expect_silent(plot_network(
    f$w, f$xy, labels = expression(alpha, beta[1], gamma^2, delta, epsilon),
    node_colour = "gold", tie_colour = "black", legend = FALSE, main = "five")))
  with_null_device(expect_silent(plot_network(f$w, f$xy, labels = c(1.23456, 2, NA, 4, 5))))
  # The empty network and a single node.
  with_null_device(expect_silent(plot_network(matrix(0, 0, 0), matrix(0, 0, 2))))
  with_null_device(expect_silent(plot_network(matrix(0, 1, 1), matrix(0, 1, 2))))
})

test_that("the drawn ties are the input's ties, in its order, and take their values", {
  f <- plot_fixture()
  n <- 5
  pairs <- function(t) paste(pmin(t$from, t$to), pmax(t$from, t$to))
  # An undirected sociomatrix: the entries on or above the diagonal,
  # column by column.
  socio <- tarnwick:::drawn_ties(tarnwick:::read_network(f$w), f$w)
  up <- which(upper.tri(f$w) & f$w != 0, arr.ind = TRUE)
  expect_equal(cbind(socio$from, socio$to), unname(up))
  # An edge list: its rows as listed, whatever the direction of each row,
  # self-loops included.
  el <- data.frame(from = c(4, 2, 5, 1, 3), to = c(3, 1, 5, 3, 2), weight = c(3, 1, 1, 2, 1))
  listed <- tarnwick:::drawn_ties(tarnwick:::read_network(el, vertices = 5), el)
  expect_equal(cbind(listed$from, listed$to), cbind(el$from, el$to))
  # A directed matrix: every non-zero entry.
  d <- f$w; d[lower.tri(d)] <- 0; d[4, 3] <- 1
  directed <- tarnwick:::drawn_ties(tarnwick:::read_network(d), d)
  expect_equal(nrow(directed), sum(d != 0))
  expect_setequal(pairs(directed), c(pairs(socio), "3 4"))
  # A self-loop is a tie of the numbering.
  loop <- f$w; loop[5, 5] <- 1
  expect_equal(nrow(tarnwick:::drawn_ties(tarnwick:::read_network(loop), loop)), 5L)

  # A current matrix gives each tie the current it carries either way.
  cur <- matrix(0, n, n)
  cur[1, 2] <- 2; cur[2, 1] <- -1; cur[3, 4] <- 0.5
  expect_equal(tarnwick:::tie_values(cur, socio, n, "tie_width"), c(3, 0, 0, 0.5))
  # Widths: 0 the thinnest, the largest absolute value the widest, NaN thinnest.
  expect_equal(tarnwick:::tie_widths(c(0, 2, -4, NaN), c(1, 5)), c(1, 3, 5, 1))
  expect_equal(tarnwick:::tie_widths(c(0, 0), c(1, 5)), c(1, 1))
})

test_that("numeric measures map to colour scales and circle areas", {
  # Values of both signs: a scale symmetric about 0, red low, blue high.
  s <- tarnwick:::colour_scale(c(-0.2, 0.5), NULL, NULL, "node_colour")
  expect_equal(s$limits, c(-0.5, 0.5))
  cols <- tarnwick:::scale_colours(c(-0.5, 0, 0.5, NA), s)
  rgb <- grDevices::col2rgb(cols)
  expect_gt(rgb["red", 1], rgb["blue", 1])
  expect_gt(rgb["blue", 3], rgb["red", 3])
  expect_true(all(rgb[, 2] > 200))
  expect_equal(cols[4], "grey80")
  # One sign: light to dark over the range; limits and palettes as given.
  s <- tarnwick:::colour_scale(c(2, 4, 3), NULL, NULL, "node_colour")
  expect_equal(s$limits, c(2, 4))
  light <- colSums(grDevices::col2rgb(tarnwick:::scale_colours(c(2, 4), s)))
  expect_gt(light[1], light[2])
  s <- tarnwick:::colour_scale(1:3, c("black", "white"), c(0, 10), "node_colour")
  expect_equal(tarnwick:::scale_colours(c(-5, 0, 10, 20), s),
               c("#000000", "#000000", "#FFFFFF", "#FFFFFF"))
  expect_error(tarnwick:::colour_scale(1:3, "no such palette", NULL, "node_colour"),
               "palette 'no such palette' is not an hcl.colors")
  # Areas run linearly over size_range; one number is used as given.
  cex <- tarnwick:::node_sizes(c(0, 5, 10), 3, c(1, 3))
  expect_equal(cex^2, c(1, 5, 9))
  expect_equal(tarnwick:::node_sizes(2.5, 3, c(1, 3)), rep(2.5, 3))
})

test_that("the layout fills the figure at an aspect ratio of 1, its labels inside", {
  # A layout twice as tall as wide in a wide room: it takes the full height.
  xy <- cbind(c(0, 1, 0, 1), c(0, 0, 2, 2))
  ext <- matrix(0.1, 4, 4)
  fit <- tarnwick:::fit_scale(xy, ext, c(6, 3))
  expect_equal(fit$size[2], 3, tolerance = 1e-6)
  expect_lt(fit$size[1], 6)
  expect_equal(fit$size, c(diff(fit$xlim), diff(fit$ylim)) * fit$scale)
  expect_equal(fit$size[1], 1 * fit$scale + 0.2, tolerance = 1e-6)
  # A long label on the right widens the region on that side only.
  ext[2, 2] <- 1.5
  wide <- tarnwick:::fit_scale(cbind(c(0, 4), c(0, 0)), ext[1:2, ], c(6, 3))
  expect_equal(wide$size[1], 6, tolerance = 1e-6)
  expect_equal(wide$xlim[2] - 4, 1.5 / wide$scale)
  expect_equal(0 - wide$xlim[1], 0.1 / wide$scale)
  # In the figure: the keys go where they leave the network larger, and the
  # network's region and the keys stay inside the figure.
  keys <- c(width = 1, height = 1.5)
  tall <- cbind(c(0, 1, 0, 1), c(0, 0, 3, 3))
  cases <- list(list(xy = tall, fin = c(8, 4), below = FALSE),
                list(xy = tall[, 2:1], fin = c(4, 8), below = TRUE),
                list(xy = tall[, 2:1], fin = c(4, 8), keys = c(width = 0, height = 0), below = FALSE))
  for (case in cases) {
    k <- if (is.null(case$keys)) keys else case$keys
    plan <- tarnwick:::plan_figure(case$xy, matrix(0.1, 4, 4), case$fin, k, title_h = 0.3)
    expect_identical(plan$below, case$below)
    expect_true(all(plan$corner >= plan$pad - 1e-9))
    top_right <- plan$corner + plan$size
    expect_true(all(top_right <= case$fin - plan$pad + 1e-9))
    if (plan$below) expect_gte(plan$corner[2], k[["height"]] + plan$pad)
    else expect_lte(top_right[1] + k[["width"]], case$fin[1] - plan$pad + 1e-9)
    # The network fills its room in one direction.
    expect_equal(max(plan$size / plan$room), 1, tolerance = 1e-6)
  }
  # Labels go on the side away from the neighbours.
  ties <- data.frame(from = c(1, 1), to = c(2, 3))
  side <- tarnwick:::label_sides(cbind(c(0, 1, 0), c(0, 0, 1)), ties)
  expect_equal(side, c(1L, 4L, 3L))
})

test_that("plot_network() refuses arguments of the wrong length, naming them", {
  f <- plot_fixture()
  bad <- list(
    list(list(labels = letters[1:3]), "labels must have one label per node \\(5\\), not 3"),
    list(list(labels = expression(a, b)), "labels must have one label per node \\(5\\), not 2"),
    list(list(node_colour = 1:2), "node_colour must have one value per node \\(5\\)"),
    list(list(node_colour = list(1)), "node_colour must be colours"),
    list(list(node_size = 1:4), "node_size must have one value per node \\(5\\)"),
    list(list(node_size = -1), "node_size must be positive"),
    list(list(tie_colour = c("red", "blue")), "tie_colour must have one value per tie \\(4\\)"),
    list(list(tie_width = 1:3), "tie_width must be one number per tie \\(4\\) or a 5 x 5 numeric matrix, not 3"),
    list(list(tie_width = matrix(1, 4, 4)), "tie_width must be one number per tie \\(4\\) or a 5 x 5"),
    list(list(layout = f$xy[1:4, ]), "layout must be a numeric matrix with 5 rows"),
    list(list(layout = replace(f$xy, 3, NaN)), "layout must hold finite coordinates: row 3"),
    list(list(colour_limits = c(1, 0), node_colour = 1:5), "node_colour's limits must be two finite"),
    list(list(size_range = 1, node_size = 1:5), "size_range must be two positive numbers"),
    list(list(width_range = c(0, 1), tie_width = 1:4), "width_range must be two positive numbers"))
  for (case in bad) {
    args <- utils::modifyList(list(network = f$w, layout = f$xy), case[[1]])
    with_null_device(expect_error(do.call(plot_network, args), case[[2]]))
  }
})

test_that("categories take qualitative colours and shapes, with keys that include NA", {
  f <- plot_fixture()
  # A factor: one colour per level, NA grey; the key lists the levels and NA.
  fills <- tarnwick:::node_fills(factor(c("x", "y", NA, "x", "z")), 5, NULL, NULL)
  expect_equal(fills$fill[c(1, 4)], rep(fills$categories$colours[1], 2))
  expect_equal(length(unique(fills$fill[c(1, 2, 5)])), 3L)
  expect_equal(fills$fill[3], "grey80")
  expect_equal(fills$categories$labels, c("x", "y", "z"))
  expect_true(fills$na)
  # Names that are not colours are categories; colours stay colours.
  expect_equal(tarnwick:::node_fills(c("north", "south", "north", "south", "south"), 5, NULL,
                                     NULL)$categories$labels, c("north", "south"))
  expect_equal(tarnwick:::node_fills(c("red", "#00FF00"), 2, NULL, NULL)$fill, c("red", "#00FF00"))
  expect_equal(tarnwick:::node_fills(factor(c("a", "b")), 2, c("gold", "navy"), NULL)$fill,
               c("gold", "navy"))
  # Numbers with NA or NaN: the colour bar gains an NA swatch.
  expect_true(tarnwick:::node_fills(c(1, NaN, 3), 3, NULL, NULL)$na)
  expect_false(tarnwick:::node_fills(c(1, 2, 3), 3, NULL, NULL)$na)
  # Shapes: one symbol per level, in order; symbols as given.
  shapes <- tarnwick:::node_shapes(factor(c("woman", "event", "woman"), c("woman", "event")), 3)
  expect_equal(shapes$pch, c(21L, 22L, 21L))
  expect_equal(tarnwick:::node_shapes(c(21, 24), 2)$pch, c(21L, 24L))
  expect_equal(tarnwick:::tie_marks(c(TRUE, NA, FALSE), 3), c(TRUE, FALSE, FALSE))

  with_null_device({
    # The keys present: the same categories as colour and shape share one
    # block; sizes, widths and marked ties get theirs.
    defaults <- list(signs = FALSE, fills = list(scale = NULL), colour_title = NULL,
                     sizes = NULL, size_range = c(1, 3), size_title = NULL, widths = NULL,
                     width_range = c(1, 5), width_title = NULL, shapes = list(),
                     shape_title = NULL, marked = FALSE, mark_title = "marked", cex = 0.75)
    blocks <- function(...) {
      args <- defaults
      given <- list(...)
      args[names(given)] <- given
      names(do.call(tarnwick:::key_blocks, args))
    }
    mode <- factor(c("a", "b", "a"))
    both <- list(fills = tarnwick:::node_fills(mode, 3, NULL, NULL),
                 shapes = tarnwick:::node_shapes(mode, 3))
    expect_equal(do.call(blocks, both), "categories")
    expect_setequal(do.call(blocks, c(both, list(shape_title = "kind", colour_title = "mode"))),
                    c("categories", "shapes"))
    expect_setequal(blocks(sizes = c(1, NA, 3), widths = c(0.5, 2), marked = TRUE, signs = TRUE),
                    c("signs", "marked", "sizes", "widths"))
    expect_null(blocks(widths = c(0, 0)))
    # Everything together draws, and arguments are checked.
    r <- expect_silent(plot_network(
      f$w, f$xy, signs = f$s, node_colour = factor(c("p", "q", "p", NA, "q")),
      node_shape = c("u", "v", "u", "v", "u"), node_size = c(1, 2, NA, 4, 5),
      tie_width = c(1, 2, 3, 4), tie_mark = c(TRUE, FALSE, FALSE, TRUE),
      colour_title = "faction", size_title = "size", width_title = "width",
      shape_title = "kind"))
  })
  bad <- list(
    list(list(node_shape = 1:5), "node_shape must be symbols 21 to 25"),
    list(list(node_shape = factor(letters[1:5], letters[1:6])), "at most 5 shapes"),
    list(list(node_shape = c("a", NA, "b", "a", "b")), "node_shape must not be NA"),
    list(list(tie_mark = 1:4), "tie_mark must be logical"),
    list(list(tie_mark = c(TRUE, FALSE)), "tie_mark must have one value per tie \\(4\\)"),
    list(list(node_colour = factor(letters[1:5]), palette = c("red", "blue")),
         "palette must give one colour per level of node_colour \\(5\\), not 2"))
  for (case in bad) {
    args <- utils::modifyList(list(network = f$w, layout = f$xy), case[[1]])
    with_null_device(expect_error(do.call(plot_network, args), case[[2]]))
  }
})

test_that("no two labels overlap, nor cover a node, on Les Miserables at the default size", {
  el <- utils::read.csv(test_path("fixtures", "les_miserables.csv"))
  set.seed(1)
  xy <- unname(project_network(el))
  check_labels <- function(width, height) {
    with_null_device({
      graphics::par(mar = c(0, 0, 0, 0))
      graphics::plot.new()
      net <- tarnwick:::read_network(el)
      ties <- tarnwick:::drawn_ties(net, el)
      labels <- tarnwick:::node_label_text(NULL, net)
      cex <- tarnwick:::node_sizes(NULL, net$n, c(1.2, 3.2))
      radius <- 0.375 * cex * graphics::par("cex") * graphics::par("ps") / 72
      fit <- tarnwick:::fit_labels(xy, ties, labels, radius, 0.75, graphics::par("fin"),
                                   c(width = 0, height = 0), 0)
      # The boxes as the device measures the strings, at the drawn scale.
      at <- xy * fit$plan$scale
      w <- graphics::strwidth(labels, units = "inches", cex = 0.75)
      h <- graphics::strheight(labels, units = "inches", cex = 0.75)
      p <- fit$place
      x0 <- at[, 1] + p$dx - p$ax * w
      y0 <- at[, 2] + p$dy - p$ay * h
      box <- cbind(x0, x0 + w, y0, y0 + h)
      n <- nrow(box)
      meet <- outer(box[, 1], box[, 2], "<") & t(outer(box[, 1], box[, 2], "<")) &
        outer(box[, 3], box[, 4], "<") & t(outer(box[, 3], box[, 4], "<"))
      diag(meet) <- FALSE
      cx <- pmin(pmax(matrix(at[, 1], n, n, byrow = TRUE), box[, 1]), box[, 2])
      cy <- pmin(pmax(matrix(at[, 2], n, n, byrow = TRUE), box[, 3]), box[, 4])
      covers <- (cx - matrix(at[, 1], n, n, byrow = TRUE))^2 +
        (cy - matrix(at[, 2], n, n, byrow = TRUE))^2 < matrix(radius^2, n, n, byrow = TRUE)
      diag(covers) <- FALSE
      # And every label inside the figure.
      inside <- all(box[, 1] - min(at[, 1]) >= -fit$plan$size[1]) &&
        diff(range(c(box[, 1:2], at[, 1]))) <= fit$plan$size[1] + 1e-6 &&
        diff(range(c(box[, 3:4], at[, 2]))) <= fit$plan$size[2] + 1e-6
      list(overlaps = sum(meet) / 2, covered = sum(covers), inside = inside,
           near = mean(!p$leader))
    }, width, height)
  }
  for (size in list(c(7, 7), c(9, 6))) {
    r <- check_labels(size[1], size[2])
    expect_equal(r$overlaps, 0, label = paste(size, collapse = " x "))
    expect_equal(r$covered, 0, label = paste(size, collapse = " x "))
    expect_true(r$inside)
    # Most labels stay beside their node.
    expect_gt(r$near, 0.5)
  }
})

test_that("plot_network() asks for the memory it uses, not for n x n matrices", {
  old <- options(tarnwick.memory_gb = 0.01)
  on.exit(options(old))
  # 3,000 nodes in a ring: four n x n matrices would be 288 MB; drawn from a
  # given layout they take under 1 MB.
  n <- 3000
  ring <- data.frame(from = 1:n, to = c(2:n, 1))
  angle <- 2 * pi * (1:n) / n
  xy <- cbind(cos(angle), sin(angle))
  expect_identical(with_null_device(plot_network(ring, xy, labels = FALSE)), xy)
  # Without a layout the layout's own estimate counts (the full stress of
  # 3,000 nodes, a table of 36 MB): refused.
  expect_error(with_null_device(plot_network(ring, labels = FALSE)),
               "^plot_network\\(\\) would need about")
})
