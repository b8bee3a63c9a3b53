# voltages(), kirchhoff_index(), current_flow_closeness() and
# current_flow_betweenness() by the sparse engine against the dense path, the engine choice they share with
# effective_resistance(), the same bits on any number of threads, and the
# refusals.

sparse_measure_cases <- function() {
  named <- tarnwick_network(data.frame(from = c("ann", "bo", "cy", "cy", "dee"),
                                       to = c("bo", "cy", "ann", "dee", "eve"),
                                       weight = c(1, 2, 0.5, 3, 1), sign = c(1, -1, 1, 1, -1)))
  list(random = sparse_case(30, 21),
       signed = sparse_case(30, 22, hostile = 0.3),
       disconnected = sparse_case(36, 23, groups = 3, hostile = 0.2),
       isolates = sparse_case(30, 24, isolates = 3),
       parallel = sparse_case(25, 25, parallel = 8, hostile = 0.25),
       loops = sparse_case(25, 26, groups = 2, loops = 5),
       named = named)
}

test_that("voltages() gives the same object by either engine and either sparse solver", {
  cases <- sparse_measure_cases()
  for (name in names(cases)) {
    net <- cases[[name]]
    n <- net$n
    # Pairs inside a component, across components (1 and 2 lie in two
    # groups of the grouped cases) and to the last node (an isolate where
    # there are isolates).
    pairs <- rbind(random_pairs(n, 5, 30), c(1, 2), c(1, n))
    for (k in seq_len(nrow(pairs))) {
      a <- pairs[k, 1]; b <- pairs[k, 2]
      # Named nodes are given by name.
      at <- if (is.null(net$names)) c(a, b) else net$names[c(a, b)]
      info <- paste(name, a, "to", b)
      dense <- voltages(net, at[1], at[2], engine = "dense")
      expect_equal(voltages(net, at[1], at[2], engine = "sparse"), dense, tolerance = 1e-9,
                   info = info)
      # Small networks stay dense under "auto".
      expect_identical(voltages(net, at[1], at[2]), dense, info = info)
      for (solver in c("cholesky", "cg"))
        expect_equal(tarnwick:::sparse_voltages(net, a, b, solver = solver), dense,
                     tolerance = 1e-9, info = paste(info, solver))
    }
  }
})

test_that("kirchhoff_index() and current_flow_closeness() agree by either engine", {
  cases <- sparse_measure_cases()
  for (name in names(cases)) {
    net <- cases[[name]]
    dense_k <- kirchhoff_index(net, engine = "dense")
    expect_equal(kirchhoff_index(net, engine = "sparse"), dense_k, tolerance = 1e-9, info = name)
    expect_identical(kirchhoff_index(net), dense_k, info = name)
    dense_c <- current_flow_closeness(net, engine = "dense")
    expect_equal(current_flow_closeness(net, engine = "sparse"), dense_c, tolerance = 1e-9,
                 info = name)
    expect_identical(current_flow_closeness(net), dense_c, info = name)
  }
  # Several components: the index is Inf, closeness per component, NaN alone.
  expect_identical(kirchhoff_index(cases$disconnected, engine = "sparse"), Inf)
  expect_true(all(is.nan(tail(current_flow_closeness(cases$isolates, engine = "sparse"), 3))))
  expect_true(is.finite(kirchhoff_index(cases$random, engine = "sparse")))
})

test_that("current_flow_betweenness() agrees by either engine, in every input form", {
  cases <- sparse_measure_cases()
  cases$karate <- igraph::make_graph("Zachary")
  for (name in names(cases)) {
    net <- cases[[name]]
    for (normalized in c(TRUE, FALSE)) {
      dense <- current_flow_betweenness(net, normalized = normalized, engine = "dense")
      sparse <- current_flow_betweenness(net, normalized = normalized, engine = "sparse")
      # "auto" takes the sparse engine wherever it can.
      expect_identical(current_flow_betweenness(net, normalized = normalized), sparse,
                       info = name)
      expect_equal(sparse, dense, tolerance = 1e-9, info = paste(name, normalized))
    }
  }
  # A sociomatrix, and an edge list with a parallel tie and a loop.
  w <- as.matrix(igraph::as_adjacency_matrix(cases$karate))
  expect_equal(current_flow_betweenness(w, engine = "sparse"),
               current_flow_betweenness(w, engine = "dense"), tolerance = 1e-9)
  e <- data.frame(from = c(1, 2, 3, 2, 4, 1), to = c(2, 3, 4, 1, 4, 3),
                  weight = c(1, 2, 1, 3, 5, 1))
  # (The rows after the loop once lost their reversed halves' sums.)
  expect_equal(effective_resistance(e, engine = "sparse")$currents,
               effective_resistance(e, engine = "dense")$currents, tolerance = 1e-9)
  expect_equal(current_flow_betweenness(e, engine = "sparse"),
               current_flow_betweenness(e, engine = "dense"), tolerance = 1e-9)
  expect_error(current_flow_betweenness(matrix(c(0, 1, 0, 0, 0, 1, 1, 0, 0), 3, byrow = TRUE),
                                        engine = "sparse"), "needs an undirected network")
})

