# The internal network object: what each input form reads into, and the
# converters the routines take their pieces from.

read_network <- tarnwick:::read_network
as_sociomatrix <- tarnwick:::as_sociomatrix
as_edges <- tarnwick:::as_edges
as_sign_matrix <- tarnwick:::as_sign_matrix

# Four nodes a-d: a -> b (2), b -> c (0.5), c -> a (1), d alone; c -> a hostile.
small_socio <- function() {
  w <- matrix(0, 4, 4, dimnames = list(letters[1:4], letters[1:4]))
  w["a", "b"] <- 2; w["b", "c"] <- 0.5; w["c", "a"] <- 1
  w
}

test_that("every input form of one directed network reads to the same nodes and matrices", {
  w <- small_socio()
  s <- matrix(1, 4, 4); s[3, 1] <- -1
  el <- data.frame(from = c("a", "b", "c", "d"), to = c("b", "c", "a", "d"),
                   weight = c(2, 0.5, 1, 0))
  forms <- list(sociomatrix = list(w, NULL, s),
                edge_names = list(el, NULL, c(1, 1, -1, 1)),
                edge_numbers = list(cbind(c(1, 2, 3, 4), c(2, 3, 1, 4)), c(2, 0.5, 1, 0),
                                    c(1, 1, -1, 1)))
  if (requireNamespace("Matrix", quietly = TRUE))
    forms$sparse <- list(Matrix::Matrix(w, sparse = TRUE), NULL, s)
  if (requireNamespace("igraph", quietly = TRUE))
    forms$igraph <- list(igraph::graph_from_data_frame(el), NULL, c(1, 1, -1, 1))
  for (form in names(forms)) {
    f <- forms[[form]]
    net <- read_network(f[[1]], weights = f[[2]], signs = f[[3]], directed = TRUE)
    expect_s3_class(net, "tarnwick_network")
    expect_identical(net$n, 4L, info = form)
    expect_identical(as_sociomatrix(net), unname(w), info = form)
    expect_identical(as_sign_matrix(net), s, info = form)
    expect_identical(net$form, if (form == "sociomatrix") "sociomatrix" else "edges", info = form)
    if (form != "edge_numbers") expect_identical(net$names, letters[1:4], info = form)
  }
})

test_that("a sociomatrix comes back from its ties exactly, odd entries included", {
  x <- matrix(c(0, -0, 5e-324, Inf, 2, 0, 3, 0, 1e-300), 3)
  net <- read_network(x)
  back <- as_sociomatrix(net)
  expect_identical(back, x)
  expect_identical(1 / back[2, 1], -Inf)   # -0 stays -0
  expect_identical(as_sociomatrix(read_network(diag(4) == 1)), diag(4))
  # As ties: non-zero entries column by column; for shortest paths only the
  # positive ones.
  expect_identical(as_edges(net)[c("from", "to", "weight")],
                   data.frame(from = c(3L, 1L, 2L, 1L, 3L), to = c(1L, 2L, 2L, 3L, 3L),
                              weight = c(5e-324, Inf, 2, 3, 1e-300)))
  expect_identical(as_edges(net, keep = "positive")$weight, c(5e-324, Inf, 2, 3, 1e-300))
  # NaN is refused as NA is.
  x[3, 1] <- NaN
  expect_error(read_network(x), "the sociomatrix contains NA at row 3, column 1")
  expect_identical(nrow(as_edges(read_network(matrix(0, 0, 0)))), 0L)
})

test_that("an edge list keeps its edges as listed; an undirected graph lists both directions", {
  el <- data.frame(from = c(2, 1, 2, 3), to = c(1, 2, 1, 3), weight = c(0.5, 0, 4, 2))
  expect_identical(as_edges(read_network(el, directed = TRUE), keep = "positive"),
                   data.frame(from = c(2L, 1L, 2L, 3L), to = c(1L, 2L, 1L, 3L),
                              weight = c(0.5, 0, 4, 2), sign = rep(1, 4)))
  # Parallel ties add up in the matrix.
  expect_identical(as_sociomatrix(read_network(el, directed = TRUE))[2, 1], 4.5)
  skip_if_not_installed("igraph")
  g <- igraph::make_graph(c(1, 2, 2, 3, 3, 3), directed = FALSE)
  e <- as_edges(read_network(g, weights = c(1, 2, 5), signs = c(1, -1, 1)))
  expect_identical(paste(e$from, e$to, e$weight, e$sign),
                   c("1 2 1 1", "2 3 2 -1", "3 3 5 1", "2 1 1 1", "3 2 2 -1"))
})

test_that("a sign matrix given beside the network is checked where it is used", {
  expect_error(read_network(small_socio(), signs = matrix(1, 3, 3)),
               "signs must be a 4 x 4 matrix like the sociomatrix")
  bad <- matrix(1, 4, 4); bad[2, 3] <- NA
  expect_error(read_network(small_socio(), signs = bad), "signs contain NA at row 2, column 3")
  expect_error(read_network(small_socio(), signs = c(1, -1)), "4 x 4 matrix")
  # Only the entries at ties count; a sign there must be -1 or 1.
  odd <- matrix(NaN, 4, 4); odd[cbind(c(1, 2, 3), c(2, 3, 1))] <- c(1, -1, 1)
  expect_identical(as_sign_matrix(read_network(small_socio(), signs = odd))[2, 3], -1)
  odd[2, 3] <- NaN
  expect_error(read_network(small_socio(), signs = odd), "signs contain NA at row 2, column 3")
  odd[2, 3] <- 0
  expect_error(read_network(small_socio(), signs = odd),
               "signs must be -1 \\(hostile\\) or 1 \\(friendly\\): the tie at row 2, column 3 has 0")
})

test_that("the constructor refuses objects the converters could not trust", {
  ok <- list(n = 3, names = NULL, from = c(1L, 2L), to = c(2L, 3L), weight = c(1, 1),
             sign = 1, form = "edges")
  expect_s3_class(do.call(tarnwick:::new_network, ok), "tarnwick_network")
  cases <- list(
    "tie beyond the last node" = list(to = c(2L, 4L)),
    "tie to node 0" = list(from = c(0L, 2L)),
    "NA tail" = list(from = c(NA, 2L)),
    "names of the wrong length" = list(names = c("a", "b")),
    "integer weights" = list(weight = 1:2),
    "unknown form" = list(form = "igraph"),
    "negative node count" = list(n = -1, from = integer(0), to = integer(0), weight = double(0)))
  for (label in names(cases))
    expect_error(do.call(tarnwick:::new_network, utils::modifyList(ok, cases[[label]])),
                 info = label)
})
