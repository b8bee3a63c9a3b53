#include "host/calls_resistance.h"

#include "electric/dense.h"
#include "host/calls_electric.h"
#include "electric/current_sums.h"
#include "electric/resistance_internal.h"
#include "host/checks.h"
#include "core/console.h"

namespace tarnwick {

void call_solve_volts_notsymmetric(const double* socio, const double* signs, const int* n_arg,
                                   const int* source_arg, const int* sink_arg, double* resistance,
                                   double* fidelity, double* volts, double* totals) {
  run_pair_solve(socio, signs, n_arg, source_arg, sink_arg, resistance, fidelity, volts, totals,
                 solve_pair_by_symmetry);
}

void call_get_resistances(const double* socio, const double* signs, const int* n_arg,
                          const int* sources, const int* sinks, const int* pair_count,
                          double* resistances, double* fidelities, double* friend_unit_current,
                          double* enemy_unit_current, double* friend_unit_voltage,
                          double* enemy_unit_voltage, double* friend_unit_power,
                          double* enemy_unit_power) {
  const int n = read_count(n_arg, "n", 3, 0);
  require_square_fits(n, "n", 3);
  const int p = read_count(pair_count, "P", 6, 0);
  if (p > 0 && n < 3)
    fail_input("n (argument 3) is %d; solving %d pair%s needs at least 3 nodes", n, p,
               p == 1 ? "" : "s");
  check_source_sink_pairs(sources, 4, sinks, 5, p, n, true);

  const dense_matrix w = dense_from_host(socio, n, n);
  const dense_matrix sg = dense_from_host(signs, n, n);
  dense_matrix r = dense_zeros(1, p), f = dense_zeros(1, p);
  if (debug_mode > 0) console_stream_line(n, " ", p);
  dense_matrix sums[current_sum::count] = {dense_zeros(n, n), dense_zeros(n, n), dense_zeros(n, n),
                          dense_zeros(n, n), dense_zeros(n, n), dense_zeros(n, n)};
  resistances_over_pairs(w, sg, sources, sinks, p, r, f,
                         {&sums[0], &sums[1], &sums[2], &sums[3], &sums[4], &sums[5]});
  if (p > 0) {
    dense_to_host(r, resistances);
    dense_to_host(f, fidelities);
  }
  if (debug_mode > 0) {
    console_line("post eq-fid");
    console_line("post volt");
  }
  if (n > 0) {
    double* const out[current_sum::count] = {friend_unit_current, enemy_unit_current,
                                             friend_unit_voltage, enemy_unit_voltage,
                                             friend_unit_power,   enemy_unit_power};
    for (int k = 0; k < current_sum::count; ++k) dense_to_host(sums[k], out[k]);
  }
  if (debug_mode > 0) console_line("post-av-curr");
}

}  // namespace tarnwick
