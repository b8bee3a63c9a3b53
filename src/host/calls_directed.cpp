/*
 * Runs the settling search for directed networks on the host's behalf, for one pair over dense
 * matrices or for many pairs over an edge list. Both calls check their arguments before they write
 * any output, then copy the host's arrays into structures of their own and solve on those. How a
 * pair ended is reported through its status code beside the numbers, so a caller has to read the
 * status before relying on a resistance.
 */
#include "host/calls_directed.h"

#include <cmath>

#include "electric/dense/dense.h"
#include "electric/directed/dense_settling.h"
#include "electric/electric_internal.h"
#include "electric/resistance_internal.h"
#include "host/checks.h"
#include "host/sparse_from_host.h"
#include "tarnwick/sparse_directed.h"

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
  // Also counts the asymmetric pairs into its second argument; that count alone decides which of
  // the two solves below runs.
  const dense_int_matrix pairs = asymmetric_pair_list(w, asymmetric);
  int code = settle_ok;
  // These stand for the symmetric branch, which is one solve with no line search; the directed
  // branch overwrites both.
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
    // Reachability is judged on the ties' directions, apart from the search, because the floored
    // conductances let current run backwards and a search can settle on a pair with no directed
    // path. It therefore overrides either outcome above.
    direction_reach reach(ties, floor_conductance(w));
    if (!reach.reaches(source, sink)) code = settle_unreachable;
  }
  const double* x = v.getArray();
  // A value that is not finite turns settled or unsettled into singular, but unreachable keeps
  // precedence.
  for (int i = 0; i < n && code != settle_unreachable; ++i)
    if (!std::isfinite(x[i])) code = settle_singular;
  *status = code;
  *resistance = r;
  *fidelity = f;
  // Voltages and totals are written whatever the status, even when it is singular.
  dense_to_host(v, volts);
  dense_to_host(totals_m, totals);
}

void call_sparse_directed_resistances(const int* ends, const int* n_arg, const int* E_arg,
                                      const double* conductance, const double* sign,
                                      const int* count_arg, const int* sources, const int* sinks,
                                      const double* memory_gb, const int* solver,
                                      double* resistance, double* fidelity, double* sums,
                                      int* status, int* passes, double* statistics) {
  const edge_list_sizes sizes = read_edge_list(ends, n_arg, 2, E_arg, 3);
  // The 6LL makes the product 64-bit before it is checked: 400,000,000 ties give 2,400,000,000,
  // which would overflow a 32-bit int.
  require_product_fits(6LL * sizes.E, "tie sums (6E)");
  const int count = read_count(count_arg, "count", 6, 0);
  require_product_fits(2LL * count, "passes (2P)");
  check_source_sink_pairs(sources, 7, sinks, 8, count, sizes.n, true);
  check_budget_and_solver(memory_gb, 9, solver);
  const std::size_t E = static_cast<std::size_t>(sizes.E);
  const sparse_network net = network_from_host(ends, sizes, conductance, sign);
  sparse_options options;
  options.memory_gb = *memory_gb;
  options.solver = solver_from_host(*solver);
  const std::vector<int> from(sources, sources + count), to(sinks, sinks + count);
  const sparse_directed_result r = sparse_directed_resistances(net, from, to, options);
  std::copy(r.resistance.begin(), r.resistance.end(), resistance);
  std::copy(r.fidelity.begin(), r.fidelity.end(), fidelity);
  // Each of the six sums fills one column of E values: with E = 5, tie 3 of sum 2 (both from 0)
  // lands at 5 * 2 + 3 = 13.
  for (int k = 0; k < 6; ++k) std::copy(r.tie_sums[k].begin(), r.tie_sums[k].end(), sums + E * k);
  for (int p = 0; p < count; ++p) {
    status[p] = r.status[p];
    // The two counts of a pair lie side by side, so pair 3 (from 0) has its passes at 6 and its
    // search steps at 7.
    passes[2 * p] = r.literal_passes[p];
    passes[2 * p + 1] = r.search_steps[p];
  }
  statistics[0] = static_cast<double>(r.factor_nonzeros);
  statistics[1] = r.predicted_factor_bytes;
  statistics[2] = r.threads;
  statistics[3] = static_cast<double>(r.cg_iterations);
}

}  // namespace tarnwick
