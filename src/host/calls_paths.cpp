#include "host/calls_paths.h"

#include "host/checks.h"
#include "paths/kernels.h"

namespace tarnwick {

void call_floyd_warshall(double* dist, const int* n_arg) {
  const int n = read_count(n_arg, "n", 2, 0);
  require_square_fits(n, "n", 2);
  paths::floyd_warshall(dist, n);
}

void call_dijkstra_single(const int* edges, const double* weights, double* dist, const int* n_arg,
                          const int* E_arg, const int* source_arg, const int* target) {
  const edge_list_sizes z = read_edge_list(edges, n_arg, 4, E_arg, 5);
  if (z.n == 0) return;  // no node, nothing to write
  const int source = read_node(source_arg, "source", 6, z.n);
  paths::dijkstra_single(edges, weights, dist, z.n, z.E, source, *target);
}

void call_dijkstra_all(const int* edges, const double* weights, double* dist, const int* n_arg,
                       const int* E_arg) {
  const edge_list_sizes z = read_edge_sizes(n_arg, 4, E_arg, 5);
  require_square_fits(z.n, "n", 4);
  check_edge_nodes(edges, z);
  paths::dijkstra_all(edges, weights, dist, z.n, z.E);
}

void call_dijkstra_single_socio(const double* socio, double* dist, const int* n_arg,
                                const int* source_arg) {
  const int n = read_count(n_arg, "n", 3, 0);
  require_square_fits(n, "n", 3);
  if (n == 0) return;
  const int source = read_node(source_arg, "source", 4, n);
  paths::dijkstra_single_socio(socio, dist, n, source);
}

void call_betweenness_geodesic_single(const int* edges, const double* weights, double* table,
                                      double* dist, const int* n_arg, const int* E_arg,
                                      const int* source_arg, const int* target) {
  const edge_list_sizes z = read_edge_sizes(n_arg, 5, E_arg, 6);
  require_product_fits(static_cast<long long>(z.E) * z.n, "edge-path table (E*n)");
  check_edge_nodes(edges, z);
  if (z.n == 0) return;
  const int source = read_node(source_arg, "source", 7, z.n);
  paths::betweenness_geodesic_single(edges, weights, table, dist, z.n, z.E, source, *target);
}

void call_betweenness_geodesic_full(const int* edges, const double* weights,
                                    double* edge_betweenness, double* node_betweenness,
                                    const int* n_arg, const int* E_arg, const int* k_arg) {
  const edge_list_sizes z = read_edge_list(edges, n_arg, 5, E_arg, 6);
  const int k = read_switch(k_arg, 7);
  paths::betweenness_geodesic_full(edges, weights, edge_betweenness, node_betweenness, z.n, z.E,
                                   k);
}

void call_betweenness_geodesic_single_socio(const double* socio, double* table, double* dist,
                                            const int* n_arg, const int* source_arg) {
  const int n = read_count(n_arg, "n", 4, 0);
  require_product_fits(static_cast<long long>(n) * n * n, "tie-path table (n^3)");
  if (n == 0) return;
  const int source = read_node(source_arg, "source", 5, n);
  paths::betweenness_geodesic_single_socio(socio, table, dist, n, source);
}

void call_betweenness_geodesic_full_socio(const double* socio, double* tie_betweenness,
                                          double* node_betweenness, const int* n_arg,
                                          const int* k_arg) {
  const int n = read_count(n_arg, "n", 4, 0);
  require_square_fits(n, "n", 4);
  const int k = read_switch(k_arg, 5);
  paths::betweenness_geodesic_full_socio(socio, tie_betweenness, node_betweenness, n, k);
}

}  // namespace tarnwick
