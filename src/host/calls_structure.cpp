/*
 * Checks the host's arguments for the component, clustering, symmetry and pair-order kernels, then
 * lets each kernel write directly into the host's arrays. Edge-list calls validate the sizes and
 * node indices, while matrix calls need only n and its square. No results are held in between, so
 * the checks have to come before the kernel call.
 */
#include "host/calls_structure.h"

#include <climits>

#include "host/checks.h"
#include "paths/kernels.h"
#include "tarnwick/structure.h"

namespace tarnwick {

void call_network_components_edges(const int* edges, int* labels, const int* n_arg,
                                   const int* edge_count) {
  const edge_list_sizes z = read_edge_list(edges, n_arg, 3, edge_count, 4);
  paths::network_components_edges(edges, labels, z.n, z.E);
}

void call_network_components_socio(const double* socio, const int* n_arg, int* labels) {
  const int n = read_count(n_arg, "n", 2, 0);
  // Checked before the kernel runs because socio has a cell for each ordered pair of nodes, n * n
  // in all.
  require_square_fits(n, "n", 2);
  paths::network_components_socio(socio, n, labels);
}

void call_clustering_statistics_socio(const double* ties, const int* n_arg,
                                      double* in_clustering, double* cycle_clustering) {
  const int n = read_count(n_arg, "n", 2, 0);
  require_square_fits(n, "n", 2);
  paths::clustering_statistics_socio(ties, n, in_clustering, cycle_clustering);
}

void call_short_length_statistics(const int* edges, const double* weights, const int* n_arg,
                                  const int* edge_count, double* in_strength,
                                  double* out_strength, double* in_clustering,
                                  double* cycle_clustering) {
  const edge_list_sizes z = read_edge_sizes(n_arg, 3, edge_count, 4);
  // The sizes must be read first: z says how many entries of edges to look at and which node
  // indices are in range.
  check_edge_nodes(edges, z);
  paths::short_length_statistics(edges, weights, z.n, z.E, in_strength, out_strength,
                                 in_clustering, cycle_clustering);
}

void call_short_length_statistics_within(const int* edges, const double* weights, const int* n_arg,
                                         const int* edge_count, const double* memory_limit,
                                         double* in_strength, double* out_strength,
                                         double* in_clustering, double* cycle_clustering,
                                         int* refused) {
  const edge_list_sizes z = read_edge_sizes(n_arg, 3, edge_count, 4);
  check_edge_nodes(edges, z);
  // Zero is refused along with negative values and NaN, but +Inf passes. When the kernel returns
  // false under this limit, refused is set to 1, and the caller should test it before using the
  // four output arrays.
  if (!(*memory_limit > 0))
    fail_input("the memory limit (argument 5) is %g; it must be positive", *memory_limit);
  *refused = paths::short_length_statistics(edges, weights, z.n, z.E, in_strength, out_strength,
                                            in_clustering, cycle_clustering, 0, *memory_limit)
                 ? 0
                 : 1;
}

// Takes no n, so the node numbers in edges are never tested against a range; only the number of
// ties is checked.
void call_sym_test(const int* edges, const double* weights, const int* edge_count,
                   int* unmatched) {
  // Node numbers are only compared here, so any values serve.
  const int E = read_edge_count(edge_count, 4);
  *unmatched = paths::sym_test(edges, weights, E);
}

void call_pair_sequence_straight(const int* n_arg, int* pairs) {
  const int n = read_count(n_arg, "n", 1, 0);
  // Each pair takes two ints, so the output holds n * (n - 1) of them. For n = 46341 that is
  // 2147441940, which fits an int; for n = 46342 it is 2147534622, which does not. With n of 0 or
  // 1 there are no pairs.
  if (2 * pair_count(n) > INT_MAX)
    fail_input("n (argument 1) is %d; its n*(n-1)/2 pairs (2 ints each) exceed the longest "
               "vector .C can pass (n must be at most 46341)",
               n);
  paths::pair_sequence_straight(n, pairs);
}

}  // namespace tarnwick
