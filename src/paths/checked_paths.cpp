// The functions of tarnwick/paths.h: their callers' sizes and node numbers
// checked, then the kernels run. With n = 0 there is nothing to write, and
// no source can be a node.
#include "paths/edge_checks.h"
#include "paths/kernels.h"
#include "tarnwick/paths.h"

namespace tarnwick {

// The lengths go in and the distances come out through the one array dist. No source is named, so
// the size is the only thing to check.
void floyd_warshall(double* dist, int n) {
  require_size("floyd_warshall", "n", n);
  // The paths:: prefix matters: unqualified, the name would find this same function, which would
  // then call itself without end.
  paths::floyd_warshall(dist, n);
}

// Only source is checked as a node number; target goes to the kernel as given.
void dijkstra_single(const int* edges, const double* weights, double* dist, int n, int E,
                     int source, int target) {
  paths::require_edge_list("dijkstra_single", edges, n, E);
  // This return has to sit between the two checks. The edge list is still examined when n = 0, but
  // a source check there would refuse every value, even 0, and an empty network would become an
  // error.
  if (n == 0) return;
  require_node("dijkstra_single", "source", source, n);
  paths::dijkstra_single(edges, weights, dist, n, E, source, target);
}

// Every node is a source here, so there is no source to check and n = 0 goes on to the kernel.
void dijkstra_all(const int* edges, const double* weights, double* dist, int n, int E,
                  int threads) {
  paths::require_edge_list("dijkstra_all", edges, n, E);
  paths::dijkstra_all(edges, weights, dist, n, E, threads);
}

// A sociomatrix holds no node numbers, so its size stands in for the edge list check.
void dijkstra_single_socio(const double* socio, double* dist, int n, int source) {
  paths::require_socio_size("dijkstra_single_socio", n);
  if (n == 0) return;
  require_node("dijkstra_single_socio", "source", source, n);
  paths::dijkstra_single_socio(socio, dist, n, source);
}

// When n = 0, table and dist are both left as the caller had them.
void betweenness_geodesic_single(const int* edges, const double* weights, double* table,
                                 double* dist, int n, int E, int source, int target,
                                 path_tolerance tolerance) {
  paths::require_edge_list("betweenness_geodesic_single", edges, n, E);
  if (n == 0) return;
  require_node("betweenness_geodesic_single", "source", source, n);
  paths::betweenness_geodesic_single(edges, weights, table, dist, n, E, source, target,
                                     tolerance);
}

// k, tolerance and threads are passed on unchecked; only the edge list, n and E are examined here.
void betweenness_geodesic_full(const int* edges, const double* weights,
                               double* edge_betweenness, double* node_betweenness, int n, int E,
                               int k, path_tolerance tolerance, int threads) {
  paths::require_edge_list("betweenness_geodesic_full", edges, n, E);
  paths::betweenness_geodesic_full(edges, weights, edge_betweenness, node_betweenness, n, E, k,
                                   tolerance, threads);
}

void betweenness_geodesic_single_socio(const double* socio, double* table, double* dist, int n,
                                       int source, path_tolerance tolerance) {
  paths::require_socio_size("betweenness_geodesic_single_socio", n);
  if (n == 0) return;
  require_node("betweenness_geodesic_single_socio", "source", source, n);
  paths::betweenness_geodesic_single_socio(socio, table, dist, n, source, tolerance);
}

// No node is named, so an empty network needs no early return before the kernel call.
void betweenness_geodesic_full_socio(const double* socio, double* tie_betweenness,
                                     double* node_betweenness, int n, int k,
                                     path_tolerance tolerance, int threads) {
  paths::require_socio_size("betweenness_geodesic_full_socio", n);
  paths::betweenness_geodesic_full_socio(socio, tie_betweenness, node_betweenness, n, k,
                                         tolerance, threads);
}

}  // namespace tarnwick