test_that("large rings go to the sparse engine under auto, with their known values", {
  # A ring of n unit ties: R(i, j) = d (n - d) / n at distance d, so the
  # index is n (n^2 - 1) / 12 and each node's resistances add to (n^2 - 1) / 6.
  n <- 4000
  ring <- tarnwick_network(data.frame(from = 1:n, to = c(2:n, 1)))
  expect_true(tarnwick:::use_sparse_engine(ring, "auto"))
  expect_equal(kirchhoff_index(ring), n * (n^2 - 1) / 12, tolerance = 1e-10)
  cl <- current_flow_closeness(ring)
  expect_equal(unname(cl), rep(6 / (n^2 - 1), n), tolerance = 1e-10)
  # A pair d apart sends (n - d) / n of its unit over each of the d ties of
  # the short way and d / n over the n - d of the long way: 2 d (n - d) / n
  # over all ties, the same share on each. A node carries half its two
  # ties' sums less its own pairs.
  d <- seq_len(n %/% 2)
  pairs_at <- ifelse(d == n / 2, n / 2, n)
  per_tie <- sum(pairs_at * 2 * d * (n - d) / n) / n
  scale <- (n - 1) * (n - 2) / 2
  b <- current_flow_betweenness(ring)
  expect_equal(unname(b$node), rep((per_tie - (n - 1) / 2) / scale, n), tolerance = 1e-9)
  expect_equal(b$edge$betweenness, rep(per_tie / 2 / scale, n), tolerance = 1e-9)
  # 100,000 nodes: dense matrices of 80 GB each; the sparse solve is
  # instant. The grounded ring's condition number is about n^2, so 1e-8.
  n <- 1e5
  big <- tarnwick_network(data.frame(from = 1:n, to = c(2:n, 1)))
  v <- voltages(big, 1, n / 2 + 1)
  expect_equal(v$resistance, n / 4, tolerance = 1e-8)
  expect_equal(unname(v$voltage[c(1, n / 4 + 1, n / 2 + 1)]), c(1, 0.5, 0), tolerance = 1e-8)
  expect_equal(unname(v$current[1]), 4 / n, tolerance = 1e-8)
  expect_identical(v$fidelity, 1)
})

test_that("the sparse engine gives the same bits on 1, 2 and 7 threads", {
  old <- set_tarnwick_threads(1)
  on.exit(set_tarnwick_threads(old))
  net <- sparse_case(400, 31, groups = 2, hostile = 0.3, parallel = 20)
  pairs <- random_pairs(400, 120, 32)
  for (solver in c("cholesky", "cg")) {
    run <- function(threads) {
      set_tarnwick_threads(threads)
      tarnwick:::sparse_resistances(net, pairs[, 1], pairs[, 2], solver = solver)
    }
    one <- run(1)
    for (t in c(2, 7)) expect_identical(run(t), one, info = paste(solver, t, "threads"))
  }
})

test_that("the sparse measures refuse what they cannot take, with a way out", {
  directed <- matrix(c(0, 1, 0, 0, 0, 1, 1, 0, 0), 3, byrow = TRUE)
  for (f in list(function(...) voltages(directed, 1, 3, ...),
                 function(...) kirchhoff_index(directed, ...),
                 function(...) current_flow_closeness(directed, ...)))
    expect_error(f(engine = "sparse"), "directed networks need the dense path")
  # Infinite ties merge nodes on the dense path, which "auto" takes.
  w <- matrix(c(0, Inf, 1, Inf, 0, 1, 1, 1, 0), 3)
  expect_error(voltages(w, 1, 3, engine = "sparse"), "infinite strengths .*engine = \"dense\"")
  expect_error(kirchhoff_index(w, engine = "sparse"), "infinite strengths")
  expect_equal(voltages(w, 1, 3)$resistance, 0.5)
  nan <- matrix(c(0, NaN, 1, NaN, 0, 1, 1, 1, 0), 3)
  expect_error(current_flow_closeness(nan, engine = "sparse"), "contains NA at row 2, column 1")
  # A factor over the budget is refused before any numeric work, naming
  # the function.
  expect_error(tarnwick:::sparse_resistance_sums(sparse_case(30, 33), memory_gb = 0,
                                                 what = "kirchhoff_index()"),
               "^kirchhoff_index\\(\\) by the sparse engine: the factor would take .*tarnwick.memory_gb")
  expect_error(voltages(sparse_case(10, 34), 1, 1, engine = "sparse"), "the same node")
})

test_that("current_flow_betweenness() on a network too large for its matrices says what to do", {
  ring <- data.frame(from = 1:1e5, to = c(2:1e5, 1))
  expect_error(current_flow_betweenness(ring, engine = "dense"),
               paste0("^current_flow_betweenness\\(\\) would need about 2.26e\\+03 GB of memory.*",
                      "all 5e\\+09 pairs: engine = \"sparse\" gives the same values"))
})
