// The local clustering coefficients as the host calls them: the sizes, the
// node numbers and the type are checked (bad_input before any output is
// written), then the kernel of paths/kernels.h runs.
#ifndef TARNWICK_CALLS_TRANSITIVITY_H
#define TARNWICK_CALLS_TRANSITIVITY_H

namespace tarnwick {

// type: 0 for the local coefficient, 1 for Barrat's.
void call_local_transitivity(const int* edges, const double* weights, const int* n,
                             const int* edge_count, const int* type, double* values);

// The global coefficient (three times the triangles over the connected
// triples) of the same simple undirected network.
void call_global_transitivity(const int* edges, const double* weights, const int* n,
                              const int* edge_count, double* value);

}  // namespace tarnwick

#endif
