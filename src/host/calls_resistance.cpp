/*
 * Runs the directed voltage solve and the resistance solves over a list of pairs on vectors the
 * host owns. The single-pair call only picks a solver and hands its arguments on. The three list
 * calls gather their six sum pointers into one array and meet in resistances_call; they differ in
 * whether the sums start from zero or from the host's contents, whether the settling search is
 * used, and which per-pair outputs are filled. There the solve works on local matrices, and the
 * host's vectors are written only after it has returned.
 */
#include "host/calls_resistance.h"

#include <algorithm>
#include <vector>

#include "electric/dense/dense.h"
#include "host/calls_electric.h"
#include "electric/split/current_sums.h"
#include "electric/resistance_internal.h"
#include "host/checks.h"
#include "core/console.h"

namespace tarnwick {

// Checks nothing itself: run_pair_solve gets the arguments unchanged, and the one choice made here
// is the solver, solve_pair_by_symmetry.
void call_solve_volts_notsymmetric(const double* socio, const double* signs, const int* n_arg,
                                   const int* source_arg, const int* sink_arg, double* resistance,
                                   double* fidelity, double* volts, double* totals) {
  run_pair_solve(socio, signs, n_arg, source_arg, sink_arg, resistance, fidelity, volts, totals,
                 solve_pair_by_symmetry);
}

namespace {

// The checked resistance call; the sums start from zero, or, with
// `running`, from what the host's vectors hold, so that a list of pairs
// split into calls adds up as in one call. `settled` (may be null) gets
// each pair's settled flag.
void resistances_call(const double* socio, const double* signs, const int* n_arg,
                      const int* sources, const int* sinks, const int* pair_count,
                      double* resistances, double* fidelities, double* const (&out)[current_sum::count],
                      bool running, int* settled, bool settle = false, int* passes = nullptr) {
  const int n = read_count(n_arg, "n", 3, 0);
  require_square_fits(n, "n", 3);
  // P may be 0. The call then still runs to its end and returns the six sums, as zeros or, with
  // `running`, as they came in.
  const int p = read_count(pair_count, "P", 6, 0);
  // Small networks are refused only when there is a pair to solve: n = 2 with P = 1 fails, n = 2
  // with P = 0 passes.
  if (p > 0 && n < 3)
    fail_input("n (argument 3) is %d; solving %d pair%s needs at least 3 nodes", n, p,
               p == 1 ? "" : "s");
  check_source_sink_pairs(sources, 4, sinks, 5, p, n, true);

  const dense_matrix w = dense_from_host(socio, n, n);
  const dense_matrix sg = dense_from_host(signs, n, n);
  // One row of p entries each, so that copying them out fills the host's vectors in pair order.
  dense_matrix r = dense_zeros(1, p), f = dense_zeros(1, p);
  if (debug_mode > 0) console_stream_line(n, " ", p);
  // With `running` this reads the host's sums, so it has to happen before the copy back at the end
  // overwrites them.
  const auto start = [&](int k) { return running ? dense_from_host(out[k], n, n) : dense_zeros(n, n); };
  // Position k here, in out[k] and in the pointer list handed to the worker must mean the same
  // sum; the order is that of current_sum.
  dense_matrix sums[current_sum::count] = {start(0), start(1), start(2), start(3), start(4), start(5)};
  std::vector<int> flags(static_cast<std::size_t>(p), 1);
  // Two entries per pair; p is widened before the doubling so that 2 * p cannot overflow an int.
  std::vector<int> steps(2 * static_cast<std::size_t>(p), 0);
  resistances_over_pairs(w, sg, sources, sinks, p, r, f,
                         {&sums[0], &sums[1], &sums[2], &sums[3], &sums[4], &sums[5]}, true,
                         flags.data(), settle, steps.data());
  // Without pairs there are no per-pair results, and these four outputs stay as the host passed
  // them.
  if (p > 0) {
    dense_to_host(r, resistances);
    dense_to_host(f, fidelities);
    // The plain call passes no settled vector, and only the settling call passes one for the
    // passes.
    if (settled != nullptr) std::copy(flags.begin(), flags.end(), settled);
    if (passes != nullptr) std::copy(steps.begin(), steps.end(), passes);
  }
  if (debug_mode > 0) {
    console_line("post eq-fid");
    console_line("post volt");
  }
  if (n > 0)
    for (int k = 0; k < current_sum::count; ++k) dense_to_host(sums[k], out[k]);
  if (debug_mode > 0) console_line("post-av-curr");
}

}  // namespace

void call_get_resistances(const double* socio, const double* signs, const int* n_arg,
                          const int* sources, const int* sinks, const int* pair_count,
                          double* resistances, double* fidelities, double* friend_unit_current,
                          double* enemy_unit_current, double* friend_unit_voltage,
                          double* enemy_unit_voltage, double* friend_unit_power,
                          double* enemy_unit_power) {
  // Must follow the order of current_sum, since resistances_call knows the sums by position only.
  double* const out[current_sum::count] = {friend_unit_current, enemy_unit_current,
                                           friend_unit_voltage, enemy_unit_voltage,
                                           friend_unit_power,   enemy_unit_power};
  // Not running: whatever the six vectors held before is overwritten, not added to.
  resistances_call(socio, signs, n_arg, sources, sinks, pair_count, resistances, fidelities, out,
                   false, nullptr);
}

void call_get_resistances_running(const double* socio, const double* signs, const int* n_arg,
                                  const int* sources, const int* sinks, const int* pair_count,
                                  double* resistances, double* fidelities,
                                  double* friend_unit_current, double* enemy_unit_current,
                                  double* friend_unit_voltage, double* enemy_unit_voltage,
                                  double* friend_unit_power, double* enemy_unit_power,
                                  int* settled) {
  double* const out[current_sum::count] = {friend_unit_current, enemy_unit_current,
                                           friend_unit_voltage, enemy_unit_voltage,
                                           friend_unit_power,   enemy_unit_power};
  // The host must fill the six sums before the first call, normally with zeros. With five pairs
  // sent as three and then two, the second call starts from the sums of the first, while its
  // resistances, fidelities and flags cover its own two pairs only.
  resistances_call(socio, signs, n_arg, sources, sinks, pair_count, resistances, fidelities, out,
                   true, settled);
}

void call_get_resistances_settling(const double* socio, const double* signs, const int* n_arg,
                                   const int* sources, const int* sinks, const int* pair_count,
                                   double* resistances, double* fidelities,
                                   double* friend_unit_current, double* enemy_unit_current,
                                   double* friend_unit_voltage, double* enemy_unit_voltage,
                                   double* friend_unit_power, double* enemy_unit_power,
                                   int* settled, int* passes) {
  double* const out[current_sum::count] = {friend_unit_current, enemy_unit_current,
                                           friend_unit_voltage, enemy_unit_voltage,
                                           friend_unit_power,   enemy_unit_power};
  // The sums run on here too, so they need the same starting values as in
  // call_get_resistances_running; the second `true` turns the settling search on.
  resistances_call(socio, signs, n_arg, sources, sinks, pair_count, resistances, fidelities, out,
                   true, settled, true, passes);
}

}  // namespace tarnwick
