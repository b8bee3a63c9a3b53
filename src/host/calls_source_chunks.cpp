/*
 * Runs the betweenness and distance kernels for a given list of sources, after checking the sizes
 * and each source. The betweenness calls return their normaliser beside the sums, so a caller that
 * splits the sources can add up both. Sources are checked last, because their range depends on n
 * and their number on count, and both must have been read by then.
 */
#include "host/calls_source_chunks.h"

#include "host/calls_paths.h"
#include "host/checks.h"
#include "paths/kernels.h"

namespace tarnwick {
namespace {

// Every element of the source list (argument `argument`) a node index.
void check_sources(const int* sources, int count, int argument, int n) {
  // With n = 5 and sources 0, 5 the second one fails, reported as source 2 with the range 0..4. An
  // empty list passes for any n; with n = 0 any source at all is refused.
  for (int i = 0; i < count; ++i) {
    const int s = sources[i];
    // R's missing integer is the most negative int, so the range test below would also refuse it,
    // but with a puzzling number in the message instead of NA.
    if (s == na_integer)
      fail_input("source %d (argument %d) is NA", i + 1, argument);
    if (s < 0 || s >= n)
      fail_input("source %d (argument %d) is %d; it must be a node index in 0..%d (0-based, "
                 "n = %d)",
                 i + 1, argument, s, n - 1, n);
  }
}

}  // namespace

void call_betweenness_geodesic_sources(const int* edges, const double* weights,
                                       double* edge_sums, double* node_sums, double* normaliser,
                                       const int* n_arg, const int* E_arg, const int* k_arg,
                                       const int* sources, const int* count_arg,
                                       const int* tolerance) {
  const edge_list_sizes z = read_edge_list(edges, n_arg, 6, E_arg, 7);
  const int k = read_switch(k_arg, 8);
  const int count = read_count(count_arg, "count", 10, 0);
  const path_tolerance rule = read_tolerance(tolerance, 11);
  check_sources(sources, count, 9, z.n);
  *normaliser = paths::betweenness_geodesic_sources(edges, weights, edge_sums, node_sums, z.n,
                                                    z.E, k, sources, count, rule);
}

void call_betweenness_geodesic_sources_socio(const double* socio, double* tie_sums,
                                             double* node_sums, double* normaliser,
                                             const int* n_arg, const int* k_arg,
                                             const int* sources, const int* count_arg,
                                             const int* tolerance) {
  const int n = read_count(n_arg, "n", 5, 0);
  // socio is an n by n matrix, so n*n has to be a possible vector length before the kernel indexes
  // it.
  require_square_fits(n, "n", 5);
  const int k = read_switch(k_arg, 6);
  const int count = read_count(count_arg, "count", 8, 0);
  const path_tolerance rule = read_tolerance(tolerance, 9);
  check_sources(sources, count, 7, n);
  *normaliser = paths::betweenness_geodesic_sources_socio(socio, tie_sums, node_sums, n, k,
                                                          sources, count, rule);
}

void call_dijkstra_sources(const int* edges, const double* weights, double* dist,
                           const int* n_arg, const int* E_arg, const int* sources,
                           const int* count_arg) {
  const edge_list_sizes z = read_edge_list(edges, n_arg, 4, E_arg, 5);
  const int count = read_count(count_arg, "count", 7, 0);
  // dist holds n values for each source. 50000 nodes and 50000 sources give 2500000000, beyond an
  // int, hence the long long.
  require_product_fits(static_cast<long long>(z.n) * count, "distance rows (n*count)");
  check_sources(sources, count, 6, z.n);
  paths::dijkstra_sources(edges, weights, dist, z.n, z.E, sources, count);
}

}  // namespace tarnwick
