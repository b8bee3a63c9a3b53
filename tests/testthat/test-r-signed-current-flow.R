# signed_current_flow_betweenness(): the friendly and hostile parts of the
# current-flow betweenness, against networkx where no tie is hostile; and
# the current-flow measures and resistances against networkx on edge lists
# that list each tie once.

test_that("a hostile tie on a path turns the current that crosses it", {
  # 1 - 2 friendly, 2 - 3 hostile. Node 2 is between 1 and 3: from 1 the
  # current reaches it friendly, from 3 hostile. Tie 1 - 2 carries the pair
  # (1, 2) friendly and (1, 3) friendly one way, hostile the other; every
  # current over 2 - 3 is hostile. Ties count half their current.
  el <- data.frame(from = 1:2, to = 2:3, weight = c(1, 2), sign = c(1, -1))
  b <- signed_current_flow_betweenness(el, normalized = FALSE)
  expect_equal(b$node$friendly, c(0, 1 / 2, 0))
  expect_equal(b$node$hostile, c(0, 1 / 2, 0))
  expect_equal(b$tie$friendly[cbind(c(1, 2, 2), c(2, 1, 3))], c(3 / 4, 3 / 4, 0))
  expect_equal(b$tie$hostile[cbind(c(1, 2, 3), c(2, 3, 2))], c(1 / 4, 1, 1))
  expect_equal(signed_current_flow_betweenness(el)$node, b$node)  # (n - 1)(n - 2) / 2 = 1
})

test_that("friendly and hostile parts add up to the current-flow betweenness", {
  w <- friendship$ties
  signed <- signed_current_flow_betweenness(w, signs = friendship$signs)
  plain <- signed_current_flow_betweenness(w)
  cfb <- current_flow_betweenness(w)
  expect_equal(signed$node$friendly + signed$node$hostile, unname(cfb), tolerance = 1e-12)
  expect_equal(signed$tie$friendly + signed$tie$hostile, plain$tie$friendly, tolerance = 1e-12)
  expect_true(all(signed$node$hostile > 0))
  expect_equal(rownames(signed$node), rownames(w))
  # Without hostile ties the friendly values are the plain ones.
  expect_equal(plain$node$friendly, unname(cfb), tolerance = 1e-12)
  expect_identical(plain$node$hostile, rep(0, nrow(w)))
  expect_identical(max(plain$tie$hostile), 0)
  # Renumbering the nodes renumbers the values.
  perm <- sample.int(nrow(w))
  again <- signed_current_flow_betweenness(w[perm, perm], signs = friendship$signs[perm, perm])
  expect_equal(again$node[order(perm), ], signed$node, tolerance = 1e-12, ignore_attr = TRUE)
})

test_that("current flow and resistances are networkx's on edge lists listing each tie once", {
  skip_without_networkx()
  skip_if_not_installed("igraph")
  for (name in c("karate", "lesmis")) {
    w <- networkx_graph(name)
    n <- nrow(w)
    at <- which(upper.tri(w) & w != 0, arr.ind = TRUE)
    el <- data.frame(from = at[, 1], to = at[, 2], weight = w[at])
    flow <- networkx_flow(w)
    expect_equal(unname(current_flow_betweenness(el)), flow$node, tolerance = 1e-10, info = name)
    b <- signed_current_flow_betweenness(el, normalized = FALSE)
    expect_equal(b$tie$friendly, flow$tie_raw, tolerance = 1e-10, info = name)
    expect_equal(signed_current_flow_betweenness(el)$tie$friendly, flow$tie_normalized,
                 tolerance = 1e-10, info = name)
    expected <- networkx_measures(w)
    expect_equal(unname(current_flow_closeness(el)), expected$closeness, tolerance = 1e-10,
                 info = name)
    r <- effective_resistance(el, progress = FALSE)$pairs
    expect_equal(r$resistance, expected$resistance[cbind(r$source, r$sink)], tolerance = 1e-10,
                 info = name)
    expect_equal(nrow(r), n * (n - 1) / 2)
  }
})

test_that("two nodes carry no current through a node; their tie carries half of it", {
  two <- signed_current_flow_betweenness(matrix(c(0, 1, 1, 0), 2))
  expect_equal(two$node$friendly, c(0, 0))
  expect_equal(two$node$hostile, c(0, 0))
  expect_equal(two$tie$friendly, matrix(c(0, 0.5, 0.5, 0), 2))
  expect_equal(two$tie$hostile, matrix(0, 2, 2))
})

test_that("signed current flow refuses directed networks and bad flags", {
  expect_error(signed_current_flow_betweenness(random_directed(6, 2)), "needs an undirected network")
  expect_error(signed_current_flow_betweenness(friendship$ties, normalized = NA),
               "normalized must be TRUE or FALSE")
  expect_error(signed_current_flow_betweenness(friendship$ties, signs = matrix(2, 30, 30)),
               "must be -1 \\(hostile\\) or 1")
})
