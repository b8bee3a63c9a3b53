# One network, every input form, every function: the same results of the
# same shape. Then what each form must refuse, and the readings of
# self-loops, parallel ties and directed = .

people <- c("Ana", "Ben", "Cleo", "Dan", "Eve")

# Five people, undirected ties listed once; Cleo - Dan hostile.
friend_ties <- data.frame(from = c("Ana", "Ana", "Ben", "Cleo", "Ben", "Dan"),
                          to = c("Ben", "Cleo", "Cleo", "Dan", "Dan", "Eve"),
                          weight = c(2, 1, 1, 1, 0.5, 2), sign = c(1, 1, 1, -1, 1, 1))

# The dense matrices of an edge list of names: ties and signs, both ways
# unless `one_way`.
dense_of <- function(el, one_way = FALSE) {
  n <- length(people)
  w <- matrix(0, n, n, dimnames = list(people, people))
  s <- matrix(1, n, n, dimnames = list(people, people))
  ij <- cbind(match(el$from, people), match(el$to, people))
  if (!one_way) ij <- rbind(ij, ij[, 2:1])
  w[ij] <- c(el$weight, if (!one_way) el$weight)
  s[ij] <- c(el$sign, if (!one_way) el$sign)
  list(w = w, s = s)
}

# Every function on one network given as `args` (network, signs and the
# reading arguments), results in a form that compares across input forms:
# per-edge tables sorted by their ends.
every_result <- function(args) {
  call <- function(f, ..., signed = FALSE) {
    a <- if (signed) args else args[names(args) != "signs"]
    do.call(f, c(a, list(...)))
  }
  by_ends <- function(d) { d <- d[order(d$from, d$to, d$weight), ]; rownames(d) <- NULL; d }
  v <- call(voltages, "Ana", "Eve", signed = TRUE)
  g <- call(geodesic_betweenness, tie_matrix = TRUE)
  list(voltages = unclass(v),
       resistance = unclass(call(effective_resistance, progress = FALSE, signed = TRUE,
                                 currents = "matrix")),
       currents = call(signed_currents, v$voltage, signed = TRUE),
       distances = call(shortest_distances),
       betweenness = list(node = g$node, tie = g$tie, edge = by_ends(g$edge)),
       recourse = by_ends(call(recourse_betweenness, penalty = 1)),
       components = call(network_components),
       clustering = call(clustering_ratios),
       layout = call(project_network, start = matrix(seq(0.1, 1, length.out = 10), 5)))
}

expect_same_everywhere <- function(forms) {
  ref <- every_result(forms[[1]])
  for (form in names(forms)[-1]) {
    r <- every_result(forms[[form]])
    for (f in names(ref)) expect_equal(r[[f]], ref[[f]], info = paste(form, f))
  }
  ref
}

test_that("an undirected network gives the same results in every input form", {
  d <- dense_of(friend_ties)
  el <- friend_ties
  at_ties <- d$s * (d$w != 0)
  forms <- list(
    sociomatrix = list(network = d$w, signs = d$s),
    edge_frame = list(network = el),
    edge_frame_vertices = list(network = el[6:1, ], vertices = people),
    edge_matrix = list(network = as.matrix(el[1:2]), weights = el$weight, signs = el$sign),
    constructor = list(network = tarnwick_network(el)),
    signs_at_ties_only = list(network = d$w, signs = at_ties),
    directed_false = list(network = d$w, signs = d$s, directed = FALSE))
  if (requireNamespace("Matrix", quietly = TRUE))
    forms$sparse <- list(network = Matrix::Matrix(d$w, sparse = TRUE),
                         signs = Matrix::Matrix(at_ties, sparse = TRUE))
  if (requireNamespace("igraph", quietly = TRUE)) {
    g <- igraph::graph_from_data_frame(el, directed = FALSE, vertices = people)
    forms$igraph <- list(network = g)
    forms$igraph_frame <- list(network = igraph::as_data_frame(g), vertices = people)
  }
  if (requireNamespace("sna", quietly = TRUE))
    forms$sna <- list(network = sna::as.edgelist.sna(d$w), signs = d$s)
  ref <- expect_same_everywhere(forms)
  expect_equal(ref$resistance$method, "general")
  expect_named(ref$voltages$voltage, people)
  expect_equal(dimnames(ref$distances), list(people, people))
  expect_equal(rownames(ref$clustering), people)
  expect_true(ref$voltages$fidelity < 1)
})

