# How columns, attributes, NaN and numeric ids are read: extra named
# columns change nothing in any form, weights and signs come by name or
# (unnamed columns only) by position, NaN is refused as NA is, and ids that
# are not positions are caught with a way to read them.

# Four people in a ring with a chord; Cy - Di hostile; two extra columns
# that are neither strengths nor signs.
ring <- data.frame(from = c("Al", "Bo", "Cy", "Di", "Al"), to = c("Bo", "Cy", "Di", "Al", "Cy"),
                   weight = c(1, 2, 1, 4, 0.5), sign = c(1, 1, -1, 1, 1),
                   year = c(1990, 2000, 2010, 1995, 2005), type = c("kin", "work", "kin", "work", "kin"))
ring_people <- c("Al", "Bo", "Cy", "Di")

# What a reading decides: distances (strengths), fidelity (signs), the node
# count and names. Al is node 1 and Di node 4 in every form.
reading_of <- function(network, ...) {
  v <- voltages(network, 1, 4, ...)
  list(distances = shortest_distances(network, ...), fidelity = v$fidelity,
       resistance = v$resistance)
}

test_that("extra named columns and attributes change nothing, in any form", {
  ref <- reading_of(ring[c("from", "to", "weight", "sign")], vertices = ring_people)
  expect_lt(ref$fidelity, 1)
  extras_first <- ring[c("from", "to", "year", "type", "weight", "sign")]
  forms <- list(
    frame_extras_last = list(ring, vertices = ring_people),
    frame_extras_at_3_and_4 = list(extras_first, vertices = ring_people),
    frame_factors = list(transform(extras_first, from = factor(from), to = factor(to)),
                         vertices = ring_people),
    constructor = list(tarnwick_network(extras_first, vertices = ring_people)),
    matrix_named = list(cbind(from = match(ring$from, ring_people),
                              to = match(ring$to, ring_people), year = ring$year,
                              weight = ring$weight, sign = ring$sign)))
  if (requireNamespace("igraph", quietly = TRUE)) {
    g <- igraph::graph_from_data_frame(extras_first, directed = FALSE, vertices = ring_people)
    forms$igraph <- list(g)
    forms$igraph_frame <- list(igraph::as_data_frame(g), vertices = ring_people)
  }
  if (requireNamespace("network", quietly = TRUE)) {
    nw <- network::network(cbind(match(ring$from, ring_people), match(ring$to, ring_people)),
                           directed = FALSE, matrix.type = "edgelist")
    network::network.vertex.names(nw) <- ring_people
    for (a in c("year", "type", "weight", "sign"))
      nw <- network::set.edge.attribute(nw, a, ring[[a]])
    forms$statnet <- list(nw)
  }
  for (form in names(forms)) {
    got <- do.call(reading_of, forms[[form]])
    if (form == "matrix_named") dimnames(got$distances) <- dimnames(ref$distances)
    expect_equal(got, ref, info = form)
  }
  # Without the sign column the same ties are all friendly.
  expect_equal(reading_of(ring[c("from", "to", "weight", "year")])$fidelity, 1)
})

test_that("the reported column misreadings read as named", {
  skip_if_not_installed("igraph")
  el <- data.frame(from = c("a", "b", "c", "a"), to = c("b", "c", "d", "d"),
                   year = c(1990, 2000, 2010, 1995))
  g <- igraph::graph_from_data_frame(el, directed = FALSE)
  expect_equal(shortest_distances(igraph::as_data_frame(g))["a", "c"], 2)
  expect_equal(shortest_distances(g)["a", "c"], 2)
  # A fourth column named type is no sign column.
  typed <- cbind(el, type = c("x", "y", "x", "y"))
  expect_equal(voltages(typed, "a", "c")$fidelity, 1)
  # weights = and signs = name a column or an edge attribute.
  igraph::E(g)$kind <- c(1, -1, 1, 1)
  by_name <- list(frame = list(el), graph = list(g))
  for (form in names(by_name)) {
    x <- by_name[[form]][[1]]
    d <- shortest_distances(x, weights = "year")
    expect_equal(d["a", "b"], 1 / 1990, info = form)
  }
  expect_lt(voltages(g, "a", "c", signs = "kind")$fidelity, 1)
  expect_equal(voltages(g, "a", "c", signs = "kind")$fidelity,
               voltages(g, "a", "c", signs = c(1, -1, 1, 1))$fidelity)
  refused <- list(
    list(quote(shortest_distances(el, weights = "strength")),
         "weights = \"strength\" names no column of the edge list \\(its columns: from, to, year\\)"),
    list(quote(shortest_distances(g, weights = "strength")),
         "weights = \"strength\": the graph has no edge attribute 'strength' \\(its edge attributes: year, kind\\)"),
    list(quote(voltages(typed, "a", "c", signs = "type")), "signs must be numeric"))
  for (case in refused) expect_error(eval(case[[1]]), case[[2]], info = deparse(case[[1]]))
})

