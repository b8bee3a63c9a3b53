test_that("the path 0 - 1 - 2 gives its resistance and the sums bit for bit", {
  w <- undirected(3, list(c(1, 2, 1), c(2, 3, 1)))
  r <- general_res(w, sources = 0, sinks = 2)
  expect_identical(r$resistance, 2)
  expect_identical(r$fidelity, 1)
  tie <- seq_len(9) %in% c(4, 8)   # flat (0-based) 3 and 7: 0 -> 1 and 1 -> 2
  expect_identical(as.vector(r$sums$friend), ifelse(tie, 0.5, 0))
  expect_identical(as.vector(r$sums$friend_root), ifelse(tie, 0.5 * sqrt(2), 0))
  # (0.5 * sqrt 2) * sqrt 2 in double precision, not 1.
  expect_identical(as.vector(r$sums$friend_weighted), ifelse(tie, 1.0000000000000002, 0))
  expect_false(identical(1.0000000000000002, 1))
  for (k in c("enemy_weighted", "enemy", "enemy_root"))
    expect_identical(as.vector(r$sums[[k]]), rep(0, 9))
})

test_that("no pairs: resistances untouched, sums zeroed", {
  w <- undirected(3, list(c(1, 2, 1), c(2, 3, 1)))
  r <- get_res_raw(w, sources = integer(0), sinks = integer(0), outputs = c(7, 7))
  expect_identical(r$resistance, c(7, 7))
  expect_identical(r$fidelity, c(7, 7))
  expect_identical(unname(tarnwick:::current_sums(r, 3)), rep(list(matrix(0, 3, 3)), 6))
  # Two nodes and no pairs is a valid call too.
  expect_identical(general_res(matrix(0, 2, 2), sources = integer(0), sinks = integer(0))$sums$friend,
                   matrix(0, 2, 2))
})

test_that("all pairs of connected symmetric networks match the Laplacian pseudo-inverse", {
  for (seed in 1:4) {
    n <- 10 + 8 * seed
    w <- random_connected(n, 3 * n, seed)
    p <- all_pairs(n)
    r <- general_res(w, sources = p$sources, sinks = p$sinks)
    R <- pinv_resistance(w)
    expect_equal(r$resistance, R[cbind(p$sources + 1, p$sinks + 1)], tolerance = 1e-10)
    expect_identical(r$fidelity, rep(1, length(p$sources)))
    # Unit voltage per pair: each tie carries |dV| w one way; over all ordered
    # pairs the plain sum is symmetric (pair (a, b) mirrors pair (b, a)).
    expect_equal(r$sums$friend, t(r$sums$friend), tolerance = 1e-10)
    expect_true(all(r$sums$friend[w == 0] == 0))
    expect_identical(r$sums$enemy, matrix(0, n, n))
  }
})

test_that("pairs agree with one symmetric solve each, hostile ties included", {
  n <- 25
  w <- random_connected(n, 40, 11)
  set.seed(3)
  s <- matrix(sample(c(1, -1), n * n, replace = TRUE, prob = c(3, 1)), n)
  p <- list(sources = c(0, 4, 7, 24, 3), sinks = c(24, 9, 2, 0, 18))
  r <- general_res(w, s, p$sources, p$sinks)
  for (k in seq_along(p$sources)) {
    one <- solve_sym(w, s, p$sources[k], p$sinks[k])
    expect_equal(r$resistance[k], one$resistance, tolerance = 1e-10)
    expect_equal(r$fidelity[k], one$fidelity, tolerance = 1e-10)
  }
  expect_true(any(r$sums$enemy > 0))
})

test_that("several components: true resistance within one, +Inf across", {
  a <- random_connected(8, 10, 21)
  b <- random_connected(6, 6, 22)
  w <- matrix(0, 15, 15)   # node 15 isolated
  w[1:8, 1:8] <- a
  w[9:14, 9:14] <- b
  r <- general_res(w, sources = c(0, 9, 0, 14, 3), sinks = c(7, 13, 9, 2, 14))
  expect_equal(r$resistance[1], pinv_resistance(a)[1, 8], tolerance = 1e-10)
  expect_equal(r$resistance[2], pinv_resistance(b)[2, 6], tolerance = 1e-10)
  expect_identical(r$resistance[3:5], rep(Inf, 3))
  # Pairs with R = +Inf add nothing to the weighted sums.
  only_within <- general_res(w, sources = c(0, 9), sinks = c(7, 13))
  expect_equal(r$sums$friend_weighted, only_within$sums$friend_weighted, tolerance = 1e-12)
  expect_equal(r$sums$friend_root, only_within$sums$friend_root, tolerance = 1e-12)
})

