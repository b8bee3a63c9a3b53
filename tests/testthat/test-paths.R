big <- .Machine$double.xmax

test_that("dijkstra_single follows the documented cases", {
  edges <- cbind(c(0, 1, 0), c(1, 2, 3))
  w <- c(2, 1, 4)
  expect_equal(dijkstra_single(edges, w, 4, 0, target = 0), c(0, 0.5, big, 0.25))
  expect_equal(dijkstra_single(edges, w, 4, 0, target = -1), c(0, 0.5, 1.5, 0.25))
  expect_identical(dijkstra_single(edges, w, 4, 0, target = 4),
                   dijkstra_single(edges, w, 4, 0, target = -1))
  # Zero, negative and NaN weights are no edges; +Inf has length 0.
  odd <- cbind(c(0, 0, 0, 0), c(1, 2, 3, 4))
  expect_equal(dijkstra_single(odd, c(0, -1, NaN, Inf), 5, 0), c(0, big, big, big, 0))
  expect_equal(dijkstra_single(matrix(integer(0), 0, 2), numeric(0), 3, 2), c(big, big, 0))
  expect_equal(dijkstra_all(cbind(0, 1), 4, 2), matrix(c(0, 0.25, big, 0), 2, 2))
})

test_that("sociomatrix searches leave the total tie length at unreached nodes", {
  A <- matrix(0, 3, 3); A[1, 2] <- 2; A[3, 1] <- 4
  expect_equal(tarnwick:::dijkstra_single_socio_impl(A, 1), c(0, 0.5, 0.5 + 0.25))
  expect_equal(tarnwick:::dijkstra_single_socio_impl(matrix(-1, 2, 2), 2), c(0, 0))
})

test_that("distances agree with igraph on networks with integer lengths", {
  skip_if_not_installed("igraph")
  for (seed in 1:4) {
    g <- random_integer_network(30, 90, seed)
    ig <- igraph::graph_from_edgelist(g$edges + 1, directed = TRUE)
    ig <- igraph::add_vertices(ig, g$n - igraph::vcount(ig))
    want <- igraph::distances(ig, mode = "out", weights = g$len)
    got <- t(dijkstra_all(g$edges, 1 / g$len, g$n))
    got[got == big] <- Inf
    expect_equal(got, want, ignore_attr = TRUE)
    # floyd_warshall closes the matrix of direct lengths to the same result.
    D <- matrix(1e9, g$n, g$n); diag(D) <- 0
    D[g$edges + 1] <- pmin(D[g$edges + 1], g$len)
    fw <- tarnwick:::floyd_warshall_impl(D)
    fw[fw >= 1e9] <- Inf
    expect_equal(fw, want, ignore_attr = TRUE)
  }
})

test_that("geodesic betweenness agrees with igraph's node and edge betweenness", {
  skip_if_not_installed("igraph")
  for (seed in 1:4) {
    g <- random_integer_network(25, 70, 10 + seed)
    ig <- igraph::graph_from_edgelist(g$edges + 1, directed = TRUE)
    ig <- igraph::add_vertices(ig, g$n - igraph::vcount(ig))
    b <- betweenness_full(g$edges, 1 / g$len, g$n, 0)
    pairs <- g$n * (g$n - 1)
    expect_equal(b$node, as.numeric(igraph::betweenness(ig, weights = g$len, directed = TRUE)),
                 tolerance = 1e-12)
    expect_equal(b$edge * pairs,
                 igraph::edge_betweenness(ig, weights = g$len, directed = TRUE),
                 tolerance = 1e-12)
    # The sociomatrix of the same ties gives the same sums.
    A <- matrix(0, g$n, g$n); A[g$edges + 1] <- 1 / g$len
    s <- tarnwick:::betweenness_geodesic_full_socio_impl(A, 0)
    expect_equal(s$node, b$node, tolerance = 1e-12)
    expect_equal(s$tie[g$edges + 1], b$edge, tolerance = 1e-12)
  }
})

test_that("a sociomatrix search from one source gives the edge list's table at its ties", {
  for (seed in 1:3) {
    g <- random_integer_network(25, 70, 10 + seed)
    A <- matrix(0, g$n, g$n); A[g$edges + 1] <- 1 / g$len
    tie_rows <- g$edges[, 1] + g$n * g$edges[, 2] + 1
    for (s in c(0, 7)) {
      socio <- tarnwick:::betweenness_geodesic_single_socio_impl(A, s + 1)
      edges <- betweenness_single(g$edges, 1 / g$len, g$n, s)
      expect_identical(socio$table[tie_rows, ], edges$table)
      expect_true(all(socio$table[-tie_rows, ] == 0))
      reached <- edges$dist < big
      expect_identical(socio$dist[reached], edges$dist[reached])
    }
  }
})

test_that("betweenness of the documented small networks", {
  path <- betweenness_single(cbind(c(0, 1), c(1, 2)), c(1, 1), 3, 0)
  expect_equal(path$table, matrix(c(0, 0, 1, 0, 1, 1), 2, 3))
  star <- cbind(c(rep(0, 5), 1:5), c(1:5, rep(0, 5)))
  b <- betweenness_full(star, rep(1, 10), 6)
  expect_equal(b$node, c(20, 0, 0, 0, 0, 0))
  # Counts beyond 2^31 on a 20x20 grid stay exact.
  n <- 400
  id <- function(r, c) r + 20 * c
  ties <- rbind(expand.grid(r = 0:18, c = 0:19), expand.grid(r = 0:19, c = 0:18))
  ends <- rbind(cbind(id(ties$r[1:380], ties$c[1:380]), id(ties$r[1:380] + 1, ties$c[1:380])),
                cbind(id(ties$r[381:760], ties$c[381:760]),
                      id(ties$r[381:760], ties$c[381:760] + 1)))
  ends <- rbind(ends, ends[, 2:1])
  grid <- betweenness_single(ends, rep(1, nrow(ends)), n, 0)
  expect_equal(sum(grid$table[ends[, 2] == n - 1, n]), choose(38, 19))
})

test_that("bad node numbers and sizes raise errors that name them", {
  edges <- cbind(c(0, 1), c(1, 5))
  expect_error(dijkstra_single(edges, c(1, 1), 3, 0),
               "dijkstra_single: edge list \\(argument 1\\): edge 1 \\(row 2\\) has head 5")
  expect_error(dijkstra_single(cbind(c(0, NA), c(1, 2)), c(1, 1), 3, 0), "has tail NA")
  expect_error(dijkstra_single(cbind(0, 1), 1, 3, 3), "source \\(argument 6\\) is 3")
  expect_error(betweenness_full(edges, c(1, 1), 3), "betweenness_geodesic_full: edge list")
  expect_error(betweenness_full(cbind(0, 1), 1, 2, NA), "weighting switch k \\(argument 7\\) is NA")
  expect_error(.C("dijkstra_all", 0L, 1, double(1), -1L, 0L, PACKAGE = "tarnwick"),
               "n \\(argument 4\\) is -1")
  expect_error(.C("betweenness_geodesic_single_socio", double(4), double(8), double(2), 2L, -1L,
                  PACKAGE = "tarnwick"), "source \\(argument 5\\) is -1")
  # A target that is no node number is not an error: it means no early stop.
  expect_equal(dijkstra_single(cbind(0, 1), 1, 2, 0, target = NA), c(0, 1))
})
