// The sparse engines' inputs as the host passes them: the tie list copied
// into a sparse_network, the solver's code, and the check of the factor's
// budget and the solver code (before anything is written).
#ifndef TARNWICK_SPARSE_FROM_HOST_H
#define TARNWICK_SPARSE_FROM_HOST_H

#include "host/checks.h"
#include "tarnwick/sparse_resistance.h"

namespace tarnwick {

sparse_network network_from_host(const int* ends, const edge_list_sizes& sizes,
                                 const double* conductance, const double* sign);

// 1 the factor, 2 conjugate gradients, anything else automatic.
sparse_solver solver_from_host(int code);

// memory_gb at least 0 and the solver code 0, 1 or 2; `memory_argument`
// numbers memory_gb, the solver code the argument after it.
void check_budget_and_solver(const double* memory_gb, int memory_argument, const int* solver);

}  // namespace tarnwick

#endif
