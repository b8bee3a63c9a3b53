# project_network() and plot_network().

test_that("project_network() returns named coordinates from the entry point", {
  w <- matrix(0, 6, 6, dimnames = list(letters[1:6], letters[1:6]))
  for (i in 1:5) w[i, i + 1] <- w[i + 1, i] <- 1
  start <- matrix(seq(0, 1, length.out = 12), 6, 2)
  xy <- project_network(w, start = start, floor = 0.05)
  expect_equal(dim(xy), c(6L, 2L))
  expect_equal(rownames(xy), letters[1:6])
  # The same call through .C, with the floor added off the diagonal.
  C <- w + 0.05; diag(C) <- 0
  direct <- project_layout(C, start, 500L)
  expect_equal(unname(xy[, 1:2]), matrix(direct$x, 6), ignore_attr = TRUE)
  expect_equal(attr(xy, "converged"), direct$result >= 0)
  # Neighbours along the path end closer than the path's ends.
  d <- as.matrix(dist(xy))
  expect_lt(d["a", "b"], d["a", "f"])
  expect_equal(dim(project_network(w, dim = 3)), c(6L, 3L))
})

test_that("project_network() and plot_network() refuse bad arguments", {
  w <- matrix(1, 4, 4)
  expect_error(project_network(w, dim = 0), "dim must be one whole number, at least 1")
  expect_error(project_network(w, start = matrix(0, 3, 2)), "start must be a 4 x 2 numeric matrix")
  expect_error(project_network(w, floor = -1), "floor must be one number, at least 0")
  expect_error(project_network(w, sweeps = NA), "sweeps must be one number")
  expect_error(plot_network(w, layout = matrix(0, 2, 2)), "layout must be a numeric matrix with 4 rows")
  expect_error(plot_network(w, current = matrix(0, 2, 2)), "current must be a 4 x 4 numeric matrix")
})

test_that("plot_network() draws and returns its layout", {
  w <- matrix(0, 4, 4); w[1, 2] <- w[2, 1] <- w[2, 3] <- w[3, 2] <- w[3, 4] <- w[4, 3] <- 1
  s <- matrix(1, 4, 4); s[3, 4] <- s[4, 3] <- -1
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  xy <- matrix(c(0, 1, 2, 3, 0, 0, 1, 1), 4)
  expect_identical(plot_network(w, layout = xy, signs = s, current = w), xy)
})
