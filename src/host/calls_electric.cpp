#include "host/calls_electric.h"

#include "electric/dense.h"
#include "electric/electric_internal.h"
#include "host/checks.h"

namespace tarnwick {

void call_process_for_enemies(const double* socio, const double* signs, const double* volts,
                              double* friends, double* enemies, double* total, double* fidelity,
                              const int* n_arg) {
  const int n = read_count(n_arg, "n", 8, 1);
  require_square_fits(n, "n", 8);
  const dense_matrix w = dense_from_host(socio, n, n);
  const dense_matrix s = dense_from_host(signs, n, n);
  const dense_matrix v = dense_from_host(volts, n, 1);
  dense_matrix fr = dense_zeros(n, n);
  dense_matrix en = dense_zeros(n, n);
  double t = 0, f = 0;
  split_downhill_currents(w, s, v, fr, en, t, f);
  dense_to_host(fr, friends);
  dense_to_host(en, enemies);
  *total = t;
  *fidelity = f;
}

void call_solve_volts_symmetric(const double* socio, const double* signs, const int* n_arg,
                                const int* source_arg, const int* sink_arg, double* resistance,
                                double* fidelity, double* volts, double* totals) {
  run_pair_solve(socio, signs, n_arg, source_arg, sink_arg, resistance, fidelity, volts, totals,
                 [](pair_solve& p) {
                   solve_symmetric_pair(p.w, p.s, p.source, p.sink, p.resistance, p.fidelity,
                                        p.volts, p.totals, p.reduced, p.friends, p.enemies);
                 });
}

}  // namespace tarnwick
