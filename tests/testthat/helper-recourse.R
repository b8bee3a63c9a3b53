# Direct .C calls of the recourse routines. Each returns the weight vector
# as the call left it, beside the outputs.

recourse_single_c <- function(edges, w, n, source, target, p) {
  r <- .C("recourse_betweenness_single_sd", as.integer(edges), weights = as.double(w),
          values = double(nrow(edges)), dist = double(n), as.integer(n), as.integer(nrow(edges)),
          as.integer(source), as.integer(target), as.double(p), PACKAGE = "tarnwick", NAOK = TRUE)
  r[c("values", "dist", "weights")]
}

recourse_one_source_c <- function(edges, w, n, source, p) {
  r <- .C("recourse_betweenness_one_source", as.integer(edges), weights = as.double(w),
          table = double(nrow(edges) * n), dist = double(n), as.integer(n),
          as.integer(nrow(edges)), as.integer(source), as.double(p), PACKAGE = "tarnwick",
          NAOK = TRUE)
  list(table = matrix(r$table, nrow(edges), n), dist = r$dist, weights = r$weights)
}

recourse_full_c <- function(edges, w, n, k, p) {
  r <- .C("recourse_betweenness_full", as.integer(edges), weights = as.double(w),
          values = double(nrow(edges)), as.integer(n), as.integer(nrow(edges)), as.integer(k),
          as.double(p), PACKAGE = "tarnwick", NAOK = TRUE)
  r[c("values", "weights")]
}