test_that("a directed network gives the same results in every input form", {
  el <- data.frame(from = c("Ana", "Ben", "Cleo", "Dan", "Eve", "Ben", "Cleo"),
                   to = c("Ben", "Cleo", "Dan", "Eve", "Ana", "Ana", "Ana"),
                   weight = c(1, 2, 1, 3, 1, 0.5, 1), sign = c(1, 1, -1, 1, 1, 1, 1))
  d <- dense_of(el, one_way = TRUE)
  forms <- list(sociomatrix = list(network = d$w, signs = d$s),
                edge_frame = list(network = el, directed = TRUE),
                constructor = list(network = tarnwick_network(el, directed = TRUE)))
  if (requireNamespace("Matrix", quietly = TRUE))
    forms$sparse <- list(network = Matrix::Matrix(d$w, sparse = TRUE), signs = d$s)
  if (requireNamespace("igraph", quietly = TRUE))
    forms$igraph <- list(network = igraph::graph_from_data_frame(el, vertices = people))
  if (requireNamespace("sna", quietly = TRUE))
    forms$sna <- list(network = sna::as.edgelist.sna(d$w), signs = d$s)
  ref <- expect_same_everywhere(forms)
  # Read one way: Eve reaches Ana in one step, Ana needs four to Eve.
  expect_equal(ref$distances["Eve", "Ana"], 1)
  expect_equal(ref$distances["Ana", "Eve"], 1 + 0.5 + 1 + 1 / 3)
  expect_equal(nrow(ref$resistance$pairs), 20)
})

test_that("edge lists are read two-way unless directed = TRUE", {
  el <- data.frame(from = c(1, 2), to = c(2, 3))
  expect_equal(shortest_distances(el)[3, 1], 2)
  expect_equal(shortest_distances(el, directed = TRUE)[3, 1], Inf)
  expect_equal(shortest_distances(el, directed = FALSE), shortest_distances(el))
  # A tie listed both ways is two parallel ties when read two-way, and says so.
  both <- rbind(el, data.frame(from = c(2, 3), to = c(1, 2)))
  expect_warning(r <- effective_resistance(both, progress = FALSE), "probably listed both ways")
  expect_equal(r$pairs$resistance, c(0.5, 1, 0.5))
  expect_no_warning(r1 <- effective_resistance(both, directed = TRUE, progress = FALSE))
  expect_equal(r1$pairs$resistance, c(1, 2, 1))
  # directed = TRUE leaves a sociomatrix as it is; FALSE makes each tie
  # two-way, a pair tied both ways then holding two parallel ties.
  w <- matrix(0, 3, 3); w[1, 2] <- 1; w[2, 1] <- 3; w[2, 3] <- 1
  expect_equal(shortest_distances(w, directed = TRUE), shortest_distances(w))
  expect_equal(shortest_distances(w, directed = FALSE)[3, 1], 1 + 1 / 3)
  expect_equal(voltages(w, 1, 3, directed = FALSE)$resistance, 1 / 4 + 1)
  expect_equal(clustering_ratios(w, directed = FALSE)$out_strength, c(4, 5, 1))
  expect_error(shortest_distances(el, directed = NA), "directed must be NULL, TRUE or FALSE")
})

test_that("vertices carry nodes without ties and the node order", {
  el <- data.frame(from = c("b", "c"), to = c("c", "a"))
  comp <- network_components(el, vertices = c("a", "b", "c", "d"))
  expect_equal(comp$membership, c(a = 1, b = 1, c = 1, d = 2))
  expect_equal(network_components(el)$membership, c(b = 1, c = 1, a = 1))
  expect_equal(dim(shortest_distances(data.frame(from = 1, to = 2), vertices = 4)), c(4, 4))
  expect_equal(rownames(clustering_ratios(el, vertices = data.frame(name = c("c", "b", "a")))),
               c("c", "b", "a"))
  expect_error(network_components(el, vertices = c("a", "b")),
               "node 'c' in the edge list's tails does not exist")
  expect_error(network_components(el, vertices = c("a", "b", "c", "a")), "vertices: node 'a' appears twice")
  expect_error(network_components(el, vertices = c("a", NA, "c")), "node name NA \\(position 2\\)")
  expect_error(network_components(matrix(0, 3, 3), vertices = 1:3), "vertices = applies to edge lists")
})

