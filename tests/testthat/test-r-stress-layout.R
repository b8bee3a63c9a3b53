# project_network()'s default, the stress layout over graph distances.

test_that("the stress layout is no worse than a known good layout", {
  angle <- 2 * pi * (0:7) / 8
  cases <- list(
    path = list(w = undirected(6, lapply(1:5, function(i) c(i, i + 1, 1))), ref = cbind(1:6, 0)),
    ring = list(w = ring(8), ref = cbind(cos(angle), sin(angle))),
    lattice = list(w = lattice(3, 4), ref = cbind(rep(1:4, 3), rep(1:3, each = 4))),
    star = list(w = undirected(8, lapply(2:8, function(i) c(1, i, 1))),
                ref = rbind(c(0, 0), cbind(cos(angle[1:7] * 8 / 7), sin(angle[1:7] * 8 / 7)))))
  for (k in names(cases)) {
    xy <- project_network(cases[[k]]$w)
    expect_true(attr(xy, "converged"), label = k)
    expect_lte(normalised_stress(cases[[k]]$w, xy),
               normalised_stress(cases[[k]]$w, cases[[k]]$ref) * 1.001 + 1e-9, label = k)
  }
})

test_that("the stress layout matches graphlayouts' stress on the karate network", {
  skip_if_not_installed("igraph")
  skip_if_not_installed("graphlayouts")
  g <- igraph::make_graph("Zachary")
  w <- as.matrix(igraph::as_adjacency_matrix(g))
  theirs <- graphlayouts::layout_with_stress(g)
  expect_lte(normalised_stress(w, project_network(g)), normalised_stress(w, theirs) * 1.001)
})

test_that("the stress layout is deterministic and draws no random numbers", {
  w <- random_connected(30, 20, seed = 4)
  set.seed(9)
  before <- .Random.seed
  a <- project_network(w)
  expect_identical(.Random.seed, before)
  expect_identical(project_network(w), a)
})

test_that("components are laid out alone and packed apart; isolated nodes included", {
  tri <- undirected(3, list(c(1, 2, 1), c(2, 3, 1), c(1, 3, 1)))
  w <- matrix(0, 11, 11)
  w[1:8, 1:8] <- lattice(2, 4)
  w[9:11, 9:11] <- tri
  w <- cbind(rbind(w, 0), 0)  # node 12 alone
  xy <- project_network(w)
  expect_true(attr(xy, "converged"))
  expect_false(anyNA(xy))
  # The lattice keeps the shape it has alone (the packing only moves it).
  alone <- project_network(lattice(2, 4))
  expect_equal(as.matrix(dist(xy[1:8, ])), as.matrix(dist(alone)), tolerance = 1e-9)
  expect_equal(unname(as.matrix(dist(xy[9:11, ]))[upper.tri(diag(3))]), rep(1, 3), tolerance = 1e-4)
  part <- c(rep(1, 8), rep(2, 3), 3)
  R <- as.matrix(dist(xy))
  expect_gte(min(R[outer(part, part, "!=")]), 1 - 1e-9)
})

test_that("one and two nodes", {
  expect_equal(unname(project_network(matrix(0, 1, 1))), matrix(0, 1, 2), ignore_attr = TRUE)
  two <- data.frame(from = "a", to = "b", weight = 4)
  xy <- project_network(two, lengths = "weights")
  expect_equal(rownames(xy), c("a", "b"))
  expect_equal(sqrt(sum((xy[1, ] - xy[2, ])^2)), 0.25, tolerance = 1e-9)
  expect_equal(sqrt(sum(diff(project_network(matrix(0, 2, 2)))^2)), 1)
})

test_that("scaling the weights scales the picture by lengths, and leaves hops alone", {
  w <- random_connected(25, 15, seed = 2)
  xy <- project_network(w, lengths = "weights")
  expect_equal(project_network(w * 8, lengths = "weights"), xy / 8, tolerance = 1e-6)
  expect_equal(project_network(w * 1e-3, lengths = "weights"), xy * 1e3, tolerance = 1e-6)
  expect_identical(project_network(w * 8), project_network(w))
  # Weights as lengths lay out their own distances better than hops do.
  expect_lt(normalised_stress(w, xy, hops = FALSE),
            normalised_stress(w, project_network(w), hops = FALSE))
})

test_that("ties count both ways; a start, dimensions and sweeps are honoured", {
  el <- data.frame(from = c(1, 2, 3, 4), to = c(2, 3, 4, 1))
  expect_equal(project_network(el, directed = TRUE), project_network(ring(4)), ignore_attr = TRUE)
  w <- lattice(3, 3)
  start <- matrix(c(1:9, (1:9)^2 %% 7), 9)
  fixed <- project_network(w, start = start, sweeps = 0)
  expect_false(attr(fixed, "converged"))
  expect_equal(unname(fixed) / unname(fixed)[2, 1], start / start[2, 1], ignore_attr = TRUE)
  expect_equal(dim(project_network(w, dim = 3)), c(9L, 3L))
  expect_equal(dim(project_network(w, dim = 1)), c(9L, 1L))
  out <- capture.output(xy <- project_network(cbind(rbind(w, 0), 0), verbose = TRUE))
  expect_match(out, "^stress layout: 2 components, at most [0-9]+ sweeps, converged$")
  expect_length(capture.output(quiet <- project_network(w)), 0)
})

test_that("the stress layout refuses what it cannot use", {
  w <- ring(4)
  expect_error(project_network(w, tolerance = -1), "tolerance must be one number, at least 0 and finite")
  expect_error(project_network(w, tolerance = NA), "tolerance must be one number")
  expect_error(project_network(w, start = matrix(Inf, 4, 2)), "start must be finite")
  wi <- w; wi[1, 2] <- wi[2, 1] <- Inf
  expect_error(project_network(wi, lengths = "weights"), "needs finite tie weights")
  expect_true(attr(project_network(wi), "converged"))
  expect_error(project_network(w, lengths = "resistance"), "should be one of")
})
