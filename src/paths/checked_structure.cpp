// The functions of tarnwick/structure.h: their callers' sizes and node
// numbers checked, then the kernels run.
#include "paths/edge_checks.h"
#include "paths/kernels.h"
#include "tarnwick/structure.h"

namespace tarnwick {

void network_components_edges(const int* edges, int* labels, int n, int edge_count) {
  paths::require_edge_list("network_components_edges", edges, n, edge_count);
  paths::network_components_edges(edges, labels, n, edge_count);
}

// labels comes last here but before the sizes in the edge list form, so the two calls can't be
// changed into each other by swapping the first argument alone.
void network_components_socio(const double* socio, int n, int* labels) {
  require_size("network_components_socio", "n", n);
  paths::network_components_socio(socio, n, labels);
}

void clustering_statistics_socio(const double* ties, int n, double* in_clustering,
                                 double* cycle_clustering, int threads) {
  // The kernel returns without a word for any n <= 0, so a negative n has to be caught here. With
  // n = 0 both outputs stay untouched.
  require_size("clustering_statistics_socio", "n", n);
  paths::clustering_statistics_socio(ties, n, in_clustering, cycle_clustering, threads);
}

void short_length_statistics(const int* edges, const double* weights, int n, int edge_count,
                             double* in_strength, double* out_strength, double* in_clustering,
                             double* cycle_clustering, int threads) {
  // The kernel uses the edge ends directly as indices into the strength arrays, so this check must
  // come first: with n = 3, an end numbered 3 would write one past the last element.
  paths::require_edge_list("short_length_statistics", edges, n, edge_count);
  paths::short_length_statistics(edges, weights, n, edge_count, in_strength, out_strength,
                                 in_clustering, cycle_clustering, threads);
}

// Without n there is no range to hold the edge ends against, so only the edge count is checked,
// reported under the name E.
int sym_test(const int* edges, const double* weights, int edge_count) {
  require_size("sym_test", "E", edge_count);
  return paths::sym_test(edges, weights, edge_count);
}

void pair_sequence_straight(int n, int* pairs) {
  require_size("pair_sequence_straight", "n", n);
  paths::pair_sequence_straight(n, pairs);
}

}  // namespace tarnwick
