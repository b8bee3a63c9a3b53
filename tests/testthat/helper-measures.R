# Peers of the centrality measures: networkx run by Debian's python (see
# networkx-measures.py) and igraph in-process, and the networks they are
# compared on.

python3 <- "/usr/bin/python3"

run_networkx <- function(...) {
  status <- system2(python3, c(shQuote(test_path("networkx-measures.py")), ...))
  if (!identical(status, 0L)) stop("networkx-measures.py failed with status ", status)
}

# networkx's graph `name` as a symmetric sociomatrix of tie strengths.
networkx_graph <- function(name) {
  path <- tempfile(fileext = ".txt")
  on.exit(unlink(path))
  run_networkx("graph", name, shQuote(path))
  n <- scan(path, n = 1, quiet = TRUE)
  e <- utils::read.table(path, skip = 1)
  w <- matrix(0, n, n)
  w[cbind(e[[1]] + 1, e[[2]] + 1)] <- e[[3]]
  w[cbind(e[[2]] + 1, e[[1]] + 1)] <- e[[3]]
  w
}

# networkx's current-flow betweenness (not normalised) and closeness, and
# its resistance distances, of the symmetric sociomatrix `w`.
networkx_measures <- function(w) {
  n <- nrow(w)
  at <- which(upper.tri(w) & w != 0, arr.ind = TRUE)
  input <- tempfile(fileext = ".txt")
  output <- tempfile(fileext = ".txt")
  on.exit(unlink(c(input, output)))
  writeLines(c(n, sprintf("%d %d %.17g", at[, 1] - 1L, at[, 2] - 1L, w[at])), input)
  run_networkx("measures", shQuote(input), shQuote(output))
  v <- as.matrix(utils::read.table(output, nrows = n))
  r <- unname(as.matrix(utils::read.table(output, skip = n)))
  list(betweenness = unname(v[, 1]), closeness = unname(v[, 2]), resistance = r)
}

# networkx's normalised current-flow betweenness of the nodes and its edge
# current-flow betweenness (raw and normalised, as symmetric matrices) of the
# connected symmetric sociomatrix `w`.
networkx_flow <- function(w) {
  n <- nrow(w)
  at <- which(upper.tri(w) & w != 0, arr.ind = TRUE)
  input <- tempfile(fileext = ".txt")
  output <- tempfile(fileext = ".txt")
  on.exit(unlink(c(input, output)))
  writeLines(c(n, sprintf("%d %d %.17g", at[, 1] - 1L, at[, 2] - 1L, w[at])), input)
  run_networkx("flow", shQuote(input), shQuote(output))
  node <- scan(output, n = n, quiet = TRUE)
  e <- utils::read.table(output, skip = n)
  tie <- function(v) {
    m <- matrix(0, n, n)
    m[cbind(e[[1]] + 1, e[[2]] + 1)] <- m[cbind(e[[2]] + 1, e[[1]] + 1)] <- v
    m
  }
  list(node = node, tie_raw = tie(e[[3]]), tie_normalized = tie(e[[4]]))
}

skip_without_networkx <- function() skip_if_not(file.exists(python3), "no /usr/bin/python3")

zachary <- function() {
  w <- as.matrix(igraph::as_adjacency_matrix(igraph::make_graph("Zachary")))
  unname(w)
}

# Two weighted components and an isolated node.
disconnected_network <- function() {
  w <- matrix(0, 8, 8)
  w[1:4, 1:4] <- random_connected(4, 2, 3)
  w[5:7, 5:7] <- undirected(3, list(c(1, 2, 0.5), c(2, 3, 2), c(1, 3, 1)))
  w
}

# A weighted directed network: a random symmetric one with some ties
# dropped one way and others given a different strength back.
random_directed <- function(n, seed) {
  w <- random_connected(n, n, seed)
  set.seed(seed + 1)
  at <- which(w > 0, arr.ind = TRUE)
  w[at[sample.int(nrow(at), nrow(at) %/% 4), , drop = FALSE]] <- 0
  redo <- at[sample.int(nrow(at), nrow(at) %/% 4), , drop = FALSE]
  w[redo] <- runif(nrow(redo), 0.1, 3)
  w
}

# igraph's graph of a sociomatrix with the lengths 1/x of its ties.
igraph_lengths <- function(w, mode = "directed") {
  g <- igraph::graph_from_adjacency_matrix(w, mode = mode, weighted = TRUE)
  igraph::E(g)$weight <- 1 / igraph::E(g)$weight
  g
}
