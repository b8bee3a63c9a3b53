// .C entry points of the paths family: shortest paths and geodesic
// betweenness.
#include "host/calls_paths.h"
#include "host/r_boundary.h"
#include "host/r_registry.h"

extern "C" {

// Makes the shortest-path and geodesic betweenness routines callable through .C, for networks
// given as an edge list with weights or as a sociomatrix. A call enters a C-linkage shim, which
// passes R's pointers unread to the call_ function of the same name inside run_entry. Below the
// shims, the type arrays and paths_routines describe the same functions to R. Shim, count and type
// array must agree, since the cast to DL_FUNC hides a mismatch from the compiler.
void floyd_warshall(double* dist, int* n) {
  tarnwick::run_entry("floyd_warshall", [&] { tarnwick::call_floyd_warshall(dist, n); });
}

void dijkstra_single(int* edges, double* weights, double* dist, int* n, int* E, int* source,
                     int* target) {
  tarnwick::run_entry("dijkstra_single", [&] {
    tarnwick::call_dijkstra_single(edges, weights, dist, n, E, source, target);
  });
}

void dijkstra_all(int* edges, double* weights, double* dist, int* n, int* E) {
  tarnwick::run_entry("dijkstra_all",
                      [&] { tarnwick::call_dijkstra_all(edges, weights, dist, n, E); });
}

// Needs no E: a sociomatrix's size follows from n alone. There is no target argument either,
// unlike in dijkstra_single.
void dijkstra_single_socio(double* socio, double* dist, int* n, int* source) {
  tarnwick::run_entry("dijkstra_single_socio",
                      [&] { tarnwick::call_dijkstra_single_socio(socio, dist, n, source); });
}

// The kernel of this name in betweenness.cpp returns at once when n <= 0, leaving table and dist
// as they were.
void betweenness_geodesic_single(int* edges, double* weights, double* table, double* dist,
                                 int* n, int* E, int* source, int* target) {
  tarnwick::run_entry("betweenness_geodesic_single", [&] {
    tarnwick::call_betweenness_geodesic_single(edges, weights, table, dist, n, E, source, target);
  });
}

// The kernel of this name in betweenness.cpp forms q = k * dist + (1 - k) for a pair and divides
// the pair's shares by q. With k = 0 a finite distance gives q = 1; with k = 1, q is the distance,
// so a pair at distance 4 counts a quarter.
void betweenness_geodesic_full(int* edges, double* weights, double* edge_betweenness,
                               double* node_betweenness, int* n, int* E, int* k) {
  tarnwick::run_entry("betweenness_geodesic_full", [&] {
    tarnwick::call_betweenness_geodesic_full(edges, weights, edge_betweenness, node_betweenness,
                                             n, E, k);
  });
}

void betweenness_geodesic_single_socio(double* socio, double* table, double* dist, int* n,
                                       int* source) {
  tarnwick::run_entry("betweenness_geodesic_single_socio", [&] {
    tarnwick::call_betweenness_geodesic_single_socio(socio, table, dist, n, source);
  });
}

// The kernels normalise the tie values but leave the node values raw. This layout's normaliser
// adds up q, the edge layout's adds up 1/q: with k = 1, distances 2 and 4 contribute 6 here but
// 0.75 there.
void betweenness_geodesic_full_socio(double* socio, double* tie_betweenness,
                                     double* node_betweenness, int* n, int* k) {
  tarnwick::run_entry("betweenness_geodesic_full_socio", [&] {
    tarnwick::call_betweenness_geodesic_full_socio(socio, tie_betweenness, node_betweenness, n,
                                                   k);
  });
}

}  // extern "C"

namespace tarnwick {
namespace {
R_NativePrimitiveArgType floyd_warshall_types[] = {REALSXP, INTSXP};
R_NativePrimitiveArgType dijkstra_single_types[] = {INTSXP, REALSXP, REALSXP, INTSXP,
                                                    INTSXP, INTSXP,  INTSXP};
R_NativePrimitiveArgType dijkstra_all_types[] = {INTSXP, REALSXP, REALSXP, INTSXP, INTSXP};
R_NativePrimitiveArgType dijkstra_single_socio_types[] = {REALSXP, REALSXP, INTSXP, INTSXP};
// Four integers close the list (n, E, source, target). The full variant below has three (n, E, k),
// so the two arrays can't be shared.
R_NativePrimitiveArgType betweenness_single_types[] = {INTSXP, REALSXP, REALSXP, REALSXP,
                                                       INTSXP, INTSXP,  INTSXP,  INTSXP};
R_NativePrimitiveArgType betweenness_full_types[] = {INTSXP, REALSXP, REALSXP, REALSXP,
                                                     INTSXP, INTSXP,  INTSXP};
R_NativePrimitiveArgType betweenness_single_socio_types[] = {REALSXP, REALSXP, REALSXP, INTSXP,
                                                             INTSXP};
R_NativePrimitiveArgType betweenness_full_socio_types[] = {REALSXP, REALSXP, REALSXP, INTSXP,
                                                           INTSXP};

// Deduces the function's type so that the table rows need not spell out the cast.
template <class F>
DL_FUNC fn(F* f) {
  return reinterpret_cast<DL_FUNC>(f);
}
}  // namespace

// The leading :: picks the C-linkage shims at global scope, whatever namespace tarnwick may
// declare under the same names.
std::vector<R_CMethodDef> paths_routines() {
  return {
      {"floyd_warshall", fn(&::floyd_warshall), 2, floyd_warshall_types},
      {"dijkstra_single", fn(&::dijkstra_single), 7, dijkstra_single_types},
      {"dijkstra_all", fn(&::dijkstra_all), 5, dijkstra_all_types},
      {"dijkstra_single_socio", fn(&::dijkstra_single_socio), 4, dijkstra_single_socio_types},
      {"betweenness_geodesic_single", fn(&::betweenness_geodesic_single), 8,
       betweenness_single_types},
      {"betweenness_geodesic_full", fn(&::betweenness_geodesic_full), 7, betweenness_full_types},
      {"betweenness_geodesic_single_socio", fn(&::betweenness_geodesic_single_socio), 5,
       betweenness_single_socio_types},
      {"betweenness_geodesic_full_socio", fn(&::betweenness_geodesic_full_socio), 5,
       betweenness_full_socio_types},
  };
}
}  // namespace tarnwick
