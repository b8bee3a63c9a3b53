# The tolerance rule of the betweenness functions: "relative" results do not
# change with the unit of the strengths or the numbering of the nodes and
# agree with igraph; "total" reproduces the first entry points bit for bit.

# These tests read their edge lists one way per row and take betweenness
# over ordered pairs, as the entry points sum it.
geodesic_betweenness <- function(...)
  tarnwick::geodesic_betweenness(..., directed = TRUE, pairs = "ordered")
recourse_betweenness <- function(...) tarnwick::recourse_betweenness(..., directed = TRUE)
shortest_distances <- function(...) tarnwick::shortest_distances(..., directed = TRUE)

# A random directed edge list without self-loops; strengths from `values`,
# or uniform in [0.5, 2].
random_ties <- function(n, E, seed, values = NULL) {
  set.seed(seed)
  pairs <- expand.grid(from = seq_len(n), to = seq_len(n))
  pairs <- pairs[pairs$from != pairs$to, ][sample.int(n * (n - 1), E), ]
  w <- if (is.null(values)) runif(E, 0.5, 2) else sample(values, E, replace = TRUE)
  data.frame(from = pairs$from, to = pairs$to, weight = w)
}

# The ties of a sociomatrix as an edge list.
as_edge_table <- function(w) {
  ij <- which(w != 0, arr.ind = TRUE)
  data.frame(from = ij[, 1], to = ij[, 2], weight = w[ij])
}

# The same network with every strength multiplied by `c`.
scaled <- function(el, c) transform(el, weight = weight * c)

# Strengths whose lengths (2, 1.25, 0.8, 1/3, 10/7) round when summed, so
# that equally long routes differ in their last bits.
rounding_strengths <- c(0.5, 0.8, 1.25, 3, 0.7)

test_that("relative results do not depend on the unit of the strengths", {
  cases <- list(random_ties(40, 200, 1), random_ties(40, 160, 2, rounding_strengths),
                random_ties(30, 120, 3, c(rounding_strengths, Inf)))
  for (el in cases) {
    n <- max(el$from, el$to)
    b <- geodesic_betweenness(el)
    r <- recourse_betweenness(el, penalty = 0.5)$recourse
    r1 <- recourse_betweenness(el, source = 2, penalty = 0.5)
    d <- shortest_distances(el)
    for (c in c(1000, 1 / 1000)) {
      bc <- geodesic_betweenness(scaled(el, c))
      expect_equal(bc$node, b$node, tolerance = 1e-10)
      expect_equal(bc$edge$betweenness, b$edge$betweenness, tolerance = 1e-10)
      # inverse-distance weighting: normalised edge values keep, node sums
      # take the new unit
      bk <- geodesic_betweenness(el, weighting = "inverse distance")
      bkc <- geodesic_betweenness(scaled(el, c), weighting = "inverse distance")
      expect_equal(bkc$edge$betweenness, bk$edge$betweenness, tolerance = 1e-10)
      expect_equal(bkc$node, bk$node * c, tolerance = 1e-10)
      # recourse values and distances are lengths, as is the penalty
      expect_equal(recourse_betweenness(scaled(el, c), penalty = 0.5 / c)$recourse * c, r,
                   tolerance = 1e-10)
      expect_equal(recourse_betweenness(scaled(el, c), source = 2, penalty = 0.5 / c) * c, r1,
                   tolerance = 1e-10)
      expect_equal(shortest_distances(scaled(el, c)) * c, d, tolerance = 1e-12)
    }
    # a sociomatrix of the same ties
    w <- matrix(0, n, n)
    w[cbind(el$from, el$to)] <- el$weight
    s <- geodesic_betweenness(w, tie_matrix = TRUE)
    expect_equal(s$node, b$node, tolerance = 1e-12)
    for (c in c(1000, 1 / 1000)) {
      sc <- geodesic_betweenness(w * c, tie_matrix = TRUE)
      expect_equal(sc$node, s$node, tolerance = 1e-10)
      expect_equal(sc$tie, s$tie, tolerance = 1e-10)
    }
  }
})

