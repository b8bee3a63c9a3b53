# The only calls into the shortest-path and betweenness entry points. Edge
# lists arrive as data frames with 1-based from/to and are passed 0-based.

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
betweenness_geodesic_single_impl <- function(edges, n, source, target = 0L) {
  E <- nrow(edges)
  r <- .C("betweenness_geodesic_single", edge_ends0(edges), as.double(edges$weight),
          table = double(E * n), dist = double(n), as.integer(n), as.integer(E),
          as.integer(source - 1L), as.integer(target - 1L), PACKAGE = "tarnwick", NAOK = TRUE)
  list(table = matrix(r$table, E, n), dist = r$dist)
}

betweenness_geodesic_full_impl <- function(edges, n, k) {
  r <- .C("betweenness_geodesic_full", edge_ends0(edges), as.double(edges$weight),
          edge = double(nrow(edges)), node = double(n), as.integer(n), as.integer(nrow(edges)),
          as.integer(k), PACKAGE = "tarnwick", NAOK = TRUE)
  r[c("edge", "node")]
}

# As betweenness_geodesic_single_impl on a sociomatrix: a row per tie entry
# (column-major, n * n rows) and a column per destination.
betweenness_geodesic_single_socio_impl <- function(w, source) {
  n <- nrow(w)
  r <- .C("betweenness_geodesic_single_socio", as.double(w), table = double(n * n * n),
          dist = double(n), as.integer(n), as.integer(source - 1L), PACKAGE = "tarnwick",
          NAOK = TRUE)
  list(table = matrix(r$table, n * n, n), dist = r$dist)
}

betweenness_geodesic_full_socio_impl <- function(w, k) {
  n <- nrow(w)
  r <- .C("betweenness_geodesic_full_socio", as.double(w), tie = double(n * n), node = double(n),
          as.integer(n), as.integer(k), PACKAGE = "tarnwick", NAOK = TRUE)
  list(tie = matrix(r$tie, n, n), node = r$node)
}

recourse_betweenness_full_impl <- function(edges, n, k, penalty) {
  .C("recourse_betweenness_full", edge_ends0(edges), as.double(edges$weight),
     recourse = double(nrow(edges)), as.integer(n), as.integer(nrow(edges)), as.integer(k),
     as.double(penalty), PACKAGE = "tarnwick", NAOK = TRUE)$recourse
}

recourse_betweenness_one_source_impl <- function(edges, n, source, penalty) {
  E <- nrow(edges)
  r <- .C("recourse_betweenness_one_source", edge_ends0(edges), as.double(edges$weight),
          table = double(E * n), dist = double(n), as.integer(n), as.integer(E),
          as.integer(source - 1L), as.double(penalty), PACKAGE = "tarnwick", NAOK = TRUE)
  list(table = matrix(r$table, E, n), dist = r$dist)
}

recourse_betweenness_single_sd_impl <- function(edges, n, source, target, penalty) {
  .C("recourse_betweenness_single_sd", edge_ends0(edges), as.double(edges$weight),
     recourse = double(nrow(edges)), dist = double(n), as.integer(n), as.integer(nrow(edges)),
     as.integer(source - 1L), as.integer(target - 1L), as.double(penalty),
     PACKAGE = "tarnwick", NAOK = TRUE)[c("recourse", "dist")]
}
