# The R functions of the electrical family: every input form gives the entry
# points' results, 1-based and named; bad input gets a message a user reads.

friends5 <- function() {
  people <- c("Ana", "Ben", "Cleo", "Dan", "Eve")
  w <- matrix(0, 5, 5, dimnames = list(people, people))
  ties <- list(c(1, 2, 2), c(1, 3, 1), c(2, 3, 1), c(3, 4, 1), c(2, 4, 0.5), c(4, 5, 2))
  for (t in ties) w[t[1], t[2]] <- w[t[2], t[1]] <- t[3]
  w
}

test_that("voltages() agrees with the entry point on every form of the network", {
  w <- friends5()
  s <- matrix(1, 5, 5); s[3, 4] <- s[4, 3] <- -1
  direct <- solve_sym(w, s, 0, 4)
  edges <- which(upper.tri(w) & w > 0, arr.ind = TRUE)
  el_num <- data.frame(from = edges[, 1], to = edges[, 2], weight = w[edges])
  el_num <- rbind(el_num, data.frame(from = el_num$to, to = el_num$from, weight = el_num$weight))
  el_names <- data.frame(from = rownames(w)[el_num$from], to = rownames(w)[el_num$to],
                         weight = el_num$weight)
  edge_sign <- ifelse((el_num$from == 3 & el_num$to == 4) | (el_num$from == 4 & el_num$to == 3), -1, 1)
  forms <- list(
    matrix = voltages(w, "Ana", "Eve", signs = s),
    numbers = voltages(w, 1, 5, signs = s),
    edge_numbers = voltages(el_num, 1, 5, signs = edge_sign, directed = TRUE),
    edge_names = voltages(el_names, "Ana", "Eve", signs = edge_sign, directed = TRUE))
  if (requireNamespace("Matrix", quietly = TRUE))
    forms$sparse <- voltages(Matrix::Matrix(w, sparse = TRUE), "Ana", "Eve", signs = s)
  if (requireNamespace("igraph", quietly = TRUE)) {
    g <- igraph::graph_from_adjacency_matrix(w, mode = "undirected", weighted = TRUE)
    igraph::E(g)$sign <- ifelse(apply(igraph::ends(g, igraph::E(g)), 1,
                                      function(e) all(sort(e) == c("Cleo", "Dan"))), -1, 1)
    forms$igraph <- voltages(g, "Ana", "Eve")
  }
  for (name in names(forms)) {
    r <- forms[[name]]
    expect_equal(unname(r$voltage), direct$volts, info = name)
    expect_equal(unname(r$current), direct$totals, info = name)
    expect_equal(r$resistance, direct$resistance, info = name)
    expect_equal(r$fidelity, direct$fidelity, info = name)
  }
  expect_named(forms$matrix$voltage, rownames(w))
  expect_named(forms$edge_names$voltage, rownames(w))
  expect_null(names(voltages(unname(w), 1, 5)$voltage))
})

test_that("signed_currents() returns named friend and enemy matrices", {
  w <- friends5()
  s <- matrix(1, 5, 5); s[3, 4] <- s[4, 3] <- -1
  v <- solve_sym(w, s, 0, 4)$volts
  r <- signed_currents(w, v, signs = s)
  expect_equal(dimnames(r$friend), dimnames(w))
  expect_equal(r$fidelity, solve_sym(w, s, 0, 4)$fidelity)
  expect_equal(r$total, 1 / solve_sym(w, s, 0, 4)$resistance)
})

test_that("bad networks and nodes are refused with a message that says why", {
  w <- friends5()
  cases <- list(
    list(quote(voltages("a", 1, 2)), "network must be a numeric sociomatrix"),
    list(quote(voltages(w[, 1:4], 1, 2)), "edge list|must be square"),
    list(quote(voltages(matrix(0, 2, 2), 1, 3)), "node 3 in sink does not exist: nodes are numbered 1 to 2"),
    list(quote(voltages(replace(w, 7, NA), 1, 2)), "contains NA at row 2, column 2"),
    list(quote(voltages(w, "Zed", "Ana")), "node 'Zed' in source does not exist"),
    list(quote(voltages(w, 1, 9)), "node 9 in sink does not exist: nodes are numbered 1 to 5"),
    list(quote(voltages(w, 2, "Ben")), "source and sink are the same node \\(Ben\\)"),
    list(quote(voltages(w, 1.5, 2)), "whole node numbers"),
    list(quote(voltages(w, c(1, 2), 3)), "must each be one node"),
    list(quote(voltages(w, 1, 2, signs = matrix(1, 4, 4))), "signs must be a 5 x 5 matrix"),
    list(quote(voltages(data.frame(a = 1:3, b = c(2, 3, 1)), 1, 2, weights = 1:2)),
         "weights must have one value per edge \\(3\\), not 2"),
    list(quote(signed_currents(w, 1:3)), "volts must be numeric with one value per node \\(5\\), not 3"),
    list(quote(effective_resistance(w, pairs = rbind(c(1, 2), c(3, 3)))),
         "source and sink are the same node \\(Cleo\\) in pair 2"),
    list(quote(effective_resistance(w, pairs = 1:3)), "two-column matrix"),
    list(quote(effective_resistance(w, chunk_size = 0)), "chunk_size must be a positive"),
    list(quote(effective_resistance(w, cl = 1)), "cl must be a cluster from parallel::makeCluster"),
    list(quote(voltages(unname(w), "Ana", 2)),
         "source: nodes are given by name, but the network's nodes have no names"),
    list(quote(voltages(`colnames<-`(w, letters[1:5]), 1, 2)), "has different row and column names"),
    list(quote(voltages(w, TRUE, 2)), "source must be node numbers or node names"),
    list(quote(voltages(matrix("x", 5, 5), 1, 2)), "the sociomatrix must be numeric, not character"),
    list(quote(voltages(data.frame(a = c(TRUE, FALSE), b = c(1, 2)), 1, 2)),
         "the edge list's first two columns must be node numbers or node names"),
    list(quote(recourse_betweenness(data.frame(1:2, 2:3), source = 1:2, target = 3)),
         "source must be one node"))
  for (case in cases) expect_error(eval(case[[1]]), case[[2]], info = deparse(case[[1]]))
})
