#include "host/calls_directed.h"

#include <cmath>

#include "electric/dense.h"
#include "electric/directed/dense_settling.h"
#include "electric/electric_internal.h"
#include "electric/resistance_internal.h"
#include "host/checks.h"

namespace tarnwick {

void call_solve_volts_settling(const double* socio, const double* signs, const int* n_arg,
                               const int* source_arg, const int* sink_arg, double* resistance,
                               double* fidelity, double* volts, double* totals, int* status,
                               int* passes) {
  const int n = read_count(n_arg, "n", 3, 3);
  require_square_fits(n, "n", 3);
  const int source = read_node(source_arg, "source", 4, n);
  const int sink = read_node(sink_arg, "sink", 5, n);
  if (source == sink) fail_input("source and sink (arguments 4 and 5) are both node %d", source);
  const dense_matrix w = dense_from_host(socio, n, n);
  const dense_matrix s = dense_from_host(signs, n, n);
  dense_matrix v = dense_zeros(n, 1), totals_m = dense_zeros(n, 1),
               reduced = dense_zeros(n - 2, n - 2), friends = dense_zeros(n, n),
               enemies = dense_zeros(n, n);
  double r = 0, f = 0;
  int asymmetric = 0;
  const dense_int_matrix pairs = asymmetric_pair_list(w, asymmetric);
  int code = settle_ok;
  passes[0] = 1;
  passes[1] = 0;
  if (asymmetric == 0) {
    solve_symmetric_pair(w, s, source, sink, r, f, v, totals_m, reduced, friends, enemies);
  } else {
    const dense_matrix floored = floored_conductances(w, pairs);
    const directed_tie_list ties = tie_list_of_matrix(floored, pairs, asymmetric);
    const settling_outcome out = settle_dense_pair(ties, floored, s, source, sink, pairs, r, f,
                                                   v, totals_m, reduced, friends, enemies);
    passes[0] = static_cast<int>(out.literal_passes);
    passes[1] = static_cast<int>(out.search_steps);
    code = out.settled ? settle_ok : settle_unsettled;
    direction_reach reach(ties, floor_conductance(w));
    if (!reach.reaches(source, sink)) code = settle_unreachable;
  }
  const double* x = v.getArray();
  for (int i = 0; i < n && code != settle_unreachable; ++i)
    if (!std::isfinite(x[i])) code = settle_singular;
  *status = code;
  *resistance = r;
  *fidelity = f;
  dense_to_host(v, volts);
  dense_to_host(totals_m, totals);
}

}  // namespace tarnwick
