# current_flow_betweenness() and current_flow_closeness() against networkx,
# and the current sums they are read from.

test_that("the resistance-weighted current sums are the unit-current flow", {
  # On the path 1-2-3-4 a unit current between any two nodes runs along the
  # path, so the tie between k and k + 1 carries the k (4 - k) pairs it
  # separates; at 1 volt a pair drives 1 / R, which the plain sums add up.
  path <- undirected(4, list(c(1, 2, 1), c(2, 3, 1), c(3, 4, 1)))
  sums <- effective_resistance(path, currents = "matrix")$currents
  tie <- cbind(1:3, 2:4)
  expect_equal(sums$friend_weighted[tie], c(3, 4, 3))
  expect_equal(sums$friend[tie], c(1 + 1 / 2 + 1 / 3, 1 + 1 / 2 + 1 / 2 + 1 / 3, 1 + 1 / 2 + 1 / 3))
  # Node 2 lies between 1 and 3 and between 1 and 4.
  expect_equal(current_flow_betweenness(path, normalized = FALSE)$node, c(0, 2, 2, 0))
  expect_equal(current_flow_betweenness(path)$node, c(0, 2, 2, 0) / 3)
  # Each tie carries half of its pairs' unit currents.
  expect_equal(current_flow_betweenness(path, normalized = FALSE)$edge$betweenness,
               c(3, 4, 3) / 2)
  expect_equal(current_flow_closeness(path), 1 / c(6, 4, 4, 6))
})

test_that("a star's centre carries every pair of leaves", {
  star <- undirected(6, lapply(2:6, function(v) c(1, v, v)))
  expect_equal(current_flow_betweenness(star)$node, c(1, rep(0, 5)))
  expect_equal(current_flow_betweenness(star, normalized = FALSE)$node, c(choose(5, 2), rep(0, 5)))
})

test_that("current-flow betweenness and closeness are networkx's", {
  skip_without_networkx()
  skip_if_not_installed("igraph")
  cases <- list(karate = zachary(), karate_weighted = networkx_graph("karate"),
                les_miserables = networkx_graph("lesmis"),
                florentine = networkx_graph("florentine"),
                random = random_connected(15, 20, 7), disconnected = disconnected_network(),
                three = undirected(3, list(c(1, 2, 1), c(2, 3, 2))))
  for (name in names(cases)) {
    w <- cases[[name]]
    n <- nrow(w)
    expected <- networkx_measures(w)
    expect_equal(current_flow_betweenness(w, normalized = FALSE)$node, expected$betweenness,
                 tolerance = 1e-8, info = name)
    expect_equal(current_flow_betweenness(w)$node, expected$betweenness / ((n - 1) * (n - 2) / 2),
                 tolerance = 1e-8, info = name)
    expect_equal(current_flow_closeness(w), expected$closeness, tolerance = 1e-8, info = name)
  }
  expect_identical(is.nan(current_flow_closeness(disconnected_network())), 1:8 == 8)
})

test_that("the current-flow measures refuse directed networks and take two-node ones", {
  d <- random_directed(8, 4)
  expect_error(current_flow_betweenness(d), "current_flow_betweenness\\(\\) needs an undirected network")
  expect_error(current_flow_closeness(d), "network is directed")
  two <- matrix(c(0, 1, 1, 0), 2)
  # No pair of other nodes: no current passes either node.
  expect_equal(current_flow_betweenness(two * 4)$node, c(0, 0))
  expect_equal(current_flow_betweenness(two * 4)$edge$betweenness, 0.5)
  expect_equal(current_flow_closeness(two * 4), c(4, 4))
  expect_error(current_flow_betweenness(friendship$ties, normalized = NA), "normalized must be TRUE or FALSE")
})
