// The directed voltage solve and the resistances over pair lists as the host
// calls them, minus R: each checks its arguments (throwing bad_input before
// any output is written), copies the host vectors into dense matrices, runs
// the worker and copies the results back. The six sums (arguments 9 to 14)
// come in the order of current_sum (electric/split/current_sums.h). The R shims
// (host/r/routines.cpp) and the C++ tests call these functions.
#ifndef TARNWICK_CALLS_RESISTANCE_H
#define TARNWICK_CALLS_RESISTANCE_H

namespace tarnwick {

void call_solve_volts_notsymmetric(const double* socio, const double* signs, const int* n,
                                   const int* source, const int* sink, double* resistance,
                                   double* fidelity, double* volts, double* totals);

void call_get_resistances(const double* socio, const double* signs, const int* n,
                          const int* sources, const int* sinks, const int* pair_count,
                          double* resistances, double* fidelities, double* friend_unit_current,
                          double* enemy_unit_current, double* friend_unit_voltage,
                          double* enemy_unit_voltage, double* friend_unit_power,
                          double* enemy_unit_power);

// As call_get_resistances, with the pairs' currents added to the sums the
// host passes in (a list of pairs in several calls sums as in one), and
// per pair 1 in `settled` (argument 15), 0 where a directed solve did not
// settle its current directions within its pass limit, 2 where the solve's
// voltages were not all finite.
void call_get_resistances_running(const double* socio, const double* signs, const int* n,
                                  const int* sources, const int* sinks, const int* pair_count,
                                  double* resistances, double* fidelities,
                                  double* friend_unit_current, double* enemy_unit_current,
                                  double* friend_unit_voltage, double* enemy_unit_voltage,
                                  double* friend_unit_power, double* enemy_unit_power,
                                  int* settled);

// As call_get_resistances_running, a directed network's pairs by the
// settling search (electric/directed/settling_search.h): `settled` holds
// the status codes of host/calls_directed.h (3: the sink cannot be reached
// from the source along the ties' directions; such a pair is not solved,
// its resistance +Inf, its fidelity NaN, and it adds no current), and
// `passes` (argument 16, 2 P ints) each pair's literal passes and
// line-search steps.
void call_get_resistances_settling(const double* socio, const double* signs, const int* n,
                                   const int* sources, const int* sinks, const int* pair_count,
                                   double* resistances, double* fidelities,
                                   double* friend_unit_current, double* enemy_unit_current,
                                   double* friend_unit_voltage, double* enemy_unit_voltage,
                                   double* friend_unit_power, double* enemy_unit_power,
                                   int* settled, int* passes);

}  // namespace tarnwick

#endif
