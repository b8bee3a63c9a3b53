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
  expect_equal(b$edge, data.frame(from = 1:2, to = 2:3, weight = c(1, 2),
                                   friendly = c(3 / 4, 0), hostile = c(1 / 4, 1)))
  expect_equal(signed_current_flow_betweenness(el)$node, b$node)  # (n - 1)(n - 2) / 2 = 1
})

test_that("friendly and hostile parts add up to the current-flow betweenness", {
  w <- friendship$ties
  signed <- signed_current_flow_betweenness(w, signs = friendship$signs)
  plain <- signed_current_flow_betweenness(w)
  cfb <- current_flow_betweenness(w)
  expect_equal(signed$node$friendly + signed$node$hostile, unname(cfb$node), tolerance = 1e-12)
  expect_equal(signed$edge$friendly + signed$edge$hostile, plain$edge$friendly, tolerance = 1e-12)
  expect_equal(plain$edge$friendly, cfb$edge$betweenness, tolerance = 1e-12)
  expect_identical(signed$edge[c("from", "to", "weight")], cfb$edge[c("from", "to", "weight")])
  expect_true(all(signed$node$hostile > 0))
  expect_equal(rownames(signed$node), rownames(w))
  # Without hostile ties the friendly values are the plain ones.
  expect_equal(plain$node$friendly, unname(cfb$node), tolerance = 1e-12)
  expect_identical(plain$node$hostile, rep(0, nrow(w)))
  expect_identical(plain$edge$hostile, rep(0, nrow(plain$edge)))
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
    plain <- current_flow_betweenness(el)
    expect_equal(unname(plain$node), flow$node, tolerance = 1e-10, info = name)
    expect_equal(plain$edge$betweenness, flow$tie_normalized[at], tolerance = 1e-10, info = name)
    expect_equal(current_flow_betweenness(el, normalized = FALSE)$edge$betweenness,
                 flow$tie_raw[at], tolerance = 1e-10, info = name)
    b <- signed_current_flow_betweenness(el, normalized = FALSE)
    expect_equal(b$edge$friendly, flow$tie_raw[at], tolerance = 1e-10, info = name)
    expect_equal(signed_current_flow_betweenness(el)$edge$friendly, flow$tie_normalized[at],
                 tolerance = 1e-10, info = name)
    # The sociomatrix gives the same ties in the same order (its upper
    # triangle column by column, as `at` lists them).
    expect_equal(current_flow_betweenness(w)$edge, plain$edge, tolerance = 1e-10, info = name)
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
  expect_equal(two$edge, data.frame(from = 1L, to = 2L, weight = 1, friendly = 0.5, hostile = 0))
})

test_that("parallel ties share their pair's current by strength; self-loops carry none", {
  # Ties 1 - 2 of strengths 1 and 3 act as one of strength 4; the loop at 4
  # carries nothing and changes nothing.
  listed <- data.frame(from = c(1, 1, 2, 1, 3, 4), to = c(2, 2, 3, 3, 4, 4),
                       weight = c(1, 3, 2, 1, 1, 5), sign = c(1, 1, -1, 1, 1, 1))
  merged <- data.frame(from = c(1, 2, 1, 3), to = c(2, 3, 3, 4), weight = c(4, 2, 1, 1),
                       sign = c(1, -1, 1, 1))
  share <- c(1 / 4, 3 / 4, 1, 1, 1, 0)
  row <- c(1, 1, 2, 3, 4, 1)
  plain <- current_flow_betweenness(listed[1:3])
  one <- current_flow_betweenness(merged[1:3])
  expect_equal(plain$node, one$node, tolerance = 1e-12)
  expect_equal(plain$edge[c("from", "to", "weight")], listed[c("from", "to", "weight")],
               ignore_attr = TRUE)
  expect_equal(plain$edge$betweenness, one$edge$betweenness[row] * share, tolerance = 1e-12)
  signed <- signed_current_flow_betweenness(listed)
  whole <- signed_current_flow_betweenness(merged)
  expect_equal(signed$node, whole$node, tolerance = 1e-12)
  for (part in c("friendly", "hostile"))
    expect_equal(signed$edge[[part]], whole$edge[[part]][row] * share, tolerance = 1e-12,
                 info = part)
  expect_true(whole$edge$hostile[2] > 0)
})

test_that("the tie rows follow the network object, as geodesic_betweenness() lists them", {
  skip_if_not_installed("igraph")
  w <- friendship$ties
  g <- igraph::graph_from_adjacency_matrix(w, mode = "undirected", weighted = TRUE)
  for (x in list(w, g)) {
    ties <- geodesic_betweenness(x)$edge[c("from", "to", "weight")]
    expect_identical(current_flow_betweenness(x)$edge[c("from", "to", "weight")], ties)
    expect_identical(signed_current_flow_betweenness(x)$edge[c("from", "to", "weight")], ties)
  }
})

test_that("signed current flow refuses directed networks and bad flags", {
  expect_error(signed_current_flow_betweenness(random_directed(6, 2)), "needs an undirected network")
  expect_error(signed_current_flow_betweenness(friendship$ties, normalized = NA),
               "normalized must be TRUE or FALSE")
  expect_error(signed_current_flow_betweenness(friendship$ties, signs = matrix(2, 30, 30)),
               "must be -1 \\(hostile\\) or 1")
})
