# project_network() and plot_network().

test_that("project_network(method = \"projection\") returns named coordinates from the entry point", {
  w <- matrix(0, 6, 6, dimnames = list(letters[1:6], letters[1:6]))
  for (i in 1:5) w[i, i + 1] <- w[i + 1, i] <- 1
  start <- matrix(seq(0, 1, length.out = 12), 6, 2)
  xy <- project_network(w, start = start, floor = 0.05, method = "projection")
  expect_equal(dim(xy), c(6L, 2L))
  expect_equal(rownames(xy), letters[1:6])
  # The same call through the wrapper, with the floor added off the diagonal.
  C <- w + 0.05; diag(C) <- 0
  direct <- project_layout(C, start, 500L)
  expect_equal(unname(xy[, 1:2]), direct$x, ignore_attr = TRUE)
  expect_equal(attr(xy, "converged"), direct$result >= 0)
  # Neighbours along the path end closer than the path's ends.
  d <- as.matrix(dist(xy))
  expect_lt(d["a", "b"], d["a", "f"])
  expect_equal(dim(project_network(w, dim = 3, method = "projection")), c(6L, 3L))
  # "all" is the projection's old name.
  expect_identical(project_network(w, start = start, floor = 0.05, method = "all"), xy)
})

test_that("project_network() and plot_network() refuse bad arguments", {
  w <- matrix(1, 4, 4)
  expect_error(project_network(w, dim = 0), "dim must be one whole number, at least 1")
  expect_error(project_network(w, start = matrix(0, 3, 2)), "start must be a 4 x 2 numeric matrix")
  expect_error(project_network(w, floor = -1), "floor must be one number, at least 0")
  expect_error(project_network(w, sweeps = NA), "sweeps must be one number")
  expect_error(plot_network(w, layout = matrix(0, 2, 2)), "layout must be a numeric matrix with 4 rows")
  expect_error(plot_network(w, tie_width = matrix(0, 2, 2)), "tie_width must be one number per tie \\(10\\) or a 4 x 4 numeric matrix")
})

test_that("plot_network() draws and returns its layout", {
  w <- matrix(0, 4, 4); w[1, 2] <- w[2, 1] <- w[2, 3] <- w[3, 2] <- w[3, 4] <- w[4, 3] <- 1
  s <- matrix(1, 4, 4); s[3, 4] <- s[4, 3] <- -1
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  xy <- matrix(c(0, 1, 2, 3, 0, 0, 1, 1), 4)
  expect_identical(plot_network(w, layout = xy, signs = s, tie_width = w), xy)
})

test_that("project_network() and clustering_ratios() take edge lists, graphs and sparse matrices alike", {
  w <- matrix(0, 5, 5, dimnames = list(letters[1:5], letters[1:5]))
  w[cbind(c(1, 2, 3, 4, 1), c(2, 3, 4, 5, 3))] <- c(1, 2, 1, 3, 1)
  w <- w + t(w)
  idx <- which(w > 0, arr.ind = TRUE)
  el <- data.frame(from = rownames(w)[idx[, 1]], to = rownames(w)[idx[, 2]], weight = w[idx])
  start <- matrix(seq(0.1, 1, length.out = 10), 5, 2)
  ref <- project_network(w, start = start, method = "projection")
  # Nodes move one at a time in node order, so the edge list keeps the
  # numbering (an edge list of names numbers nodes by first appearance).
  el_numbers <- data.frame(from = idx[, 1], to = idx[, 2], weight = w[idx])
  expect_equal(project_network(el_numbers, start = start, directed = TRUE, method = "projection"),
               unname(ref), ignore_attr = TRUE)
  ref_c <- clustering_ratios(w)
  expect_equal(clustering_ratios(el, directed = TRUE)[rownames(w), ], ref_c)
  if (requireNamespace("igraph", quietly = TRUE)) {
    g <- igraph::graph_from_adjacency_matrix(w, mode = "undirected", weighted = TRUE)
    expect_equal(project_network(g, start = start, method = "projection"), ref)
    expect_equal(clustering_ratios(g)[rownames(w), ], ref_c)
  }
  if (requireNamespace("Matrix", quietly = TRUE)) {
    sp <- Matrix::Matrix(w, sparse = TRUE)
    expect_equal(project_network(sp, start = start, method = "projection"), ref)
    expect_equal(geodesic_betweenness(sp)$node, geodesic_betweenness(w)$node)
  }
})
