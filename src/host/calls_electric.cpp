/*
 * Serves the host's dense calls that split currents by the sign of their ties and that solve one
 * source-sink pair. Each call checks its arguments, works on matrices of its own and copies to the
 * host's arrays only after the worker has returned, so a failed check or a worker that throws
 * leaves the outputs as they were.
 */
#include "host/calls_electric.h"

#include "electric/dense/dense.h"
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

void run_pair_solve(const double* socio, const double* signs, const int* n_arg,
                    const int* source_arg, const int* sink_arg, double* resistance,
                    double* fidelity, double* volts, double* totals, pair_worker solve) {
  // At least 3 nodes are required because the reduced matrix below has n - 2 rows: n = 3 gives 1 x
  // 1, while n = 2 would give an empty one.
  const int n = read_count(n_arg, "n", 3, 3);
  require_square_fits(n, "n", 3);
  const int source = read_node(source_arg, "source", 4, n);
  const int sink = read_node(sink_arg, "sink", 5, n);
  if (source == sink) fail_input("source and sink (arguments 4 and 5) are both node %d", source);
  dense_matrix v = dense_zeros(n, 1), totals_m = dense_zeros(n, 1),
               reduced = dense_zeros(n - 2, n - 2), friends = dense_zeros(n, n),
               enemies = dense_zeros(n, n);
  double r = 0, f = 0;
  // The reduced matrix, friends and enemies are room for the worker and are dropped on return;
  // only r, f, v and the totals reach the host.
  solve(dense_from_host(socio, n, n), dense_from_host(signs, n, n), source, sink, r, f, v,
        totals_m, reduced, friends, enemies);
  *resistance = r;
  *fidelity = f;
  dense_to_host(v, volts);
  dense_to_host(totals_m, totals);
}

void call_solve_volts_symmetric(const double* socio, const double* signs, const int* n_arg,
                                const int* source_arg, const int* sink_arg, double* resistance,
                                double* fidelity, double* volts, double* totals) {
  run_pair_solve(socio, signs, n_arg, source_arg, sink_arg, resistance, fidelity, volts, totals,
                 solve_symmetric_pair);
}

}  // namespace tarnwick
