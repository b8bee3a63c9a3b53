// The shortest-path and geodesic-betweenness entry points as the host calls
// them, minus R: each reads its sizes, checks every tail, head and source
// against n (throwing bad_input before any output is written), then runs the
// unchecked kernel (paths/kernels.h) straight on the host's vectors. Targets
// are not checked: a target that is no node number means "no early stop".
// The routine table (r/routines.cpp) and the C++ tests call these functions.
// The betweenness calls come twice: as registered from the start (the total
// rule of tarnwick/paths.h), and as *_tol with a last argument that selects
// the rule.
#ifndef TARNWICK_CALLS_PATHS_H
#define TARNWICK_CALLS_PATHS_H

#include "tarnwick/paths.h"

namespace tarnwick {

// The rule argument of the *_tol calls: 0 for the total rule, 1 for the
// relative one; anything else throws bad_input.
path_tolerance read_tolerance(const int* value, int argument);

void call_floyd_warshall(double* dist, const int* n);

void call_dijkstra_single(const int* edges, const double* weights, double* dist, const int* n,
                          const int* E, const int* source, const int* target);

void call_dijkstra_all(const int* edges, const double* weights, double* dist, const int* n,
                       const int* E);

void call_dijkstra_single_socio(const double* socio, double* dist, const int* n,
                                const int* source);

void call_betweenness_geodesic_single(const int* edges, const double* weights, double* table,
                                      double* dist, const int* n, const int* E,
                                      const int* source, const int* target);

void call_betweenness_geodesic_full(const int* edges, const double* weights,
                                    double* edge_betweenness, double* node_betweenness,
                                    const int* n, const int* E, const int* k);

void call_betweenness_geodesic_single_socio(const double* socio, double* table, double* dist,
                                            const int* n, const int* source);

void call_betweenness_geodesic_full_socio(const double* socio, double* tie_betweenness,
                                          double* node_betweenness, const int* n, const int* k);

void call_betweenness_geodesic_single_tol(const int* edges, const double* weights, double* table,
                                          double* dist, const int* n, const int* E,
                                          const int* source, const int* target,
                                          const int* tolerance);

void call_betweenness_geodesic_full_tol(const int* edges, const double* weights,
                                        double* edge_betweenness, double* node_betweenness,
                                        const int* n, const int* E, const int* k,
                                        const int* tolerance);

void call_betweenness_geodesic_single_socio_tol(const double* socio, double* table, double* dist,
                                                const int* n, const int* source,
                                                const int* tolerance);

void call_betweenness_geodesic_full_socio_tol(const double* socio, double* tie_betweenness,
                                              double* node_betweenness, const int* n,
                                              const int* k, const int* tolerance);

}  // namespace tarnwick

#endif