test_that("unnamed columns are read by position, R's default names counting as none", {
  ends <- cbind(c(1, 2, 3), c(2, 3, 1))
  want <- shortest_distances(data.frame(from = ends[, 1], to = ends[, 2], weight = c(2, 4, 8),
                                        sign = c(1, -1, 1)))
  plain <- cbind(ends, c(2, 4, 8), c(1, -1, 1))
  for (x in list(plain, as.data.frame(plain), data.frame(plain),
                 cbind(from = ends[, 1], to = ends[, 2], c(2, 4, 8))))
    expect_equal(shortest_distances(x), want)
  expect_lt(voltages(as.data.frame(plain), 1, 2)$fidelity, 1)
  # A named third column is no weight column.
  named <- data.frame(a = ends[, 1], b = ends[, 2], strength = c(2, 4, 8))
  expect_equal(shortest_distances(named)[1, 3], 1)
  expect_equal(shortest_distances(named, weights = "strength"), want)
  expect_error(shortest_distances(as.data.frame(cbind(plain, 1))),
               "column 5 has no name: only the first four columns are read by position")
})

test_that("NaN is refused as NA is, with the same message, in every form and function", {
  w <- matrix(c(0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 1, 1, 0), 4)
  el <- data.frame(from = c(1, 1, 2, 2, 3), to = c(2, 3, 3, 4, 4), weight = 1)
  # Each form with one value made `bad`; the message must not tell NA from NaN.
  forms <- list(
    sociomatrix = function(bad) list(replace(w, cbind(c(2, 1), c(1, 2)), bad)),
    weight_column = function(bad) list(replace(el, "weight", list(c(1, bad, 1, 1, 1)))),
    weights_argument = function(bad) list(el[1:2], weights = c(1, 1, bad, 1, 1)),
    lengths_argument = function(bad) list(el[1:2], lengths = c(1, 1, bad, 1, 1)),
    sign_column = function(bad) list(cbind(el, sign = c(1, bad, 1, 1, 1))),
    sign_matrix = function(bad) list(w, signs = replace(matrix(1, 4, 4), cbind(2, 1), bad)))
  if (requireNamespace("Matrix", quietly = TRUE))
    forms$sparse <- function(bad) {
      s <- Matrix::Matrix(w, sparse = TRUE)
      s[2, 1] <- bad
      list(s)
    }
  if (requireNamespace("igraph", quietly = TRUE))
    forms$igraph_attribute <- function(bad) {
      g <- igraph::graph_from_data_frame(el, directed = FALSE)
      igraph::E(g)$weight <- c(bad, 1, 1, 1, 1)
      list(g)
    }
  if (requireNamespace("network", quietly = TRUE))
    forms$statnet_attribute <- function(bad) {
      nw <- network::network(as.matrix(el[1:2]), directed = FALSE, matrix.type = "edgelist")
      list(network::set.edge.attribute(nw, "weight", c(1, 1, 1, bad, 1)))
    }
  if (requireNamespace("sna", quietly = TRUE))
    forms$sna <- function(bad) {
      x <- sna::as.edgelist.sna(w)
      x[2, 3] <- bad
      list(x)
    }
  fails <- function(f, args) tryCatch({ do.call(f, args); NULL }, error = conditionMessage)
  for (form in names(forms)) {
    f <- if (startsWith(form, "sign")) function(...) voltages(..., source = 1, sink = 4)
      else shortest_distances
    na <- fails(f, forms[[form]](NA))
    expect_match(na, "contain", info = form)
    expect_identical(fails(f, forms[[form]](NaN)), na, info = form)
  }
  # Every function reads alike: the NaN tie is refused, never read directed.
  nan_tie <- forms$weight_column(NaN)[[1]]
  calls <- list(function() voltages(nan_tie, 1, 4), function() effective_resistance(nan_tie),
                function() kirchhoff_index(nan_tie), function() network_components(nan_tie),
                function() clustering_coefficients(nan_tie), function() clustering_ratios(nan_tie),
                function() geodesic_betweenness(nan_tie), function() project_network(nan_tie),
                function() tarnwick_network(nan_tie))
  for (f in calls) expect_error(f(), "the edge list's weights contain NA \\(edge 2\\)")
})

