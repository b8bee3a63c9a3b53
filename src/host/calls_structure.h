// The structure entry points as the host calls them, minus R: each reads and
// checks its sizes and every node number of its edge list (throwing
// bad_input before any output is written) with the checks of host/checks.h,
// then runs the unchecked kernel (paths/kernels.h). The routine table
// (r/routines.cpp) and the C++ tests call these same functions.
#ifndef TARNWICK_CALLS_STRUCTURE_H
#define TARNWICK_CALLS_STRUCTURE_H

namespace tarnwick {

void call_network_components_edges(const int* edges, int* labels, const int* n,
                                   const int* edge_count);

void call_network_components_socio(const double* socio, const int* n, int* labels);

void call_clustering_statistics_socio(const double* ties, const int* n, double* in_clustering,
                                      double* cycle_clustering);

void call_short_length_statistics(const int* edges, const double* weights, const int* n,
                                  const int* edge_count, double* in_strength,
                                  double* out_strength, double* in_clustering,
                                  double* cycle_clustering);

// The same within `memory_limit` bytes: `refused` 1 (the ratios left alone)
// where the dense sums would be needed beyond it, else 0.
void call_short_length_statistics_within(const int* edges, const double* weights, const int* n,
                                         const int* edge_count, const double* memory_limit,
                                         double* in_strength, double* out_strength,
                                         double* in_clustering, double* cycle_clustering,
                                         int* refused);

// The third argument of the host routine is never read and is not passed on.
void call_sym_test(const int* edges, const double* weights, const int* edge_count,
                   int* unmatched);

void call_pair_sequence_straight(const int* n, int* pairs);

}  // namespace tarnwick

#endif