test_that("a self-loop carries no current and never shortens a path", {
  tri <- matrix(1, 3, 3); diag(tri) <- 0
  loop <- tri; loop[1, 1] <- 5
  el_loop <- data.frame(from = c(1, 1, 2, 1), to = c(2, 3, 3, 1), weight = c(1, 1, 1, 5))
  for (net in list(loop, el_loop)) {
    expect_equal(voltages(net, 1, 3)$resistance, 2 / 3)
    expect_equal(effective_resistance(net, progress = FALSE)$pairs$resistance, rep(2 / 3, 3))
    expect_equal(voltages(net, 1, 3)$voltage, voltages(tri, 1, 3)$voltage)
    expect_equal(signed_currents(net, c(1, 0.5, 0)), signed_currents(tri, c(1, 0.5, 0)))
    expect_equal(shortest_distances(net), shortest_distances(tri))
    expect_equal(geodesic_betweenness(net)$node, geodesic_betweenness(tri)$node)
  }
  # Strengths count the loop once each way.
  expect_equal(clustering_ratios(el_loop)$out_strength, c(7, 2, 2))
  expect_equal(clustering_ratios(loop)$out_strength, c(7, 2, 2))
})

test_that("parallel ties add their conductances and are each their own edge on paths", {
  par <- data.frame(from = c("a", "a", "b"), to = c("b", "b", "c"), weight = c(1, 2, 1))
  one <- data.frame(from = c("a", "b"), to = c("b", "c"), weight = c(3, 1))
  expect_equal(voltages(par, "a", "c")$resistance, 1 / 3 + 1)
  expect_equal(effective_resistance(par, progress = FALSE)$pairs,
               effective_resistance(one, progress = FALSE)$pairs)
  # The stronger of the two ties is the shorter path.
  expect_equal(shortest_distances(par)["a", "c"], 1 / 2 + 1)
  g <- geodesic_betweenness(par, tie_matrix = TRUE)
  # One row per tie as listed; over ordered pairs, one per direction.
  expect_equal(nrow(g$edge), 3)
  expect_equal(nrow(geodesic_betweenness(par, pairs = "ordered")$edge), 6)
  expect_equal(g$edge$betweenness[g$edge$weight == 1 & g$edge$from == "a"], 0)
  expect_equal(g$tie["a", "b"], sum(g$edge$betweenness[g$edge$from == "a"]))
  expect_equal(nrow(recourse_betweenness(par)), 3)
  s <- clustering_ratios(par)
  expect_equal(s$out_strength, c(3, 4, 1))
  expect_equal(s$in_strength, s$out_strength)
  # One pair, one sign: parallel ties of opposite signs cannot share an entry.
  expect_error(voltages(par, "a", "c", signs = c(1, -1, 1)), "parallel with opposite signs")
})

