# R functions of components, clustering, symmetry and pairs.

test_that("network_components() matches igraph's weak components on every input form", {
  skip_if_not_installed("igraph")
  set.seed(7)
  n <- 40
  el <- data.frame(from = sample.int(n, 30, TRUE), to = sample.int(n, 30, TRUE))
  g <- igraph::graph_from_data_frame(el, directed = TRUE, vertices = data.frame(name = seq_len(n)))
  ref <- igraph::components(g, mode = "weak")
  w <- matrix(0, n, n); w[cbind(el$from, el$to)] <- 1
  forms <- list(edges = network_components(el), socio = network_components(w),
                igraph = network_components(g))
  if (requireNamespace("Matrix", quietly = TRUE))
    forms$sparse <- network_components(Matrix::Matrix(w, sparse = TRUE))
  for (name in names(forms)) {
    r <- forms[[name]]
    expect_equal(r$no, ref$no, info = name)
    # Same partition: the two labellings determine each other.
    m <- unname(r$membership)
    expect_equal(length(unique(paste(m, ref$membership))), ref$no, info = name)
    expect_equal(sort(r$csize), sort(ref$csize), info = name)
  }
  expect_named(forms$igraph$membership, as.character(seq_len(n)))
})

test_that("clustering_ratios() gives the matrix-product ratios, named by node", {
  set.seed(3)
  x <- matrix(runif(36) * (runif(36) < 0.5), 6, dimnames = list(letters[1:6], letters[1:6]))
  x[, 6] <- 0; x[6, ] <- 0  # node f has zero denominators
  ratio <- function(num, den) num / ifelse(den == 0, 1, den)
  x3 <- x %*% x %*% x
  cyc <- ratio(diag(x3), rowSums(x) * colSums(x))
  inc <- ratio(diag(t(x) %*% x %*% x), colSums(x)^2)
  r <- clustering_ratios(x)
  expect_equal(r$cycle_clustering, unname(cyc))
  expect_equal(r$in_clustering, unname(inc))
  expect_equal(rownames(r), letters[1:6])
  idx <- which(x != 0, arr.ind = TRUE)
  el <- data.frame(from = rownames(x)[idx[, 1]], to = rownames(x)[idx[, 2]], weight = x[idx])
  r2 <- clustering_ratios(el, directed = TRUE)
  expect_equal(r2[letters[1:5], "cycle_clustering"], unname(cyc[1:5]))
  expect_equal(r2[letters[1:5], "out_strength"], unname(rowSums(x)[1:5]))
})

test_that("clustering_ratios(type = \"global\") sums numerators and denominators over the nodes", {
  # Ties 1->2 (2), 2->3 (3), 3->1 (4), 1->3 (1); node 4 has none.
  # Cycle: every node closes 1->2->3->1 of weight 24, denominators
  # out-sum * in-sum = 3 * 4, 3 * 2, 4 * 4: 72 / 34. In: only node 3
  # closes 1->2->3 beside 1->3 (2 * 3 * 1), over in-sums squared 16 + 4 + 16.
  x <- matrix(0, 4, 4)
  x[1, 2] <- 2; x[2, 3] <- 3; x[3, 1] <- 4; x[1, 3] <- 1
  expected <- c(in_clustering = 6 / 36, cycle_clustering = 72 / 34)
  expect_equal(clustering_ratios(x, type = "global"), expected)
  # The same ties as an edge list, with an earlier duplicate of 1->2 that the
  # tie matrix drops (its weight still counts in the strengths).
  el <- data.frame(from = c(1, 1, 2, 3, 1), to = c(2, 2, 3, 1, 3), weight = c(100, 2, 3, 4, 1))
  expect_equal(clustering_ratios(el, type = "global", directed = TRUE), expected)
  expect_equal(clustering_ratios(el, directed = TRUE)$out_strength, c(103, 3, 4))
  # No two-step routes at all: both sums are 0, taken over 1.
  expect_equal(clustering_ratios(matrix(0, 3, 3), type = "global"),
               c(in_clustering = 0, cycle_clustering = 0))
  expect_error(clustering_ratios(x, type = "mean"), "should be one of")
})

test_that("with 0/1 weights the ratios are igraph's transitivity over d^2 in place of d (d - 1)", {
  skip_if_not_installed("igraph")
  set.seed(4)
  graphs <- list(karate = igraph::make_graph("Zachary"),
                 random = igraph::sample_gnp(80, 0.08))
  for (name in names(graphs)) {
    g <- graphs[[name]]
    d <- igraph::degree(g)
    # Our denominators count the pairs k = j too: d^2 where transitivity
    # counts d (d - 1); the numerators (twice the triangles) agree.
    global <- clustering_ratios(g, type = "global")
    expect_equal(unname(global["cycle_clustering"]),
                 igraph::transitivity(g, type = "global") * sum(d * (d - 1)) / sum(d^2),
                 info = name)
    expect_equal(unname(global["in_clustering"]), unname(global["cycle_clustering"]), info = name)
    local <- clustering_ratios(g)
    two <- d >= 2
    expect_equal(local$cycle_clustering[two] * d[two]^2,
                 unname(igraph::transitivity(g, type = "local")[two] * d[two] * (d[two] - 1)),
                 info = name)
  }
})

test_that("is_symmetric_edges() and node_pairs() answer in R's terms", {
  expect_true(is_symmetric_edges(cbind(c(1, 2, 3, 3), c(2, 1, 3, 3), c(2, 2, 5, 5))))
  expect_false(is_symmetric_edges(data.frame(from = 3, to = 3, weight = 5), vertices = 3))
  asym <- is_symmetric_edges(cbind(c(1, 2), c(2, 1), c(2, 3)))
  expect_false(asym)
  expect_equal(attr(asym, "unmatched"), 2L)
  expect_equal(unname(node_pairs(3)), rbind(c(1L, 2L), c(1L, 3L), c(2L, 3L)))
  expect_equal(nrow(node_pairs(1)), 0)
  expect_error(node_pairs(-1), "n must be one whole number")
  expect_error(node_pairs(1e6), "too many pairs")
  expect_error(network_components(data.frame(from = c(1, 0), to = c(2, 1))),
               "node 0 in the edge list's tails does not exist")
})
