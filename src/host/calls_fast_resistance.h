// The fast symmetric resistance entry point as the host calls it, minus R:
// checks its sizes and every node index (bad_input before any output is
// written), copies the host vectors into dense matrices, runs the worker and
// copies the results back. The six sums (arguments 9 to 14) come in the
// order of current_sum (electric/split/current_sums.h). The R shim
// (host/r/routines.cpp) and the C++ tests call this same function.
#ifndef TARNWICK_CALLS_FAST_RESISTANCE_H
#define TARNWICK_CALLS_FAST_RESISTANCE_H

namespace tarnwick {

void call_get_resistances_fast_symmetric(const double* socio, const double* signs, const int* n,
                                         const int* sources, const int* sinks, const int* count,
                                         double* resistances, double* fidelities,
                                         double* friend_unit_current, double* enemy_unit_current,
                                         double* friend_unit_voltage, double* enemy_unit_voltage,
                                         double* friend_unit_power, double* enemy_unit_power,
                                         double* inverse0, double* inverse1, double* inverse2);

}  // namespace tarnwick

#endif
