# clustering_coefficients() against igraph's transitivity(), local and
# Barrat's, and its reading of loops, parallel ties and directed ties.

test_that("local and Barrat coefficients are igraph's", {
  skip_if_not_installed("igraph")
  isolates <- random_connected(12, 10, 3)
  isolates <- rbind(cbind(isolates, 0, 0), 0, 0)  # two nodes without ties
  one_way <- random_directed(15, 6)
  one_way[lower.tri(one_way) & t(one_way) != 0] <- 0  # no pair tied both ways
  cases <- list(karate = zachary(), random = random_connected(30, 60, 8), isolates = isolates,
                directed = one_way)
  if (file.exists(python3)) cases$les_miserables <- networkx_graph("lesmis")
  for (name in names(cases)) {
    w <- cases[[name]]
    mode <- if (isSymmetric(w)) "undirected" else "directed"
    g <- igraph::graph_from_adjacency_matrix(w, mode = mode, weighted = TRUE)
    at <- which((if (mode == "undirected") upper.tri(w) else TRUE) & w != 0, arr.ind = TRUE)
    el <- data.frame(from = at[, 1], to = at[, 2], weight = w[at])
    for (type in c("local", "barrat")) {
      ref <- igraph::transitivity(g, type = type, isolates = "NaN")
      for (form in list(w, g, el)) {
        got <- if (!is.data.frame(form)) clustering_coefficients(form, type)
          else clustering_coefficients(form, type, directed = mode == "directed", vertices = nrow(w))
        expect_equal(unname(got), ref, tolerance = 1e-12, info = paste(name, type))
      }
    }
    ref <- igraph::transitivity(g, type = "global")
    for (form in list(w, g, el)) {
      got <- if (!is.data.frame(form)) clustering_coefficients(form, "global")
        else clustering_coefficients(form, "global", directed = mode == "directed",
                                     vertices = nrow(w))
      expect_equal(got, ref, tolerance = 1e-14, info = paste(name, "global"))
    }
  }
})

test_that("the global coefficient counts each pair of nodes once, loops left out", {
  # A triangle 1-2-3 with a tail 3-4, tie 1-2 listed twice and a loop at 4:
  # 3 triangles' corners over 1 + 1 + 3 + 0 connected triples.
  el <- data.frame(from = c(1, 2, 3, 3, 2, 4), to = c(2, 3, 1, 4, 1, 4))
  expect_equal(clustering_coefficients(el, "global"), 3 / 5)
  g <- igraph::graph_from_data_frame(el, directed = FALSE)
  expect_equal(clustering_coefficients(el, "global"), igraph::transitivity(igraph::simplify(g), "global"))
  # No connected triple: NaN, as igraph gives.
  expect_identical(clustering_coefficients(data.frame(from = 1, to = 2), "global"), NaN)
  expect_identical(clustering_coefficients(matrix(0, 0, 0), "global"), NaN)
})

test_that("loops and parallel ties are left out of the local coefficient", {
  # A triangle 1-2-3 with a tail 3-4, the tie 1-2 twice, a loop at 1.
  el <- data.frame(from = c(1, 1, 2, 3, 3, 1), to = c(2, 2, 3, 1, 4, 1),
                   weight = c(1, 2, 3, 4, 5, 6))
  expect_equal(clustering_coefficients(el), c(1, 1, 1 / 3, NaN))
  if (requireNamespace("igraph", quietly = TRUE))
    expect_equal(clustering_coefficients(el),
                 igraph::transitivity(igraph::graph_from_data_frame(el, directed = FALSE), "local"))
  # Ties both ways count once; a tie of strength 0 is none.
  both <- data.frame(from = c(1, 2, 2, 3), to = c(2, 1, 3, 1), weight = c(1, 1, 1, 1))
  expect_equal(clustering_coefficients(both, directed = TRUE), c(1, 1, 1))
  both$weight[4] <- 0
  expect_equal(clustering_coefficients(both, directed = TRUE), c(NaN, 0, NaN))
  # Barrat's weights: node 3 (ties 3, 4, 5) has one triangle of mean weight 3.5.
  simple <- el[c(1, 3, 4, 5), ]
  expect_equal(clustering_coefficients(simple, "barrat"), c(1, 1, 2 * 3.5 / (12 * 2), NaN))
  expect_named(clustering_coefficients(data.frame(from = c("a", "b"), to = c("b", "c"))),
               c("a", "b", "c"))
})

test_that("Barrat's coefficient refuses more than one tie per pair", {
  el <- data.frame(from = c(1, 1, 2, 3), to = c(2, 2, 3, 1))
  expect_error(clustering_coefficients(el, "barrat"), "one tie per pair of nodes")
  expect_error(clustering_coefficients(data.frame(from = c(1, 2, 2, 3), to = c(2, 1, 3, 1)),
                                       "barrat", directed = TRUE), "one tie per pair")
  expect_error(clustering_coefficients(el, "triangles"), "should be one of")
  expect_identical(clustering_coefficients(matrix(0, 0, 0)), numeric(0))
})

test_that("a larger random network gives igraph's values on 1, 2 and 7 threads", {
  skip_if_not_installed("igraph")
  old <- get_tarnwick_threads()
  on.exit(set_tarnwick_threads(old))
  # About ten neighbours a node: several chunks of nodes. Loops and pairs
  # listed again (either way) for the local coefficient; Barrat's on the
  # simple network.
  set.seed(11)
  n <- 20000
  el <- data.frame(from = sample.int(n, 5 * n, TRUE), to = sample.int(n, 5 * n, TRUE))
  el$weight <- runif(nrow(el), 0.5, 2)
  g <- igraph::graph_from_data_frame(el, directed = FALSE,
                                     vertices = data.frame(name = seq_len(n)))
  simple <- el[el$from != el$to & !duplicated(cbind(pmin(el$from, el$to), pmax(el$from, el$to))), ]
  gs <- igraph::graph_from_data_frame(simple, directed = FALSE,
                                      vertices = data.frame(name = seq_len(n)))
  ref <- list(local = igraph::transitivity(igraph::simplify(g), "local"),
              barrat = igraph::transitivity(gs, "barrat"))
  for (threads in c(1, 2, 7)) {
    set_tarnwick_threads(threads)
    got <- list(local = clustering_coefficients(el, vertices = n),
                barrat = clustering_coefficients(simple, "barrat", vertices = n))
    for (type in names(ref))
      expect_equal(unname(got[[type]]), ref[[type]], tolerance = 1e-12,
                   info = paste(type, threads, "threads"))
    if (threads == 1) first <- got else expect_identical(got, first, info = paste(threads, "threads"))
  }
})
