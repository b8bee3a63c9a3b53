# The all-sources path computations cut into chunks of sources for the chunk
# runner (R/parallel.R): each chunk's kernel on the worker, and the sums of
# the chunks' results in chunk order. One chunk of every source gives the
# all-sources routines' results bit for bit.

# Geodesic betweenness from all sources: the raw sums over ordered pairs,
# `ties` (per listed edge, or the n x n entries of a sociomatrix), `node`,
# and the normaliser the pairs add, each chunk's added in chunk order as it
# returns (so that only the running sums and one chunk's are held).
geodesic_sums_by_sources <- function(net, edges, k, tolerance, progress, cl, caller,
                                     socio = net$form == "sociomatrix") {
  n <- net$n
  job <- if (socio) list(socio = TRUE, w = as_sociomatrix(net), k = k, tolerance = tolerance)
         else list(socio = FALSE, edges = edges, n = n, k = k, tolerance = tolerance)
  init <- list(ties = double(if (socio) as.double(n)^2 else nrow(edges)), node = double(n),
               normaliser = 0)
  run_chunks(betweenness_chunks(n), "betweenness_chunk", job, progress, cl, caller,
             fold = add_betweenness_chunk, init = init)
}

add_betweenness_chunk <- function(acc, part) {
  acc$ties <- acc$ties + as.vector(part$ties)
  acc$node <- acc$node + part$node
  acc$normaliser <- acc$normaliser + part$normaliser
  acc
}

# The library's grid of sources (each chunk's call spreads its sources
# over every thread, while the chunks still share out over a plan's
# workers).
betweenness_chunks <- function(n) chunk_grid("betweenness_sources", n)

betweenness_chunk <- function(job, chunk) {
  if (job$socio) betweenness_geodesic_sources_socio_impl(job$w, job$k, chunk, job$tolerance)
  else betweenness_geodesic_sources_impl(job$edges, job$n, job$k, chunk, job$tolerance)
}

# Whether results that do not depend on the chunks (distances, closeness)
# run in chunks: for a cluster, a plan of other processes, or progress
# asked for (progress = TRUE, progressr's global handlers, or the option
# progressr.enable set TRUE); otherwise one call on the threads.
chunks_wanted <- function(progress, cl) {
  !is.null(cl) || isTRUE(progress) || isTRUE(progressr::handlers(global = NA)) ||
    isTRUE(getOption("progressr.enable")) || !inherits(future::plan("next"), "sequential")
}

# Distances from `rows` to `cols` (1-based), a row per source: written by
# the kernel straight into the matrix returned when the call runs here in
# one piece; in chunks of rows where a plan, a cluster or progress asks for
# them (distances do not depend on the chunks).
distance_matrix <- function(edges, n, rows, cols, progress, cl, caller) {
  if (!chunks_wanted(progress, cl) || !length(rows)) return(distance_block_impl(edges, n, rows, cols))
  parts <- run_chunks(source_chunks(length(rows)), "distance_chunk",
                      structure(list(edges = edges, n = n, rows = rows, cols = cols),
                                per_item = "rows"),
                      progress, cl, caller)
  d <- matrix(0, length(rows), length(cols))
  at <- 0L
  for (k in seq_along(parts)) {
    d[at + seq_len(nrow(parts[[k]])), ] <- parts[[k]]
    at <- at + nrow(parts[[k]])
    parts[k] <- list(NULL)
  }
  d
}

distance_chunk <- function(job, chunk) distance_block_impl(job$edges, job$n, job$rows[chunk], job$cols)

# Closeness and harmonic closeness of every node: one call here, or chunks
# of nodes where a plan, a cluster or progress asks for them (each node's
# values are its own, so the chunks do not change them).
closeness_by_sources <- function(edges, n, mode, normalized, progress, cl, caller) {
  if (!chunks_wanted(progress, cl) || n == 0) return(closeness_sums_impl(edges, n, mode, normalized))
  parts <- run_chunks(source_chunks(n), "closeness_chunk",
                      list(edges = edges, n = n, mode = mode, normalized = normalized),
                      progress, cl, caller)
  list(closeness = unlist(lapply(parts, `[[`, "closeness")),
       harmonic = unlist(lapply(parts, `[[`, "harmonic")))
}

closeness_chunk <- function(job, chunk) {
  closeness_sums_impl(job$edges, job$n, job$mode, job$normalized, chunk)
}

# Recourse betweenness summed over all ordered pairs, raw, per listed edge.
# The all-pairs routine runs each penalised edge's search once for every
# source, so all sources are one chunk (run where the plan says, with its
# progress and interrupts), which the routine spreads over the threads
# itself.
recourse_sums_by_sources <- function(edges, n, k, penalty, tolerance, progress, cl, caller) {
  if (n == 0) return(double(nrow(edges)))
  run_chunks(list(seq_len(n)), "recourse_chunk",
             list(edges = edges, n = n, k = k, penalty = penalty, tolerance = tolerance),
             progress, cl, caller)[[1]]
}

recourse_chunk <- function(job, chunk) {
  recourse_sums_impl(job$edges, job$n, job$k, job$penalty, job$tolerance)$recourse
}
