# Clustering ratios of a dense 1000-by-1000 tie matrix against the same
# ratios from R's matrix products (X %*% X through BLAS).
set.seed(1)
n <- 1000L
x <- matrix(runif(n * n), n, n)
ours <- function() .C("clustering_statistics_socio", x, n, in_clustering = double(n),
                      cycle = double(n), PACKAGE = "tarnwick")
peer <- function() {
  x2 <- x %*% x
  cycle_den <- rowSums(x) * colSums(x)
  in_den <- colSums(x)^2
  list(in_clustering = colSums(x * x2) / ifelse(in_den == 0, 1, in_den),
       cycle = rowSums(x2 * t(x)) / ifelse(cycle_den == 0, 1, cycle_den))
}
got <- ours()
expected <- peer()
stopifnot(isTRUE(all.equal(got$in_clustering, expected$in_clustering, tolerance = 1e-12)),
          isTRUE(all.equal(got$cycle, expected$cycle, tolerance = 1e-12)))
compare(sprintf("clustering_statistics_socio, dense n = %d", n), ours, peer,
        "R X %*% X (BLAS) formulas", reps = 5)
rm(x, got, expected)

# Sparse random networks of five ties a node: our ratios from the
# sociomatrix, from the edge list and through clustering_ratios(), beside
# igraph's local transitivity of the same ties. The sociomatrix routine must
# read all n^2 entries; the others work on the ties alone. Each timing runs
# both sides `calls` times, for times well above the clock's millisecond;
# the .C calls pass NAOK = TRUE as the package's own calls do.
repeated <- function(f, calls) function() for (r in seq_len(calls)) f()
if (requireNamespace("igraph", quietly = TRUE)) {
  for (n in c(1000L, 4000L, 20000L)) {
    calls <- max(1L, 20000L %/% n)
    g <- random_digraph(n, 5L * n)
    edges <- c(g$tails, g$heads)
    socio_ratios <- function() {
      x <- matrix(0, n, n)
      x[cbind(g$tails, g$heads) + 1L] <- g$w
      function() .C("clustering_statistics_socio", x, n, in_clustering = double(n),
                    cycle = double(n), PACKAGE = "tarnwick", NAOK = TRUE)[c("in_clustering", "cycle")]
    }
    edge_ratios <- function()
      .C("short_length_statistics", edges, g$w, n, g$E, double(n), double(n),
         in_clustering = double(n), cycle = double(n), PACKAGE = "tarnwick",
         NAOK = TRUE)[c("in_clustering", "cycle")]
    el <- data.frame(from = g$tails + 1L, to = g$heads + 1L, weight = g$w)
    ig <- igraph::graph_from_edgelist(cbind(el$from, el$to), directed = FALSE)
    peer <- function() igraph::transitivity(ig, type = "local")
    # The two routines read the same tie matrix (the last of duplicated
    # edges), so they agree bit for bit.
    from_socio <- socio_ratios()
    stopifnot(identical(from_socio(), edge_ratios()),
              identical(clustering_ratios(el, directed = TRUE)$cycle_clustering, edge_ratios()$cycle))
    reps <- if (n > 5000L) 3 else 5
    label <- function(what) sprintf("%s, n = %d, %d ties, x%d", what, n, g$E, calls)
    compare(label("clustering_statistics_socio"), repeated(from_socio, calls),
            repeated(peer, calls), "igraph transitivity local", reps = reps)
    rm(from_socio)
    compare(label("short_length_statistics"), repeated(edge_ratios, calls), repeated(peer, calls),
            "igraph transitivity local", reps = reps)
    compare(label("clustering_ratios(edge list)"), repeated(function() clustering_ratios(el, directed = TRUE), calls),
            repeated(peer, calls), "igraph transitivity local", reps = reps)
  }
}
