# statnet `network` objects read as the network package lists them, giving
# the results of the same network as a sociomatrix.

skip_if_not_installed("network")

# The network object of sociomatrix `w` with its values as the edge
# attribute `attr`.
statnet_of <- function(w, directed, attr = "weight", loops = FALSE) {
  network::network(w, directed = directed, loops = loops, ignore.eval = FALSE,
                   names.eval = attr)
}

test_that("a network object gives the results of its sociomatrix", {
  people <- paste0("p", 1:9)
  und <- random_connected(7, 6, 2)
  und <- rbind(cbind(und, 0, 0), 0, 0)  # two isolates
  dimnames(und) <- list(people, people)
  dir <- random_directed(9, 4)
  cases <- list(undirected = list(und, FALSE), directed = list(dir, TRUE))
  for (name in names(cases)) {
    w <- cases[[name]][[1]]
    x <- statnet_of(w, cases[[name]][[2]])
    expect_equal(shortest_distances(x), shortest_distances(w), info = name)
    expect_equal(geodesic_betweenness(x)$node, geodesic_betweenness(w)$node, info = name)
    expect_equal(geodesic_betweenness(x, tie_matrix = TRUE)$tie,
                 geodesic_betweenness(w, tie_matrix = TRUE)$tie, info = name)
    expect_equal(network_components(x), network_components(w), info = name)
    expect_equal(clustering_coefficients(x), clustering_coefficients(w), info = name)
    expect_equal(clustering_ratios(x), clustering_ratios(w), info = name)
    expect_equal(geodesic_closeness(x, "in"), geodesic_closeness(w, "in"), info = name)
  }
  # Undirected: each tie listed once, so the electrical results agree too.
  connected <- und[1:7, 1:7]
  x <- statnet_of(connected, FALSE)
  expect_equal(resistance_matrix(x), resistance_matrix(connected))
  expect_equal(clustering_coefficients(x, "barrat"), clustering_coefficients(connected, "barrat"))
  expect_named(current_flow_betweenness(x)$node, people[1:7])
  expect_equal(nrow(geodesic_betweenness(x)$edge), sum(connected > 0) / 2)
})

test_that("weights and signs come from named edge attributes", {
  w <- random_connected(6, 5, 9)
  s <- matrix(1, 6, 6)
  s[w > 0 & upper.tri(w)][1:2] <- -1
  s[lower.tri(s)] <- t(s)[lower.tri(s)]
  x <- statnet_of(w, FALSE, attr = "strength")
  network::set.edge.attribute(x, "sign", network::as.matrix.network.edgelist(
    statnet_of(s * (w > 0), FALSE, attr = "sign"), attrname = "sign")[, 3])
  # Without weights = every tie has strength 1; the attribute "sign" is read.
  expect_equal(resistance_matrix(x), resistance_matrix(1 * (w > 0), signs = s))
  expect_equal(resistance_matrix(x, weights = "strength"), resistance_matrix(w, signs = s))
  expect_equal(shortest_distances(x, weights = "strength"), shortest_distances(w))
  expect_error(shortest_distances(x, weights = "length"), "no edge attribute 'length'")
  expect_error(shortest_distances(x, vertices = 3), "vertices = applies to edge lists")
})

test_that("loops and parallel edges are kept as listed", {
  x <- network::network.initialize(4, directed = TRUE, loops = TRUE, multiple = TRUE)
  network::add.edges(x, c(1, 1, 2, 3), c(2, 2, 3, 3))
  network::set.edge.attribute(x, "weight", c(1, 2, 1, 5))
  el <- data.frame(from = c(1, 1, 2, 3), to = c(2, 2, 3, 3), weight = c(1, 2, 1, 5))
  expect_equal(geodesic_betweenness(x)$edge, geodesic_betweenness(el, directed = TRUE)$edge)
  expect_equal(shortest_distances(x), shortest_distances(el, directed = TRUE, vertices = 4))
  expect_equal(clustering_ratios(x)$out_strength, c(3, 1, 5, 0))
})
