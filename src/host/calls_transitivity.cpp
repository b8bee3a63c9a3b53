/*
 * Unwraps the host's pointer arguments for the two transitivity kernels, which take their sizes by
 * value from what read_edge_list returns.
 */
#include "host/calls_transitivity.h"

#include "host/checks.h"
#include "paths/kernels.h"

namespace tarnwick {

void call_local_transitivity(const int* edges, const double* weights, const int* n_arg,
                             const int* edge_count, const int* type, double* values) {
  // The 3 and 4 are argument positions for the error message, not limits on the sizes.
  const edge_list_sizes z = read_edge_list(edges, n_arg, 3, edge_count, 4);
  // An NA type arrives as INT_MIN, so this test refuses it too.
  if (*type != 0 && *type != 1)
    fail_input("type (argument 5) is %d; it must be 0 (local) or 1 (Barrat)", *type);
  paths::local_transitivity(edges, weights, z.n, z.E, *type == 1, values);
}

void call_global_transitivity(const int* edges, const double* weights, const int* n_arg,
                              const int* edge_count, double* value) {
  const edge_list_sizes z = read_edge_list(edges, n_arg, 3, edge_count, 4);
  *value = paths::global_transitivity(edges, weights, z.n, z.E);
}

}  // namespace tarnwick