test_that("strong ties no longer make longer routes shortest", {
  # A ring 1-2-3-4-1 of strengths 10, 10, 5, 10: 1 to 3 through 2 is 0.2
  # long, through 4 0.3; 2 to 4 through 1 is 0.2, through 3 0.3.
  ring <- undirected(4, list(c(1, 2, 10), c(2, 3, 10), c(3, 4, 5), c(4, 1, 10)))
  expect_equal(geodesic_betweenness(ring)$node, c(2, 2, 0, 0))
  expect_equal(geodesic_betweenness(ring, tolerance = "total")$node, c(1, 1, 1, 1))
  ties <- friendship$ties
  expect_equal(geodesic_betweenness(ties * 10)$node, geodesic_betweenness(ties)$node,
               tolerance = 1e-12)
  expect_equal(recourse_betweenness(ties * 10, penalty = 0.1)$recourse * 10,
               recourse_betweenness(ties, penalty = 1)$recourse, tolerance = 1e-12)
})

test_that("zero-length ties give results independent of the node numbering", {
  # Triangle with the tie 1-2 infinitely strong: 1 and 2 are interchangeable.
  tri <- matrix(1, 3, 3)
  diag(tri) <- 0
  tri[1, 2] <- tri[2, 1] <- Inf
  expect_equal(geodesic_betweenness(tri)$node, c(0, 0, 0))
  # A path 1-2-3-4 of infinitely strong ties: each pair has one route, over
  # the nodes between its ends (ordered pairs).
  path <- undirected(4, list(c(1, 2, Inf), c(2, 3, Inf), c(3, 4, Inf)))
  expect_equal(geodesic_betweenness(path)$node, c(0, 4, 4, 0))
  expect_equal(geodesic_betweenness(as_edge_table(path))$node, c(0, 4, 4, 0))
  # Renumbering the nodes of random networks full of such ties renumbers
  # the results.
  for (seed in 1:4) {
    el <- random_ties(12, 40, seed, c(Inf, Inf, 1, 3, 0.5))
    perm <- sample.int(12)
    el2 <- transform(el, from = perm[from], to = perm[to])
    a <- geodesic_betweenness(el)
    b <- geodesic_betweenness(el2)
    expect_equal(b$node[perm], a$node, tolerance = 1e-12)
    expect_equal(b$edge$betweenness, a$edge$betweenness, tolerance = 1e-12)
  }
})

test_that("relative betweenness agrees with igraph", {
  skip_if_not_installed("igraph")
  # The factor first: on the path 1-2-3 igraph counts each unordered pair
  # once for an undirected graph, we count both orders; for a directed one
  # both count ordered pairs, and our edge values are shares of all n(n-1).
  path <- igraph::make_graph(c(1, 2, 2, 3), directed = FALSE)
  expect_equal(igraph::betweenness(path), c(0, 1, 0))
  expect_equal(igraph::edge_betweenness(path), c(2, 2))
  ours <- geodesic_betweenness(path)
  expect_equal(ours$node, c(0, 2, 0))
  expect_equal(ours$edge$betweenness * 6, c(2, 2, 2, 2))
  for (case in 1:4) {
    directed <- case %% 2 == 1
    el <- random_ties(60, 300, 10 + case, if (case > 2) rounding_strengths)
    if (!directed) el <- el[el$from < el$to, ]
    g <- igraph::graph_from_data_frame(el, directed = directed,
                                       vertices = data.frame(name = 1:60))
    len <- 1 / igraph::E(g)$weight
    ours <- geodesic_betweenness(g)
    E <- nrow(el)
    edge <- ours$edge$betweenness * 60 * 59
    if (directed) {
      expect_equal(ours$node, igraph::betweenness(g, weights = len), tolerance = 1e-10)
      expect_equal(edge, igraph::edge_betweenness(g, weights = len), tolerance = 1e-10)
    } else {
      expect_equal(ours$node, 2 * igraph::betweenness(g, weights = len), tolerance = 1e-10)
      expect_equal(edge[seq_len(E)] + edge[E + seq_len(E)],
                   2 * igraph::edge_betweenness(g, weights = len), tolerance = 1e-10)
    }
  }
})

