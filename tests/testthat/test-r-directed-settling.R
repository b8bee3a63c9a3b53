# Directed networks: the settling direction search, checked against the
# literal passes where those settle and against the definition of the
# answer (Kirchhoff's law with every tie conducting in the direction of its
# current) where they do not; sinks no tie sequence reaches are Inf away.

# The sociomatrix of a graph and its floored conductances: every zero of a
# pair tied one way only raised to 1e-9 times the smallest strength.
floored_matrix <- function(w) {
  one_way <- (w == 0) & (t(w) > 0)
  w[one_way] <- 1e-9 * min(w[w > 0])
  w
}

# Kirchhoff's law at every node but the terminals and the resistance as 1
# over the current into the sink, each tie conducting w[i, j] when its
# current runs from i to j: what the voltages of a settled pair satisfy.
expect_settled_directions <- function(w, v, source, sink) {
  f <- floored_matrix(w)
  d <- outer(v$voltage, v$voltage, `-`)
  current <- ifelse(d > 0, f * d, t(f) * d)   # current from i to j
  net_out <- rowSums(current)
  inner <- setdiff(seq_along(net_out), c(source, sink))
  expect_lt(max(abs(net_out[inner])), 1e-10 * abs(net_out[source]))
  expect_equal(v$resistance, 1 / -net_out[sink], tolerance = 1e-10)
}

test_that("the reproducer pair settles and satisfies Kirchhoff's law with its directions", {
  set.seed(1)
  igraph::sample_gnm(100, 400)
  d <- igraph::sample_gnm(60, 300, directed = TRUE)
  w <- as.matrix(igraph::as_adjacency_matrix(d))
  raw <- tarnwick:::solve_volts_notsymmetric_impl(w, matrix(1, 60, 60), 45L, 14L)
  expect_true(all(raw$volts == -1))   # the literal passes do not settle
  expect_no_warning(v <- voltages(d, 45, 14))
  expect_true(is.finite(v$resistance) && v$resistance > 0)
  expect_settled_directions(w, v, 45, 14)
  expect_equal(effective_resistance(d, pairs = c(45, 14))$pairs$resistance, v$resistance,
               tolerance = 1e-10)
  expect_equal(voltages(d, 14, 45)$resistance, 0.3687, tolerance = 1e-4)
})

test_that("random directed pairs all settle, equal to the literal passes wherever those settle", {
  set.seed(2)
  literal_failed <- 0
  compared <- 0
  for (k in 1:30) {
    g <- igraph::sample_gnm(80, 320, directed = TRUE)
    w <- as.matrix(igraph::as_adjacency_matrix(g))
    # Some networks with hostile ties and strengths that differ by direction.
    s <- matrix(1, 80, 80)
    if (k %% 3 == 0) {
      w[w > 0] <- stats::runif(sum(w > 0), 0.5, 2)
      hostile <- which(w > 0)[stats::runif(sum(w > 0)) < 0.2]
      s[hostile] <- -1
      s[t(matrix(seq_len(6400), 80))[hostile]] <- -1
      s[w == 0] <- 1   # signs only where there are ties, as the network holds them
    }
    p <- cbind(sample(80, 20, TRUE), sample(80, 20, TRUE))
    p <- p[p[, 1] != p[, 2], , drop = FALSE]
    expect_no_warning(r <- effective_resistance(w, pairs = p, signs = s))
    expect_false(anyNA(r$pairs$resistance[is.finite(r$pairs$resistance)]))
    for (i in seq_len(nrow(p))) {
      lit <- tarnwick:::solve_volts_notsymmetric_impl(w, s, p[i, 1], p[i, 2])
      if (all(lit$volts == -1)) {
        literal_failed <- literal_failed + 1
        v <- voltages(w, p[i, 1], p[i, 2], signs = s)
        if (is.finite(v$resistance)) {
          expect_settled_directions(w, v, p[i, 1], p[i, 2])
          expect_equal(r$pairs$resistance[i], v$resistance, tolerance = 1e-10)
        } else expect_identical(r$pairs$resistance[i], Inf)
      } else if (lit$resistance < 1e6) {
        compared <- compared + 1
        expect_equal(r$pairs$resistance[i], lit$resistance, tolerance = 1e-10)
        expect_equal(r$pairs$fidelity[i], lit$fidelity, tolerance = 1e-10)
      } else {
        # Only the floor carries current: no tie sequence reaches the sink.
        expect_identical(r$pairs$resistance[i], Inf)
        expect_identical(r$pairs$fidelity[i], NA_real_)
      }
    }
  }
  expect_gt(literal_failed, 5)
  expect_gt(compared, 400)
})

test_that("a sink no tie sequence reaches is Inf away, and such pairs add no current", {
  g <- igraph::make_graph(~ a-+b, b-+c, c-+a, c-+d)
  r <- resistance_matrix(g)
  expect_identical(unname(r["d", c("a", "b", "c")]), rep(Inf, 3))
  expect_true(all(is.finite(r[c("a", "b", "c"), ])))
  expect_equal(unname(r["c", "d"]), 1)
  expect_equal(unname(r["a", "d"]), 3)
  v <- voltages(g, "d", "a")
  expect_identical(c(v$resistance, v$fidelity), c(Inf, NA_real_))
  all_pairs <- effective_resistance(g)
  expect_identical(all_pairs$pairs$resistance[all_pairs$pairs$source == "d"], rep(Inf, 3))
  reached <- all_pairs$pairs[is.finite(all_pairs$pairs$resistance), c("source", "sink")]
  only_reached <- effective_resistance(g, pairs = reached)
  expect_equal(all_pairs$currents, only_reached$currents)
})

test_that("the directed sparse engine gives the dense path's pairs and per-tie sums", {
  set.seed(7)
  g <- igraph::sample_gnm(70, 260, directed = TRUE)
  igraph::E(g)$weight <- stats::runif(igraph::ecount(g), 0.5, 2)
  igraph::E(g)$sign <- ifelse(stats::runif(igraph::ecount(g)) < 0.2, -1, 1)
  p <- cbind(sample(70, 150, TRUE), sample(70, 150, TRUE))
  p <- p[p[, 1] != p[, 2], ]
  dense <- effective_resistance(g, pairs = p, engine = "dense")
  sparse <- effective_resistance(g, pairs = p, engine = "sparse")
  expect_match(sparse$method, "^sparse directed (cholesky|conjugate gradients)$")
  expect_identical(is.finite(sparse$pairs$resistance), is.finite(dense$pairs$resistance))
  expect_gt(sum(is.infinite(sparse$pairs$resistance)), 0)
  expect_equal(sparse$pairs, dense$pairs, tolerance = 1e-10)
  expect_equal(sparse$currents, dense$currents, tolerance = 1e-10)
  expect_error(effective_resistance(g, pairs = p, engine = "sparse", currents = "matrix"),
               "needs engine = \"dense\"")
})
