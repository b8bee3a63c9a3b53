# The only calls into the shortest-path and betweenness entry points. Edge
# lists arrive as data frames with 1-based from/to and are passed 0-based.
# The betweenness and recourse wrappers take `tolerance`, the rule by which
# path lengths count as equal: "total" (within 1 / total length) runs the
# routine as first registered, "relative" (within 1e-10 of the longer) its
# *_tol twin, whose extra last argument 1 selects that rule.
tolerance_call <- function(name, tolerance, ...) {
  if (match.arg(tolerance, c("total", "relative")) == "total")
    call_entry(name, ...)
  else
    call_entry(paste0(name, "_tol"), ..., 1L)
}

dijkstra_single_impl <- function(edges, n, source, target = 0L) {
  .C("dijkstra_single", edge_ends0(edges), as.double(edges$weight), dist = double(n),
     as.integer(n), as.integer(nrow(edges)), as.integer(source - 1L), as.integer(target - 1L),
     PACKAGE = "tarnwick", NAOK = TRUE)$dist
}

dijkstra_all_impl <- function(edges, n) {
  matrix(.C("dijkstra_all", edge_ends0(edges), as.double(edges$weight), dist = double(n * n),
            as.integer(n), as.integer(nrow(edges)), PACKAGE = "tarnwick", NAOK = TRUE)$dist, n, n)
}

# Sociomatrix search from one node; `w` holds tie strengths.
dijkstra_single_socio_impl <- function(w, source) {
  n <- nrow(w)
  .C("dijkstra_single_socio", as.double(w), dist = double(n), as.integer(n),
     as.integer(source - 1L), PACKAGE = "tarnwick", NAOK = TRUE)$dist
}

# Closes a matrix of direct lengths to shortest-path lengths.
floyd_warshall_impl <- function(dist) {
  n <- nrow(dist)
  matrix(.C("floyd_warshall", dist = as.double(dist), as.integer(n), PACKAGE = "tarnwick",
            NAOK = TRUE)$dist, n, n)
}

# For each edge (row) and destination (column), its share of the shortest
# paths from `source`; `target` (0: none) ends the search early.
betweenness_geodesic_single_impl <- function(edges, n, source, target = 0L,
                                             tolerance = "total") {
  E <- nrow(edges)
  r <- tolerance_call("betweenness_geodesic_single", tolerance, edge_ends0(edges),
                      as.double(edges$weight), table = double(E * n), dist = double(n),
                      as.integer(n), as.integer(E), as.integer(source - 1L),
                      as.integer(target - 1L))
  list(table = matrix(r$table, E, n), dist = r$dist)
}

betweenness_geodesic_full_impl <- function(edges, n, k, tolerance = "total") {
  r <- tolerance_call("betweenness_geodesic_full", tolerance, edge_ends0(edges),
                      as.double(edges$weight), edge = double(nrow(edges)), node = double(n),
                      as.integer(n), as.integer(nrow(edges)), as.integer(k))
  r[c("edge", "node")]
}

# As betweenness_geodesic_single_impl on a sociomatrix: a row per tie entry
# (column-major, n * n rows) and a column per destination.
betweenness_geodesic_single_socio_impl <- function(w, source, tolerance = "total") {
  n <- nrow(w)
  r <- tolerance_call("betweenness_geodesic_single_socio", tolerance, as.double(w),
                      table = double(n * n * n), dist = double(n), as.integer(n),
                      as.integer(source - 1L))
  list(table = matrix(r$table, n * n, n), dist = r$dist)
}

betweenness_geodesic_full_socio_impl <- function(w, k, tolerance = "total") {
  n <- nrow(w)
  r <- tolerance_call("betweenness_geodesic_full_socio", tolerance, as.double(w),
                      tie = double(n * n), node = double(n), as.integer(n), as.integer(k))
  list(tie = matrix(r$tie, n, n), node = r$node)
}

# The recourse wrappers call the *_tol twins under either rule (last argument
# 0 for "total", 1 for "relative"): they give Inf where no detour exists.
recourse_call <- function(name, tolerance, ...) {
  rule <- if (match.arg(tolerance, c("total", "relative")) == "total") 0L else 1L
  call_entry(paste0(name, "_tol"), ..., rule)
}

recourse_betweenness_full_impl <- function(edges, n, k, penalty, tolerance = "total") {
  recourse_call("recourse_betweenness_full", tolerance, edge_ends0(edges),
                as.double(edges$weight), recourse = double(nrow(edges)), as.integer(n),
                as.integer(nrow(edges)), as.integer(k), as.double(penalty))$recourse
}

# The all-pairs sums raw, per edge, and the normaliser of the full routine.
recourse_sums_impl <- function(edges, n, k, penalty, tolerance = "relative") {
  .C("recourse_sums_c", edge_ends0(edges), as.double(edges$weight),
     recourse = double(nrow(edges)), normaliser = double(1), as.integer(n),
     as.integer(nrow(edges)), as.integer(k), as.double(penalty), rule_code(tolerance),
     PACKAGE = "tarnwick", NAOK = TRUE)[c("recourse", "normaliser")]
}

