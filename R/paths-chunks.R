# The all-sources path computations cut into chunks of sources for the chunk
# runner (R/parallel.R): each chunk's kernel on the worker, and the sums of
# the chunks' results in chunk order. One chunk of every source gives the
# all-sources routines' results bit for bit.

# Geodesic betweenness from all sources: `tie` (sociomatrix, n x n) or `edge`
# (edge list) normalised by the total traffic, and raw `node` sums, as
# betweenness_geodesic_full_socio_impl() and betweenness_geodesic_full_impl()
# return them.
geodesic_sums_by_sources <- function(net, edges, k, tolerance, progress, cl, caller,
                                     socio = net$form == "sociomatrix") {
  n <- net$n
  job <- if (socio) list(socio = TRUE, w = as_sociomatrix(net), k = k, tolerance = tolerance)
         else list(socio = FALSE, edges = edges, n = n, k = k, tolerance = tolerance)
  parts <- run_chunks(source_chunks(n), "betweenness_chunk", job, progress, cl, caller)
  ties <- if (socio) matrix(0, n, n) else double(nrow(job$edges))
  node <- double(n)
  if (length(parts)) {
    ties <- Reduce(`+`, lapply(parts, `[[`, "ties")) /
      Reduce(`+`, lapply(parts, `[[`, "normaliser"))
    node <- Reduce(`+`, lapply(parts, `[[`, "node"))
  }
  if (socio) list(tie = ties, node = node) else list(edge = ties, node = node)
}

betweenness_chunk <- function(job, chunk) {
  if (job$socio) betweenness_geodesic_sources_socio_impl(job$w, job$k, chunk, job$tolerance)
  else betweenness_geodesic_sources_impl(job$edges, job$n, job$k, chunk, job$tolerance)
}

# Shortest-path distances from `rows` (1-based): a row per source.
distance_rows <- function(edges, n, rows, progress, cl, caller) {
  parts <- run_chunks(source_chunks(length(rows)), "distance_chunk",
                      list(edges = edges, n = n, rows = rows), progress, cl, caller)
  if (!length(parts)) return(matrix(0, 0, n))
  do.call(rbind, parts)
}

distance_chunk <- function(job, chunk) t(dijkstra_sources_impl(job$edges, job$n, job$rows[chunk]))

# Recourse betweenness summed over all pairs and normalised, as
# recourse_betweenness_full_impl() returns it. The all-pairs routine runs
# each penalised edge's search once for every source, so all sources are
# one chunk (run where the plan says, with its progress and interrupts),
# which the routine spreads over the threads itself.
recourse_sums_by_sources <- function(edges, n, k, penalty, tolerance, progress, cl, caller) {
  if (n == 0) return(double(nrow(edges)))
  run_chunks(list(seq_len(n)), "recourse_chunk",
             list(edges = edges, n = n, k = k, penalty = penalty, tolerance = tolerance),
             progress, cl, caller)[[1]]
}

recourse_chunk <- function(job, chunk) {
  recourse_betweenness_full_impl(job$edges, job$n, job$k, job$penalty, job$tolerance)
}
