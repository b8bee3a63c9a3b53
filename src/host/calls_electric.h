// The electrical entry points as the host calls them, minus R: each checks
// its arguments (throwing bad_input before any output is written), copies
// the host vectors into dense matrices, runs the worker and copies the
// results back. The R shims (host/r/routines.cpp) and the C++ tests call
// these same functions.
#ifndef TARNWICK_CALLS_ELECTRIC_H
#define TARNWICK_CALLS_ELECTRIC_H

#include "electric/dense/dense.h"
#include "host/checks.h"

namespace tarnwick {

// A worker of one source-sink solve over dense matrices: the symmetric solve
// or the one that picks the directed route.
using pair_worker = void (*)(const dense_matrix& socio, const dense_matrix& signs, int source,
                             int sink, double& resistance, double& fidelity, dense_matrix& volts,
                             dense_matrix& totals, dense_matrix& reduced, dense_matrix& friends,
                             dense_matrix& enemies);

// One source-sink solve as the host calls it: checks n (argument 3), the
// source and the sink (4, 5) before anything is written, copies the inputs,
// runs `solve` on working matrices and writes arguments 6 to 9.
void run_pair_solve(const double* socio, const double* signs, const int* n_arg,
                    const int* source_arg, const int* sink_arg, double* resistance,
                    double* fidelity, double* volts, double* totals, pair_worker solve);

void call_process_for_enemies(const double* socio, const double* signs, const double* volts,
                              double* friends, double* enemies, double* total, double* fidelity,
                              const int* n);

void call_solve_volts_symmetric(const double* socio, const double* signs, const int* n,
                                const int* source, const int* sink, double* resistance,
                                double* fidelity, double* volts, double* totals);

}  // namespace tarnwick

#endif
