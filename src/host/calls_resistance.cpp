#include "host/calls_resistance.h"

#include <tuple>

#include "electric/dense.h"
#include "host/calls_electric.h"
#include "electric/electric_internal.h"
#include "electric/resistance_internal.h"
#include "host/checks.h"
#include "core/console.h"

namespace tarnwick {

void call_solve_volts_notsymmetric(const double* socio, const double* signs, const int* n_arg,
                                   const int* source_arg, const int* sink_arg, double* resistance,
                                   double* fidelity, double* volts, double* totals) {
  run_pair_solve(socio, signs, n_arg, source_arg, sink_arg, resistance, fidelity, volts, totals,
                 [](pair_solve& p) {
                   int asymmetric = 0;
                   const dense_int_matrix pairs = asymmetric_pair_list(p.w, asymmetric);
                   if (asymmetric > 0)
                     solve_directed_passes(floored_conductances(p.w, pairs), p.s, p.source,
                                           p.sink, pairs, p.resistance, p.fidelity, p.volts,
                                           p.totals, p.reduced, p.friends, p.enemies);
                   else
                     solve_symmetric_pair(p.w, p.s, p.source, p.sink, p.resistance, p.fidelity,
                                          p.volts, p.totals, p.reduced, p.friends, p.enemies);
                 });
}

void call_get_resistances(const double* socio, const double* signs, const int* n_arg,
                          const int* sources, const int* sinks, const int* pair_count,
                          double* resistances, double* fidelities, double* weighted_friends,
                          double* weighted_enemies, double* friend_sum, double* enemy_sum,
                          double* root_friends, double* root_enemies) {
  const int n = read_count(n_arg, "n", 3, 0);
  require_square_fits(n, "n", 3);
  const int p = read_count(pair_count, "P", 6, 0);
  if (p > 0 && n < 3)
    fail_input("n (argument 3) is %d; solving %d pair%s needs at least 3 nodes", n, p,
               p == 1 ? "" : "s");
  for (int i = 0; i < p; ++i) {
    const int s = sources[i], t = sinks[i];
    for (const auto& [value, name, argument] :
         {std::make_tuple(s, "source", 4), std::make_tuple(t, "sink", 5)}) {
      if (value == na_integer)
        fail_input("pair %d: the %s (argument %d, element %d) is NA", i + 1, name, argument,
                   i + 1);
      if (value < 0 || value >= n)
        fail_input(
            "pair %d: the %s (argument %d, element %d) is %d; it must be a node index in "
            "0..%d (0-based, n = %d)",
            i + 1, name, argument, i + 1, value, n - 1, n);
    }
    if (s == t)
      fail_input("pair %d: source and sink (arguments 4 and 5, element %d) are both node %d",
                 i + 1, i + 1, s);
  }

  const dense_matrix w = dense_from_host(socio, n, n);
  const dense_matrix sg = dense_from_host(signs, n, n);
  dense_matrix r = dense_zeros(1, p), f = dense_zeros(1, p);
  if (debug_mode > 0) console_stream_line(n, " ", p);
  dense_matrix sums[6] = {dense_zeros(n, n), dense_zeros(n, n), dense_zeros(n, n),
                          dense_zeros(n, n), dense_zeros(n, n), dense_zeros(n, n)};
  resistances_over_pairs(w, sg, sources, sinks, p, r, f, sums[0], sums[1], sums[2], sums[3],
                         sums[4], sums[5]);
  if (p > 0) {
    dense_to_host(r, resistances);
    dense_to_host(f, fidelities);
  }
  if (debug_mode > 0) {
    console_line("post eq-fid");
    console_line("post volt");
  }
  if (n > 0) {
    double* const out[6] = {weighted_friends, weighted_enemies, friend_sum,
                            enemy_sum,        root_friends,     root_enemies};
    for (int k = 0; k < 6; ++k) dense_to_host(sums[k], out[k]);
  }
  if (debug_mode > 0) console_line("post-av-curr");
}

}  // namespace tarnwick