recourse_betweenness_one_source_impl <- function(edges, n, source, penalty,
                                                 tolerance = "total") {
  E <- nrow(edges)
  r <- recourse_call("recourse_betweenness_one_source", tolerance, edge_ends0(edges),
                     as.double(edges$weight), table = double(E * n), dist = double(n),
                     as.integer(n), as.integer(E), as.integer(source - 1L),
                     as.double(penalty))
  list(table = matrix(r$table, E, n), dist = r$dist)
}

recourse_betweenness_single_sd_impl <- function(edges, n, source, target, penalty,
                                                tolerance = "total") {
  recourse_call("recourse_betweenness_single_sd", tolerance, edge_ends0(edges),
                as.double(edges$weight), recourse = double(nrow(edges)), dist = double(n),
                as.integer(n), as.integer(nrow(edges)), as.integer(source - 1L),
                as.integer(target - 1L), as.double(penalty))[c("recourse", "dist")]
}

# The raw betweenness sums over a list of sources (1-based) and the
# normaliser they add; always with the rule argument (0 total, 1 relative).
rule_code <- function(tolerance) {
  if (match.arg(tolerance, c("total", "relative")) == "total") 0L else 1L
}

betweenness_geodesic_sources_impl <- function(edges, n, k, sources, tolerance = "total") {
  E <- nrow(edges)
  r <- .C("betweenness_geodesic_sources", edge_ends0(edges), as.double(edges$weight),
          ties = double(E), node = double(n), normaliser = double(1), as.integer(n),
          as.integer(E), as.integer(k), as.integer(sources - 1L), as.integer(length(sources)),
          rule_code(tolerance), PACKAGE = "tarnwick", NAOK = TRUE)
  r[c("ties", "node", "normaliser")]
}

# As betweenness_geodesic_sources_impl on a sociomatrix: tie sums n x n.
betweenness_geodesic_sources_socio_impl <- function(w, k, sources, tolerance = "total") {
  n <- nrow(w)
  r <- .C("betweenness_geodesic_sources_socio", as.double(w), ties = double(n * n),
          node = double(n), normaliser = double(1), as.integer(n), as.integer(k),
          as.integer(sources - 1L), as.integer(length(sources)), rule_code(tolerance),
          PACKAGE = "tarnwick", NAOK = TRUE)
  list(ties = matrix(r$ties, n, n), node = r$node, normaliser = r$normaliser)
}

# Distances from each of `sources` (1-based): a column per source.
dijkstra_sources_impl <- function(edges, n, sources) {
  matrix(.C("dijkstra_sources", edge_ends0(edges), as.double(edges$weight),
            dist = double(n * length(sources)), as.integer(n), as.integer(nrow(edges)),
            as.integer(sources - 1L), as.integer(length(sources)), PACKAGE = "tarnwick",
            NAOK = TRUE)$dist, n, length(sources))
}

# Distances from `sources` to `targets` (1-based), a row per source and a
# column per target, Inf where unreached: the matrix the kernel writes.
distance_block_impl <- function(edges, n, sources, targets = seq_len(n)) {
  .C("distance_block_c", edge_ends0(edges), as.double(edges$weight), as.integer(n),
     as.integer(nrow(edges)), as.integer(sources - 1L), as.integer(length(sources)),
     as.integer(targets - 1L), as.integer(length(targets)),
     dist = matrix(0, length(sources), length(targets)), PACKAGE = "tarnwick",
     NAOK = TRUE)$dist
}

# Closeness and harmonic closeness of the nodes `sources` (1-based), the
# ties followed as given ("out"), reversed ("in") or both ways ("all").
closeness_sums_impl <- function(edges, n, mode = c("out", "in", "all"), normalized = FALSE,
                                sources = seq_len(n)) {
  mode <- match(match.arg(mode), c("out", "in", "all")) - 1L
  count <- length(sources)
  .C("closeness_sums_c", edge_ends0(edges), as.double(edges$weight), as.integer(n),
     as.integer(nrow(edges)), mode, as.integer(isTRUE(normalized)),
     as.integer(sources - 1L), as.integer(count), closeness = double(count),
     harmonic = double(count), PACKAGE = "tarnwick", NAOK = TRUE)[c("closeness", "harmonic")]
}

# The peak bytes of a path kernel's call on the threads in force, and the
# part of them that is the threads' buffers.
paths_memory_impl <- function(kernel = c("distances", "closeness", "betweenness", "clustering",
                                         "recourse", "components", "transitivity"),
                              n, ties, rows = 0, columns = 0, dense = FALSE) {
  code <- match(match.arg(kernel), eval(formals()$kernel)) - 1L
  r <- .C("paths_memory_c", code, as.double(n), as.double(ties), as.double(rows),
          as.double(columns), as.integer(isTRUE(dense)), bytes = double(2),
          PACKAGE = "tarnwick")$bytes
  list(bytes = r[1], scratch = r[2])
}
