// The electrical entry points as the host calls them, minus R: each checks
// its arguments (throwing bad_input before any output is written), copies
// the host vectors into dense matrices, runs the worker and copies the
// results back. The R shims (r_entry_electric.cpp) and the C++ tests call
// these same functions.
#ifndef TARNWICK_CALLS_ELECTRIC_H
#define TARNWICK_CALLS_ELECTRIC_H

namespace tarnwick {

void call_process_for_enemies(const double* socio, const double* signs, const double* volts,
                              double* friends, double* enemies, double* total, double* fidelity,
                              const int* n);

void call_solve_volts_symmetric(const double* socio, const double* signs, const int* n,
                                const int* source, const int* sink, double* resistance,
                                double* fidelity, double* volts, double* totals);

}  // namespace tarnwick

#endif