test_that("numeric ids that are not positions are caught, with both ways to read them", {
  ids <- data.frame(from = c(1001, 1002, 1003), to = c(1002, 1003, 1001))
  expect_warning(comp <- network_components(ids),
                 "run to 1003, so it has 1003 nodes, but only 3 of them have ties.*as.character\\(\\).*vertices = 1003")
  expect_equal(comp$no, 1001)
  expect_no_warning(network_components(ids, vertices = 1003))
  named <- data.frame(from = as.character(ids$from), to = as.character(ids$to))
  expect_equal(network_components(named)$membership, c(`1001` = 1, `1002` = 1, `1003` = 1))
  # networkx numbers nodes from 0.
  zero <- data.frame(from = c(0, 1, 2), to = c(1, 2, 0))
  expect_error(network_components(zero),
               "node 0 in the edge list's tails does not exist: node numbers start at 1 \\(row 1 of the from column\\).*networkx.*as.character\\(\\).*add 1")
  expect_error(network_components(data.frame(from = c(1, 2), to = c(2, -3))),
               "node -3 in the edge list's heads does not exist")
  expect_error(network_components(data.frame(from = c(1, 2.5), to = c(2, 3))),
               "names node 2.5 \\(row 2 of the from column\\)")
  # A few nodes without ties draw nothing: most nodes have one.
  expect_no_warning(network_components(data.frame(from = c(1, 2), to = c(2, 4))))
})

test_that("a square character matrix is an edge list; a self-loop's sign may be 0", {
  sq <- rbind(c("a", "b"), c("b", "c"))
  d <- shortest_distances(sq)
  expect_equal(dimnames(d), list(c("a", "b", "c"), c("a", "b", "c")))
  expect_equal(d["a", "c"], 2)
  expect_error(shortest_distances(rbind(c("a", "b", "1"), c("b", "c", "2"), c("c", "a", "1"))),
               "weights must be numeric")
  # Loops carry no current: their sign is not read, and 0 is accepted there.
  tri <- matrix(1, 3, 3)
  signs <- matrix(c(0, 1, -1, 1, 0, 1, -1, 1, 0), 3)
  no_loops <- tri
  diag(no_loops) <- 0
  expect_equal(voltages(tri, 1, 3, signs = signs), voltages(no_loops, 1, 3, signs = signs))
  el <- data.frame(from = c(1, 2, 3, 1), to = c(2, 3, 1, 1), sign = c(1, -1, 1, 0))
  expect_equal(voltages(el, 1, 3)$fidelity, voltages(el[1:3, ], 1, 3)$fidelity)
  signs[1, 2] <- 0
  expect_error(voltages(tri, 1, 3, signs = signs), "the tie at row 1, column 2 has 0")
})

test_that("the symmetry of a tie list decides the reading of every matrix form", {
  skip_if_not_installed("Matrix")
  set.seed(3)
  w <- matrix(0, 30, 30)
  w[sample.int(900, 120)] <- sample(1:3, 120, TRUE)
  diag(w) <- 0
  sym <- w + t(w)
  one_off <- sym
  one_off[which(sym > 0)[7]] <- 9
  for (x in list(sym, one_off, w))
    for (form in list(x, Matrix::Matrix(x, sparse = TRUE)))
      expect_identical(tarnwick:::read_network(form)$directed, !isSymmetric(x))
  # The Barrat check names a pair tied twice.
  el <- data.frame(from = c("a", "b", "c", "b"), to = c("b", "c", "a", "a"))
  expect_error(clustering_coefficients(el, "barrat"), "b and a are tied more than once")
})
