#include "host/calls_paths.h"

#include <climits>

#include "host/checks.h"
#include "tarnwick/paths.h"

namespace tarnwick {

namespace {

// n and E of an edge-list call. The size checks of each call (n*n, E*n)
// come right after these, before the edge list is read at all.
struct edge_sizes {
  int n, E;
};

edge_sizes read_edge_sizes(const int* n_arg, int n_position, const int* E_arg, int E_position) {
  const int n = read_count(n_arg, "n", n_position, 0);
  const int E = read_count(E_arg, "E", E_position, 0);
  if (E > INT_MAX / 2)
    fail_input("E (argument %d) is %d; the 2E entries of the edge list exceed the longest vector "
               ".C can pass", E_position, E);
  return {n, E};
}

// Every tail and head against n.
void check_edge_nodes(const int* edges, const edge_sizes& z) {
  for (int e = 0; e < z.E; ++e)
    for (int end = 0; end < 2; ++end) {
      const int v = edges[e + static_cast<long long>(z.E) * end];
      const char* which = end == 0 ? "tail" : "head";
      if (v == na_integer)
        fail_input("edge list (argument 1): edge %d (row %d) has %s NA", e, e + 1, which);
      if (v < 0 || v >= z.n)
        fail_input("edge list (argument 1): edge %d (row %d) has %s %d; node numbers must lie "
                   "in 0..%d (0-based, n = %d)", e, e + 1, which, v, z.n - 1, z.n);
    }
}

int read_switch(const int* k, int position) {
  if (*k == na_integer) fail_input("weighting switch k (argument %d) is NA", position);
  return *k;
}

void require_product_fits(long long entries, const char* what) {
  if (entries > INT_MAX)
    fail_input("the %s has %lld entries, more than the longest vector .C can pass", what, entries);
}

}  // namespace

void call_floyd_warshall(double* dist, const int* n_arg) {
  const int n = read_count(n_arg, "n", 2, 0);
  require_square_fits(n, "n", 2);
  floyd_warshall(dist, n);
}

void call_dijkstra_single(const int* edges, const double* weights, double* dist, const int* n_arg,
                          const int* E_arg, const int* source_arg, const int* target) {
  const edge_sizes z = read_edge_sizes(n_arg, 4, E_arg, 5);
  check_edge_nodes(edges, z);
  if (z.n == 0) return;  // no node, nothing to write
  const int source = read_node(source_arg, "source", 6, z.n);
  dijkstra_single(edges, weights, dist, z.n, z.E, source, *target);
}

void call_dijkstra_all(const int* edges, const double* weights, double* dist, const int* n_arg,
                       const int* E_arg) {
  const edge_sizes z = read_edge_sizes(n_arg, 4, E_arg, 5);
  require_square_fits(z.n, "n", 4);
  check_edge_nodes(edges, z);
  dijkstra_all(edges, weights, dist, z.n, z.E);
}

void call_dijkstra_single_socio(const double* socio, double* dist, const int* n_arg,
                                const int* source_arg) {
  const int n = read_count(n_arg, "n", 3, 0);
  require_square_fits(n, "n", 3);
  if (n == 0) return;
  const int source = read_node(source_arg, "source", 4, n);
  dijkstra_single_socio(socio, dist, n, source);
}

void call_betweenness_geodesic_single(const int* edges, const double* weights, double* table,
                                      double* dist, const int* n_arg, const int* E_arg,
                                      const int* source_arg, const int* target) {
  const edge_sizes z = read_edge_sizes(n_arg, 5, E_arg, 6);
  require_product_fits(static_cast<long long>(z.E) * z.n, "edge-path table (E*n)");
  check_edge_nodes(edges, z);
  if (z.n == 0) return;
  const int source = read_node(source_arg, "source", 7, z.n);
  betweenness_geodesic_single(edges, weights, table, dist, z.n, z.E, source, *target);
}

void call_betweenness_geodesic_full(const int* edges, const double* weights,
                                    double* edge_betweenness, double* node_betweenness,
                                    const int* n_arg, const int* E_arg, const int* k_arg) {
  const edge_sizes z = read_edge_sizes(n_arg, 5, E_arg, 6);
  check_edge_nodes(edges, z);
  const int k = read_switch(k_arg, 7);
  betweenness_geodesic_full(edges, weights, edge_betweenness, node_betweenness, z.n, z.E, k);
}

void call_betweenness_geodesic_single_socio(const double* socio, double* table, double* dist,
                                            const int* n_arg, const int* source_arg) {
  const int n = read_count(n_arg, "n", 4, 0);
  require_product_fits(static_cast<long long>(n) * n * n, "tie-path table (n^3)");
  if (n == 0) return;
  const int source = read_node(source_arg, "source", 5, n);
  betweenness_geodesic_single_socio(socio, table, dist, n, source);
}

void call_betweenness_geodesic_full_socio(const double* socio, double* tie_betweenness,
                                          double* node_betweenness, const int* n_arg,
                                          const int* k_arg) {
  const int n = read_count(n_arg, "n", 4, 0);
  require_square_fits(n, "n", 4);
  const int k = read_switch(k_arg, 5);
  betweenness_geodesic_full_socio(socio, tie_betweenness, node_betweenness, n, k);
}

}  // namespace tarnwick