test_that("the reported misreadings stay fixed", {
  # A square numeric matrix is a sociomatrix; a square edge list goes as a
  # data frame, with columns from and to, or through the constructor.
  sq <- rbind(c(1, 2, 1), c(2, 3, 1), c(3, 4, 2))
  expect_equal(dim(shortest_distances(sq)), c(3, 3))
  path4 <- shortest_distances(data.frame(sq))
  expect_equal(path4[1, ], c(0, 1, 2, 2.5))
  expect_equal(shortest_distances(tarnwick_network(sq)), path4)
  named_sq <- cbind(from = 1:3, to = 2:4, weight = 1)
  expect_equal(dim(shortest_distances(named_sq)), c(4, 4))
  expect_null(rownames(shortest_distances(named_sq)))
  # A logical adjacency matrix is 0/1 ties.
  lg <- matrix(c(FALSE, TRUE, TRUE, TRUE, FALSE, FALSE, TRUE, FALSE, FALSE), 3)
  expect_equal(voltages(lg, 2, 3)$resistance, 2)
  # An igraph data frame: from, to, weight and sign by name, extra columns
  # left alone.
  ig <- data.frame(from = c("x", "y", "z"), to = c("y", "z", "x"), weight = c(1, 1, 1),
                   sign = c(1, -1, 1), color = "red")
  expect_equal(voltages(ig, "x", "y")$fidelity,
               voltages(ig[c("from", "to", "weight", "sign")], "x", "y")$fidelity)
  expect_lt(voltages(ig, "x", "y")$fidelity, 1)
  refused <- list(
    list(quote(shortest_distances(data.frame(from = c("a", "b"), to = c(1, 2)))),
         "mixes node names and node numbers: its from column holds names, its to column numbers"),
    list(quote(shortest_distances(data.frame(from = c(1, 2), to = c(2, Inf)))),
         "the edge list names node Inf"),
    list(quote(shortest_distances(data.frame(from = c("a", NA), to = c("b", "c")))),
         "from column contains the node name NA \\(row 2\\)"),
    list(quote(shortest_distances(matrix(0, 2, 2, dimnames = list(c("a", "a"), c("a", "a"))))),
         "the sociomatrix's dimnames: node 'a' appears twice"),
    list(quote(voltages(friend_ties, "Ana", "Eve", weights = c(1, NA, 1, 1, 1, 1))),
         "weights contain NA \\(edge 2\\)"),
    list(quote(voltages(friend_ties, "Ana", "Eve", signs = c(1, 1, 0, 1, 1, 1))),
         "signs must be -1 \\(hostile\\) or 1 \\(friendly\\): the tie at edge 3 has 0"),
    list(quote(voltages(friend_ties, "Ana", "Eve", signs = c(1, 1, NaN, 1, 1, 1))),
         "signs contain NA at edge 3"),
    list(quote(effective_resistance(data.frame(from = 1:3, to = c(2, 3, 1), weight = c(1, -1, 1)))),
         "weights must not be negative: edge 2 has weight -1; give a hostile tie a positive weight and the sign -1"),
    list(quote(shortest_distances(matrix(c(0, -1, 1, 0), 2))),
         "the sociomatrix must not have negative entries: row 2, column 1 holds -1.*signs ="),
    list(quote(voltages(dense_of(friend_ties)$w, 1, 2, weights = rep(1, 12))),
         "weights = applies to edge lists and graphs"),
    list(quote(tarnwick_network(list(1, 2))), "edges must be a data frame or a matrix"))
  for (case in refused) expect_error(eval(case[[1]]), case[[2]], info = deparse(case[[1]]))
  skip_if_not_installed("Matrix")
  # Two components; the stored zeros between them are no ties.
  explicit <- Matrix::sparseMatrix(i = c(1, 2, 3, 4, 1, 3), j = c(2, 1, 4, 3, 3, 1),
                                   x = c(1, 1, 1, 1, 0, 0), dims = c(4, 4))
  expect_equal(length(explicit@x), 6)
  expect_equal(network_components(explicit)$no, 2)
  negative <- explicit; negative[1, 3] <- -1
  expect_error(network_components(negative),
               "sparse sociomatrix must not have negative entries: row 1, column 3 holds -1")
  na <- explicit; na[1, 3] <- NA
  expect_error(network_components(na), "sparse sociomatrix contains NA at row 1, column 3")
  # Signs given as a sparse matrix decide the fidelity.
  tri <- Matrix::Matrix(matrix(c(0, 1, 1, 1, 0, 1, 1, 1, 0), 3), sparse = TRUE)
  hostile <- Matrix::sparseMatrix(i = c(1, 2, 1, 3, 2, 3), j = c(2, 1, 3, 1, 3, 2),
                                  x = c(1, 1, 1, 1, -1, -1), dims = c(3, 3))
  expect_equal(voltages(tri, 1, 3, signs = hostile)$fidelity, 1 / 3)
  expect_equal(voltages(tri, 2, 3, signs = hostile)$fidelity, -1 / 3)
  expect_error(voltages(tri, 1, 3, signs = c(1, 1, 1, 1, -1, -1)), "takes no per-edge signs")
})

test_that("the Florentine families, one row per tie, give networkx's resistance distances", {
  python <- "/usr/bin/python3"
  skip_if_not(file.exists(python))
  script <- tempfile(fileext = ".py")
  writeLines(c(
    "import itertools, sys",
    "import networkx as nx",
    "G = nx.florentine_families_graph()",
    "nx.set_edge_attributes(G, 1, 'weight')",
    "for a, b in G.edges(): print('E', a, b)",
    "for a, b in itertools.combinations(sorted(G.nodes()), 2):",
    "    r = nx.resistance_distance(G, a, b, weight='weight', invert_weight=False)",
    "    print('R', a, b, repr(r))"), script)
  out <- suppressWarnings(system2(python, script, stdout = TRUE, stderr = FALSE))
  skip_if(length(out) == 0 || !is.null(attr(out, "status")), "networkx is not available")
  rows <- strsplit(out, " ")
  kind <- vapply(rows, `[`, "", 1)
  edges <- do.call(rbind, rows[kind == "E"])
  want <- do.call(rbind, rows[kind == "R"])
  el <- data.frame(from = edges[, 2], to = edges[, 3])
  expect_equal(nrow(el), 20)
  r <- effective_resistance(el, pairs = want[, 2:3], progress = FALSE)
  expect_equal(r$pairs$resistance, as.numeric(want[, 4]), tolerance = 1e-9)
  # Read one way, one-way ties would fall to the directed floor conductance.
  expect_lt(max(r$pairs$resistance), 4)
  expect_equal(r$method, "general")
  expect_false(any(is.infinite(shortest_distances(el))))
  families <- unique(c(el$from, el$to))
  adj <- matrix(0, 15, 15, dimnames = list(families, families))
  adj[cbind(el$from, el$to)] <- adj[cbind(el$to, el$from)] <- 1
  expect_equal(clustering_ratios(el), clustering_ratios(adj))
})