test_that("the total rule is the first entry points bit for bit", {
  values <- c(1, 2, 0.5, 3, 0.7, Inf, 0, -1, NaN)
  for (seed in 1:3) {
    el <- random_ties(15, 60, seed, values)
    el <- rbind(el, data.frame(from = c(3, 3), to = c(3, 4), weight = c(2, 2)))  # loop, twin
    n <- 15L
    E <- nrow(el)
    ends <- as.integer(c(el$from, el$to) - 1L)
    w <- el$weight
    A <- matrix(0, n, n)
    A[cbind(el$from, el$to)] <- el$weight
    both <- function(name, ...) {
      old <- .C(name, ..., PACKAGE = "tarnwick", NAOK = TRUE)
      new <- .C(paste0(name, "_tol"), ..., 0L, PACKAGE = "tarnwick", NAOK = TRUE)
      expect_identical(new[seq_along(old)], old, info = name)
      old
    }
    both("betweenness_geodesic_single", ends, w, double(E * n), double(n), n, E, 2L, -1L)
    both("betweenness_geodesic_single", ends, w, double(E * n), double(n), n, E, 2L, 7L)
    full <- both("betweenness_geodesic_full", ends, w, double(E), double(n), n, E, 1L)
    both("betweenness_geodesic_single_socio", as.double(A), double(n^3), double(n), n, 4L)
    socio <- both("betweenness_geodesic_full_socio", as.double(A), double(n * n), double(n), n, 0L)
    # The recourse twins give Inf where no detour exists, the first entry
    # points a value of the order of the largest double: the same elsewhere.
    both_recourse <- function(name, ...) {
      old <- .C(name, ..., PACKAGE = "tarnwick", NAOK = TRUE)
      new <- .C(paste0(name, "_tol"), ..., 0L, PACKAGE = "tarnwick", NAOK = TRUE)[seq_along(old)]
      no_detour <- is.infinite(new[[3]]) & !is.infinite(old[[3]])
      expect_true(all(old[[3]][no_detour] > 1e300), info = name)
      new[[3]][no_detour] <- old[[3]][no_detour]
      expect_identical(new, old, info = name)
      sum(no_detour)
    }
    both_recourse("recourse_betweenness_single_sd", ends, w, double(E), double(n), n, E, 0L, 5L,
                  0.5)
    expect_gt(both_recourse("recourse_betweenness_one_source", ends, w, double(E * n), double(n),
                            n, E, 1L, Inf), 0)
    both_recourse("recourse_betweenness_full", ends, w, double(E), n, E, 0L, 0.5)
    both_recourse("recourse_betweenness_full", ends, w, double(E), n, E, 1L, Inf)
    # and the R functions with tolerance = "total", on the ties they accept
    # (negative and NaN strengths are refused there)
    el <- el[!is.na(el$weight) & el$weight >= 0, ]
    E <- nrow(el)
    full <- .C("betweenness_geodesic_full", as.integer(c(el$from, el$to) - 1L), el$weight,
               double(E), double(n), n, E, 1L, PACKAGE = "tarnwick", NAOK = TRUE)
    A <- matrix(0, n, n)
    A[cbind(el$from, el$to)] <- el$weight
    socio <- .C("betweenness_geodesic_full_socio", as.double(A), double(n * n), double(n), n, 0L,
                PACKAGE = "tarnwick", NAOK = TRUE)
    r <- geodesic_betweenness(el, weighting = "inverse distance", tolerance = "total",
                              vertices = n)
    expect_identical(r$edge$betweenness, full[[3]])
    expect_identical(r$node, full[[4]])
    expect_identical(unname(geodesic_betweenness(A, tolerance = "total")$node), socio[[3]])
  }
})

test_that("a tolerance that is no rule is refused", {
  w <- undirected(3, list(c(1, 2, 1), c(2, 3, 1)))
  expect_error(geodesic_betweenness(w, tolerance = "absolute"), "should be one of")
  expect_error(recourse_betweenness(w, tolerance = "none"), "should be one of")
  expect_error(shortest_distances(w, tolerance = 1), "must be NULL or a character vector")
  expect_error(.C("betweenness_geodesic_full_tol", c(0L, 1L), 1, double(1), double(2), 2L, 1L,
                  0L, 2L, PACKAGE = "tarnwick"),
               "^betweenness_geodesic_full_tol: tolerance rule \\(argument 8\\) is 2")
  expect_error(.C("recourse_betweenness_full_tol", c(0L, 1L), 1, double(1), 2L, 1L, 0L, 1,
                  NA_integer_, PACKAGE = "tarnwick", NAOK = TRUE),
               "tolerance rule \\(argument 8\\) is NA")
})
