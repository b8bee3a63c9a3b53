# geodesic_betweenness() and shortest_distances() by default give igraph's
# values: unordered pairs on undirected networks, ordered on directed ones,
# one edge row per tie as given.

# igraph's graph of an edge table (from, to, weight), its rows as E(g).
igraph_of_table <- function(table, n, directed) {
  igraph::graph_from_data_frame(table[c("from", "to", "weight")], directed = directed,
                                vertices = data.frame(name = seq_len(n)))
}

# The ties of a sociomatrix listed once: its upper triangle when symmetric.
ties_of <- function(w) {
  at <- which((if (isSymmetric(unname(w))) upper.tri(w, diag = TRUE) else TRUE) & w != 0,
              arr.ind = TRUE)
  data.frame(from = at[, 1], to = at[, 2], weight = w[at])
}

peer_networks <- function() {
  nets <- list(karate = zachary(), random_directed = random_directed(25, 3))
  if (file.exists(python3)) {
    nets$karate_weighted <- networkx_graph("karate")
    nets$les_miserables <- networkx_graph("lesmis")
  }
  nets
}

test_that("node and edge betweenness are igraph's, with strengths or lengths", {
  skip_if_not_installed("igraph")
  nets <- peer_networks()
  for (name in names(nets)) {
    w <- nets[[name]]
    n <- nrow(w)
    directed <- !isSymmetric(w)
    el <- ties_of(w)
    g <- igraph_of_table(el, n, directed)
    for (reading in c("strengths", "lengths")) {
      info <- paste(name, reading)
      len <- if (reading == "strengths") 1 / el$weight else el$weight
      ref_node <- igraph::betweenness(g, weights = len)
      ref_norm <- igraph::betweenness(g, weights = len, normalized = TRUE)
      ref_edge <- igraph::edge_betweenness(g, weights = len)
      forms <- if (reading == "strengths") list(matrix = w, edges = el, graph = g)
        else list(edges = el[1:2], graph = g)
      for (form in names(forms)) {
        args <- list(forms[[form]], directed = if (form == "edges") directed)
        if (reading == "lengths") args$lengths <- el$weight
        b <- do.call(geodesic_betweenness, args)
        bn <- do.call(geodesic_betweenness, c(args, normalized = TRUE))
        i <- paste(info, form)
        expect_equal(unname(b$node), unname(ref_node), tolerance = 1e-10, info = i)
        expect_equal(unname(bn$node), unname(ref_norm), tolerance = 1e-10, info = i)
        # Rows are the ties in the order given (for the matrix: upper triangle).
        expect_equal(as.numeric(b$edge$from), el$from, info = i)
        expect_equal(as.numeric(b$edge$to), el$to, info = i)
        expect_equal(b$edge$betweenness, ref_edge, tolerance = 1e-10, info = i)
        pairs <- if (directed) n * (n - 1) else n * (n - 1) / 2
        expect_equal(bn$edge$betweenness, ref_edge / pairs, tolerance = 1e-10, info = i)
      }
      expect_equal(unname(shortest_distances(g, lengths = if (reading == "lengths") el$weight)),
                   unname(igraph::distances(g, mode = "out", weights = len)),
                   tolerance = 1e-12, info = info)
    }
  }
})

test_that("self-loops and parallel ties, listed either way round, are each their own edge", {
  skip_if_not_installed("igraph")
  set.seed(4)
  el <- data.frame(from = sample.int(12, 50, TRUE), to = sample.int(12, 50, TRUE),
                   weight = sample(c(0.5, 1, 2), 50, TRUE))
  el <- rbind(el, el[1:6, c(2, 1, 3)])  # ties again the other way round
  expect_true(any(el$from == el$to) && anyDuplicated(t(apply(el[1:2], 1, sort))) > 0)
  for (directed in c(FALSE, TRUE)) {
    g <- igraph_of_table(el, 12, directed)
    b <- geodesic_betweenness(el, directed = directed, tie_matrix = TRUE)
    expect_equal(b$edge[1:3], el, ignore_attr = TRUE)
    expect_equal(b$edge$betweenness, igraph::edge_betweenness(g, weights = 1 / el$weight),
                 tolerance = 1e-10, info = directed)
    expect_equal(unname(b$node), unname(igraph::betweenness(g, weights = 1 / el$weight)),
                 tolerance = 1e-10, info = directed)
    # The tie matrix sums the parallel ties; it is symmetric when undirected.
    expect_equal(sum(b$tie), sum(b$edge$betweenness * ifelse(directed | el$from == el$to, 1, 2)))
    expect_equal(isSymmetric(b$tie), !directed)
  }
})

