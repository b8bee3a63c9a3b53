# The recourse routines through the package's wrappers, with the 0-based
# edge matrices and nodes of helper-paths.R.

recourse_single <- function(edges, w, n, source, target, p) {
  tarnwick:::recourse_betweenness_single_sd_impl(edge_table(edges, w), n, source + 1,
                                                 target + 1, p)
}

recourse_one_source <- function(edges, w, n, source, p) {
  tarnwick:::recourse_betweenness_one_source_impl(edge_table(edges, w), n, source + 1, p)
}

recourse_full <- function(edges, w, n, k, p) {
  tarnwick:::recourse_betweenness_full_impl(edge_table(edges, w), n, k, p)
}