test_that("an asymmetric entry sends every pair through the directed solve", {
  w <- undirected(4, list(c(1, 2, 1), c(2, 3, 1), c(3, 4, 1)))
  w[1, 2] <- 0   # 0 -> 1 missing: 1 -> 0 only
  r <- general_res(w, sources = c(1, 3, 0), sinks = c(3, 1, 3))
  expect_equal(r$resistance[1:2], c(2, 2))
  expect_equal(r$resistance[3], 1e9 + 2, tolerance = 1e-6)
  expect_equal(r$resistance[3], solve_directed(w, source = 0, sink = 3)$resistance)
})

test_that("the three-node directed example", {
  w <- matrix(0, 3, 3)
  w[1, 2] <- 1
  w[2, 3] <- w[3, 2] <- 1
  fwd <- solve_directed(w, source = 0, sink = 2)
  expect_equal(fwd$volts, c(1, 0.5, 0))
  expect_equal(fwd$resistance, 2)
  back <- solve_directed(w, source = 2, sink = 0)
  expect_equal(back$resistance, 1e9 + 1, tolerance = 1e-6)
  # Symmetric input: exactly the symmetric solve.
  tri <- undirected(3, list(c(1, 2, 1), c(2, 3, 1), c(1, 3, 1)))
  expect_identical(solve_directed(tri, source = 0, sink = 1), solve_sym(tri, source = 0, sink = 1))
})

test_that("a directed solve that does not settle reports -1 for every voltage", {
  w <- matrix(0, 3, 3)
  w[1, 2] <- -1; w[2, 1] <- 1
  w[2, 3] <- w[3, 2] <- 1
  expect_identical(solve_directed(w, source = 0, sink = 2)$volts, c(-1, -1, -1))
})

test_that("a progress line every 1000 pairs, whatever debug_mode", {
  w <- random_connected(5, 4, 2)
  run <- function(P) {
    src <- rep_len(0:4, P)
    capture.output(invisible(general_res(w, sources = src, sinks = (src + 1) %% 5)))
  }
  expect_identical(run(999), character(0))
  expect_identical(run(1000), "Done: 1000 5")
  expect_identical(run(2500), c("Done: 1000 5", "Done: 2000 5"))
})

test_that("bad arguments raise R errors that name the pair or the argument", {
  w <- undirected(3, list(c(1, 2, 1), c(2, 3, 1)))
  expect_error(get_res_raw(w, sources = 0, sinks = 2, n = -1), "n \\(argument 3\\) is -1")
  expect_error(get_res_raw(w, sources = 0, sinks = 2, P = -1), "P \\(argument 6\\) is -1")
  expect_error(general_res(matrix(0, 2, 2), sources = 0, sinks = 1),
               "n \\(argument 3\\) is 2; solving 1 pair needs at least 3 nodes")
  expect_error(general_res(w, sources = c(0, 3), sinks = c(2, 1)),
               "pair 2: the source \\(argument 4, element 2\\) is 3; it must be a node index in 0..2")
  expect_error(general_res(w, sources = c(0, 1), sinks = c(2, NA)),
               "pair 2: the sink \\(argument 5, element 2\\) is NA")
  expect_error(general_res(w, sources = c(0, 1, 2), sinks = c(1, 2, 2)),
               "pair 3: source and sink \\(arguments 4 and 5, element 3\\) are both node 2")
  expect_error(solve_directed(w, source = 0, sink = 0), "both node 0")
  expect_error(solve_directed(w, source = 0, sink = 5), "sink \\(argument 5\\) is 5")
  expect_error(.C("get_resistances_c", as.double(w), as.double(w), 3, 0L, 2L, 1L, double(1),
                  double(1), double(9), double(9), double(9), double(9), double(9), double(9),
                  PACKAGE = "tarnwick"), "wrong type")
})