test_that("ordered pairs, inverse distances and small networks", {
  # The path 1 - 2 - 3 of unit ties.
  path <- undirected(3, list(c(1, 2, 1), c(2, 3, 1)))
  b <- geodesic_betweenness(path, tie_matrix = TRUE)
  expect_equal(b$node, c(0, 1, 0))
  expect_equal(b$edge$betweenness, c(2, 2))
  expect_equal(b$tie, matrix(c(0, 2, 0, 2, 0, 2, 0, 2, 0), 3))
  # Without asking, no n x n matrix comes back.
  expect_named(geodesic_betweenness(path), c("node", "edge"))
  expect_equal(geodesic_betweenness(path, normalized = TRUE)$edge$betweenness, c(2, 2) / 3)
  # Ordered pairs: the earlier values, each direction its own row.
  o <- geodesic_betweenness(path, pairs = "ordered")
  expect_equal(o$node, c(0, 2, 0))
  expect_equal(o$edge$betweenness, rep(2 / 6, 4))
  # Pair (1, 3) is 2 long and weighs 1/2: node 2 carries 1/2, each tie 1 + 1/2.
  inv <- geodesic_betweenness(path, weighting = "inverse distance")
  expect_equal(inv$node, c(0, 1 / 2, 0))
  expect_equal(inv$edge$betweenness, c(3 / 2, 3 / 2))
  # Directed: the pairs (1, 3) only.
  one_way <- data.frame(from = 1:2, to = 2:3)
  expect_equal(geodesic_betweenness(one_way, directed = TRUE)$node, c(0, 1, 0))
  expect_equal(geodesic_betweenness(one_way, directed = TRUE)$edge$betweenness, c(2, 2))
  # A directed graph whose ties all run both ways still counts ordered pairs,
  # one row per edge, as igraph does.
  if (requireNamespace("igraph", quietly = TRUE)) {
    g <- igraph::graph_from_adjacency_matrix(path, mode = "directed")
    expect_equal(geodesic_betweenness(g)$node, igraph::betweenness(g))
    expect_equal(geodesic_betweenness(g)$edge$betweenness, igraph::edge_betweenness(g))
  }
  # Fewer than 3 nodes: no pair of other nodes, so normalised node values are NaN.
  two <- geodesic_betweenness(data.frame(from = 1, to = 2), normalized = TRUE)
  expect_equal(two$node, c(NaN, NaN))
  expect_equal(two$edge$betweenness, 1)
  empty <- geodesic_betweenness(matrix(0, 0, 0))
  expect_equal(list(length(empty$node), nrow(empty$edge)), list(0L, 0L))
})

test_that("lengths, from and to are checked", {
  el <- data.frame(from = c("a", "b"), to = c("b", "c"))
  expect_equal(shortest_distances(el, from = "c", to = c("a", "b"), lengths = c(2, 3)),
               matrix(c(5, 3), 1, dimnames = list("c", c("a", "b"))))
  expect_equal(shortest_distances(el, to = 3), shortest_distances(el)[, 3, drop = FALSE])
  bad <- list(list(quote(shortest_distances(el, to = "d")), "node 'd' in to does not exist"),
              list(quote(shortest_distances(el, lengths = c(1, -1))), "lengths must not be negative: edge 2"),
              list(quote(geodesic_betweenness(el, lengths = c(1, NA))), "lengths contain NA \\(edge 2\\)"),
              list(quote(geodesic_betweenness(el, lengths = 1:2, weights = 1:2)), "weights .* or lengths, not both"),
              list(quote(geodesic_betweenness(el, lengths = "long")), "lengths must be numeric"),
              list(quote(geodesic_betweenness(el, normalized = NA)), "normalized must be TRUE or FALSE"),
              list(quote(geodesic_betweenness(el, pairs = "ordered", normalized = TRUE)),
                   "normalized = TRUE applies to pairs = \"direction\""),
              list(quote(geodesic_betweenness(el, pairs = "some")), "should be one of"))
  for (case in bad) expect_error(eval(case[[1]]), case[[2]], info = deparse(case[[1]]))
})
