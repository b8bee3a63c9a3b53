#include "host/calls_structure.h"

#include <climits>

#include "host/checks.h"
#include "tarnwick/structure.h"

namespace tarnwick {
namespace {

// E, the edge count: a count whose edge list of 2E ints fits a host vector.
int read_edge_count(const int* value, int argument) {
  const int E = read_count(value, "E", argument, 0);
  if (E > INT_MAX / 2)
    fail_input("E (argument %d) is %d; the edge list of 2*E ints exceeds the longest vector .C "
               "can pass",
               argument, E);
  return E;
}

// Every tail and head must be a node number in 0 .. n-1.
void check_edge_nodes(const int* edges, int E, int n, int argument) {
  const std::size_t count = static_cast<std::size_t>(E);
  for (std::size_t e = 0; e < count; ++e)
    for (int end = 0; end < 2; ++end) {
      const int v = edges[e + end * count];
      const char* which = end == 0 ? "tail" : "head";
      if (v == na_integer)
        fail_input("edge list (argument %d): edge %zu (row %zu) has %s NA", argument, e, e + 1,
                   which);
      if (v < 0 || v >= n)
        fail_input("edge list (argument %d): edge %zu (row %zu) has %s %d; node numbers must lie "
                   "in 0..%d (0-based, n = %d)",
                   argument, e, e + 1, which, v, n - 1, n);
    }
}

int read_square_size(const int* value, int argument) {
  const int n = read_count(value, "n", argument, 0);
  require_square_fits(n, "n", argument);
  return n;
}

}  // namespace

void call_network_components_edges(const int* edges, int* labels, const int* n_arg,
                                   const int* edge_count) {
  const int n = read_count(n_arg, "n", 3, 0);
  const int E = read_edge_count(edge_count, 4);
  check_edge_nodes(edges, E, n, 1);
  network_components_edges(edges, labels, n, E);
}

void call_network_components_socio(const double* socio, const int* n_arg, int* labels) {
  const int n = read_square_size(n_arg, 2);
  network_components_socio(socio, n, labels);
}

void call_clustering_statistics_socio(const double* ties, const int* n_arg,
                                      double* in_clustering, double* cycle_clustering) {
  const int n = read_square_size(n_arg, 2);
  clustering_statistics_socio(ties, n, in_clustering, cycle_clustering);
}

void call_short_length_statistics(const int* edges, const double* weights, const int* n_arg,
                                  const int* edge_count, double* in_strength,
                                  double* out_strength, double* in_clustering,
                                  double* cycle_clustering) {
  const int n = read_square_size(n_arg, 3);
  const int E = read_edge_count(edge_count, 4);
  check_edge_nodes(edges, E, n, 1);
  short_length_statistics(edges, weights, n, E, in_strength, out_strength, in_clustering,
                          cycle_clustering);
}

void call_sym_test(const int* edges, const double* weights, const int* edge_count,
                   int* unmatched) {
  // Node numbers are only compared here, so any values serve.
  const int E = read_edge_count(edge_count, 4);
  *unmatched = sym_test(edges, weights, E);
}

void call_pair_sequence_straight(const int* n_arg, int* pairs) {
  const int n = read_count(n_arg, "n", 1, 0);
  if (2 * pair_count(n) > INT_MAX)
    fail_input("n (argument 1) is %d; its n*(n-1)/2 pairs (2 ints each) exceed the longest "
               "vector .C can pass (n must be at most 46341)",
               n);
  pair_sequence_straight(n, pairs);
}

}  // namespace tarnwick
