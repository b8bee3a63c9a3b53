# current_flow_betweenness(accuracy =): the estimate from sampled pairs
# against the exact values, its reproducibility and its argument checks.

karate <- function() igraph::make_graph("Zachary")

grid_graph <- function(side) igraph::make_lattice(c(side, side))

test_that("every node's estimate lies within the stated bound of the exact value", {
  cases <- list(
    list(g = karate(), accuracy = 0.5, seed = 1),
    list(g = karate(), accuracy = 0.05, seed = 2),
    list(g = grid_graph(30), accuracy = 0.5, seed = 3)
  )
  for (case in cases) {
    exact <- current_flow_betweenness(case$g)
    set.seed(case$seed)
    est <- current_flow_betweenness(case$g, accuracy = case$accuracy)
    n <- igraph::vcount(case$g)
    expect_equal(est$estimate$epsilon, case$accuracy)
    expect_equal(est$estimate$confidence, 1 - 2 / n)
    expect_equal(est$estimate$pairs, ceiling((n / (n - 2) / case$accuracy)^2 * log(n)))
    expect_equal(est$estimate$solved, est$estimate$pairs)
    expect_true(all(abs(est$node - exact$node) <= case$accuracy))
    expect_equal(names(est$node), names(exact$node))
    expect_equal(est$edge[c("from", "to", "weight")], exact$edge[c("from", "to", "weight")])
  }
})

test_that("many pairs bring nodes and ties close to the exact values, weighted or not", {
  g <- karate()
  igraph::E(g)$weight <- rep(c(1, 2.5, 0.5), length.out = igraph::ecount(g))
  exact <- current_flow_betweenness(g, normalized = FALSE)
  set.seed(5)
  est <- current_flow_betweenness(g, normalized = FALSE, accuracy = 0.02)
  n <- igraph::vcount(g)
  expect_equal(est$estimate$epsilon, 0.02 * (n - 1) * (n - 2) / 2)
  expect_true(all(abs(est$node - exact$node) <= est$estimate$epsilon))
  # Tie values are the same average: close in total, not bounded one by one.
  expect_equal(sum(est$edge$betweenness), sum(exact$edge$betweenness), tolerance = 0.02)
  expect_gt(stats::cor(est$edge$betweenness, exact$edge$betweenness), 0.99)
})

test_that("pairs across components count as drawn and carry nothing", {
  # Two karate clubs side by side: half the draws cross, and each club's
  # exact values are those of the whole.
  g <- igraph::disjoint_union(karate(), karate())
  exact <- current_flow_betweenness(g)
  set.seed(7)
  est <- current_flow_betweenness(g, accuracy = 0.1)
  expect_lt(est$estimate$solved, est$estimate$pairs)
  expect_gt(est$estimate$solved, 0.4 * est$estimate$pairs)
  expect_true(all(abs(est$node - exact$node) <= 0.1))
})

test_that("the estimate repeats under set.seed and on any number of threads", {
  g <- grid_graph(12)
  threads <- get_tarnwick_threads()
  on.exit(set_tarnwick_threads(threads), add = TRUE)
  run <- function(seed, threads) {
    set_tarnwick_threads(threads)
    set.seed(seed)
    current_flow_betweenness(g, accuracy = 0.2)
  }
  one <- run(11, 1)
  expect_identical(run(11, 2), one)
  expect_identical(run(11, 1), one)
  expect_false(identical(run(12, 1)$node, one$node))
})

test_that("fewer than 3 nodes give 0 without drawing", {
  est <- current_flow_betweenness(igraph::make_graph(c(1, 2), directed = FALSE), accuracy = 0.3)
  expect_equal(unname(est$node), c(0, 0))
  expect_equal(est$edge$betweenness, 0)
  expect_equal(est$estimate$pairs, 0)
})

test_that("bad accuracy and engines that cannot sample are refused by name", {
  g <- karate()
  for (bad in list(0, 1, -0.5, 2, NA_real_, "0.5", c(0.1, 0.2), TRUE))
    expect_error(current_flow_betweenness(g, accuracy = bad), "^accuracy must be")
  expect_error(current_flow_betweenness(g, accuracy = 0.5, engine = "dense"),
               "^accuracy needs the sparse engine")
  m <- matrix(c(0, Inf, 1, Inf, 0, 1, 1, 1, 0), 3)
  expect_error(current_flow_betweenness(m, accuracy = 0.5), "^accuracy needs the sparse engine")
})
