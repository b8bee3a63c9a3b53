/*
 * Carries the host's flat arrays into the sparse electrical engine and its results back out. Each
 * call checks its arguments, builds a sparse_network that owns copies of the ties, fills an
 * options struct, runs one engine function and copies the returned vectors into the host's arrays.
 * Outputs are written only after the engine has returned, so a failed check or an exception from
 * the engine leaves them untouched. Solver codes are translated on the way in and out, and counts
 * of mixed types are returned as doubles in one statistics array, whose length and meaning differ
 * from call to call.
 */
#include "host/calls_sparse.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "host/checks.h"
#include "host/sparse_from_host.h"
#include "tarnwick/sparse_estimates.h"
#include "tarnwick/sparse_resistance.h"

namespace tarnwick {

// Copies the ties into a network that no longer depends on the host's memory. It checks nothing
// itself: the sizes must come from read_edge_list or an equal check of the same ends, or the
// copies could run past the arrays.
sparse_network network_from_host(const int* ends, const edge_list_sizes& sizes,
                                 const double* conductance, const double* sign) {
  sparse_network net;
  net.nodes = sizes.n;
  // Widened so that 2 * E below cannot overflow an int when E is above 1073741823.
  const std::size_t E = static_cast<std::size_t>(sizes.E);
  // Tails fill the first half of ends and heads the second. With E = 3 and ends 0 1 2 1 2 0, from
  // is 0 1 2 and to is 1 2 0, giving the ties 0-1, 1-2 and 2-0.
  net.from.assign(ends, ends + E);
  net.to.assign(ends + E, ends + 2 * E);
  net.conductance.assign(conductance, conductance + E);
  net.sign.assign(sign, sign + E);
  return net;
}

// Every code other than 1 and 2 becomes automatic, so a wrong code such as 3 would pass unnoticed
// here; check_budget_and_solver has to reject it beforehand.
sparse_solver solver_from_host(int code) {
  return code == 1   ? sparse_solver::cholesky
         : code == 2 ? sparse_solver::conjugate_gradients
                     : sparse_solver::automatic;
}

// Assumes that solver directly follows memory_gb in the caller's parameter list, since its
// position in the message is memory_argument + 1.
void check_budget_and_solver(const double* memory_gb, int memory_argument, const int* solver) {
  // Written as a negation so that NaN fails too. A budget of 0 and +Inf both pass.
  if (!(*memory_gb >= 0))
    fail_input("memory_gb (argument %d) is %g; it must be at least 0", memory_argument,
               *memory_gb);
  if (*solver < 0 || *solver > 2)
    fail_input("solver (argument %d) is %d; it must be 0 (automatic), 1 (Cholesky) or 2 "
               "(conjugate gradients)", memory_argument + 1, *solver);
}

namespace {

// The reverse of solver_from_host, applied to the solver the result names rather than the one
// asked for, so a request of 0 can come back as 1 or 2.
int solver_to_host(sparse_solver solver) {
  return solver == sparse_solver::cholesky              ? 1
         : solver == sparse_solver::conjugate_gradients ? 2
                                                        : 0;
}

// The pairs' call, with or without (nullptr) resistances in series; the
// arguments after `sinks` move up by one with them.
void sparse_resistances_from_host(const int* ends, const int* n_arg, const int* E_arg,
                                  const double* conductance, const double* sign,
                                  const int* count_arg, const int* sources, const int* sinks,
                                  const double* in_series, const double* memory_gb,
                                  const int* solver, double* resistance, double* fidelity,
                                  double* sums, int* solver_used, double* statistics) {
  const edge_list_sizes sizes = read_edge_list(ends, n_arg, 2, E_arg, 3);
  // The sums array holds six values per tie. The long long factor matters from E = 357913942 on,
  // where 6 * E is 2147483652 and no longer fits an int.
  require_product_fits(6LL * sizes.E, "tie sums (6E)");
  const int count = read_count(count_arg, "count", 6, 0);
  check_source_sink_pairs(sources, 7, sinks, 8, count, sizes.n, true);
  // With in_series as argument 9, memory_gb moves from 9 to 10 and solver from 10 to 11. The shift
  // keeps the positions in error messages right for both public calls.
  const int shift = in_series ? 1 : 0;
  // The null test guards the loop, since the plain call has no array to read. Zero is allowed and
  // adds nothing in series; NaN, infinities and negative values fail.
  if (in_series)
    for (int p = 0; p < count; ++p)
      if (!(std::isfinite(in_series[p]) && in_series[p] >= 0))
        fail_input("in_series (argument 9) holds %g at pair %d; it must be finite and at "
                   "least 0", in_series[p], p + 1);
  check_budget_and_solver(memory_gb, 9 + shift, solver);

  // Built only once every check has passed, so bad input costs no copying of the ties.
  const sparse_network net = network_from_host(ends, sizes, conductance, sign);
  const std::size_t E = static_cast<std::size_t>(sizes.E);
  sparse_options options;
  options.memory_gb = *memory_gb;
  options.solver = solver_from_host(*solver);
  const std::vector<int> from(sources, sources + count), to(sinks, sinks + count);
  // An empty vector tells the engine that no series resistances were given, in place of the null
  // pointer used on the host's side.
  const std::vector<double> added =
      in_series ? std::vector<double>(in_series, in_series + count) : std::vector<double>();
  const sparse_result r = sparse_resistances(net, from, to, options, added);

  // The resistance and fidelity arrays must have room for as many values as the engine returns,
  // because std::copy goes by the length of the result and not of the destination.
  std::copy(r.resistance.begin(), r.resistance.end(), resistance);
  std::copy(r.fidelity.begin(), r.fidelity.end(), fidelity);
  // Each of the six sums is a block of E values laid end to end. With E = 4, block k = 2 fills
  // sums[8] to sums[11].
  for (int k = 0; k < 6; ++k) std::copy(r.tie_sums[k].begin(), r.tie_sums[k].end(), sums + E * k);
  *solver_used = solver_to_host(r.solver);
  statistics[0] = static_cast<double>(r.factor_nonzeros);
  statistics[1] = r.predicted_factor_bytes;
  statistics[2] = static_cast<double>(r.cg_iterations);
  statistics[3] = r.unconverged_pairs;
}

}  // namespace

void call_sparse_resistances(const int* ends, const int* n_arg, const int* E_arg,
                             const double* conductance, const double* sign, const int* count_arg,
                             const int* sources, const int* sinks, const double* memory_gb,
                             const int* solver, double* resistance, double* fidelity,
                             double* sums, int* solver_used, double* statistics) {
  // The null pointer selects the form without series resistances, and with it the argument numbers
  // that start memory_gb at 9.
  sparse_resistances_from_host(ends, n_arg, E_arg, conductance, sign, count_arg, sources, sinks,
                               nullptr, memory_gb, solver, resistance, fidelity, sums,
                               solver_used, statistics);
}

void call_sparse_resistances_series(const int* ends, const int* n_arg, const int* E_arg,
                                    const double* conductance, const double* sign,
                                    const int* count_arg, const int* sources, const int* sinks,
                                    const double* in_series, const double* memory_gb,
                                    const int* solver, double* resistance, double* fidelity,
                                    double* sums, int* solver_used, double* statistics) {
  sparse_resistances_from_host(ends, n_arg, E_arg, conductance, sign, count_arg, sources, sinks,
                               in_series, memory_gb, solver, resistance, fidelity, sums,
                               solver_used, statistics);
}

void call_sparse_resistance_sums(const int* ends, const int* n_arg, const int* E_arg,
                                 const double* conductance, const double* sign,
                                 const double* memory_gb, double* resistance_sum,
                                 double* kirchhoff_index, double* factor_nonzeros) {
  const edge_list_sizes sizes = read_edge_list(ends, n_arg, 2, E_arg, 3);
  // Tested here and not through check_budget_and_solver, because this call has no solver argument
  // for that function to read; options.solver keeps its default.
  if (!(*memory_gb >= 0))
    fail_input("memory_gb (argument 6) is %g; it must be at least 0", *memory_gb);
  sparse_options options;
  options.memory_gb = *memory_gb;
  // The network is a temporary that lives until the engine call has returned, so the engine can
  // read it throughout but the result must not refer to it afterwards.
  const sparse_resistance_sums_result r =
      sparse_resistance_sums(network_from_host(ends, sizes, conductance, sign), options);
  std::copy(r.resistance_sum.begin(), r.resistance_sum.end(), resistance_sum);
  std::copy(r.kirchhoff_index.begin(), r.kirchhoff_index.end(), kirchhoff_index);
  *factor_nonzeros = static_cast<double>(r.factor_nonzeros);
}

void call_sparse_resistance_sums_estimate(const int* ends, const int* n_arg, const int* E_arg,
                                          const double* conductance, const double* sign,
                                          const double* accuracy, const int* per_node,
                                          const int* seed, const int* max_probes,
                                          double* resistance_sum, double* sum_half_width,
                                          double* kirchhoff_index, double* index_half_width,
                                          double* statistics) {
  const edge_list_sizes sizes = read_edge_list(ends, n_arg, 2, E_arg, 3);
  // Both ends are excluded: 0.05 passes, while 0, 1 and NaN fail.
  if (!(*accuracy > 0 && *accuracy < 1))
    fail_input("accuracy (argument 6) is %g; it must lie between 0 and 1", *accuracy);
  if (*per_node != 0 && *per_node != 1)
    fail_input("per_node (argument 7) is %d; it must be 0 or 1", *per_node);
  if (*max_probes < 32)
    fail_input("max_probes (argument 9) is %d; it must be at least 32", *max_probes);
  resistance_sums_estimate_options options;
  options.accuracy = *accuracy;
  options.per_node = *per_node == 1;
  // The step through 32 bits keeps a negative seed from being sign-extended. Seed -1 becomes
  // 4294967295, where a direct cast to 64 bits would give 18446744073709551615.
  options.seed = static_cast<std::uint64_t>(static_cast<std::uint32_t>(*seed));
  options.max_probes = *max_probes;
  const resistance_sums_estimate_result r =
      estimate_resistance_sums(network_from_host(ends, sizes, conductance, sign), options);
  // The estimates are copied together with their half-widths, the two staying in the same node
  // order. They are written even when the accuracy was not reached, so the caller must look at
  // statistics[3] before relying on them.
  std::copy(r.resistance_sum.begin(), r.resistance_sum.end(), resistance_sum);
  std::copy(r.resistance_sum_half_width.begin(), r.resistance_sum_half_width.end(),
            sum_half_width);
  std::copy(r.kirchhoff_index.begin(), r.kirchhoff_index.end(), kirchhoff_index);
  std::copy(r.kirchhoff_index_half_width.begin(), r.kirchhoff_index_half_width.end(),
            index_half_width);
  statistics[0] = r.probes;
  statistics[1] = static_cast<double>(r.cg_iterations);
  statistics[2] = r.unconverged;
  statistics[3] = r.met ? 1 : 0;
}

void call_sparse_voltages(const int* ends, const int* n_arg, const int* E_arg,
                          const double* conductance, const double* sign, const int* source,
                          const int* sink, const double* memory_gb, const int* solver,
                          double* volts, double* currents, double* resistance, double* fidelity,
                          int* solver_used, double* statistics) {
  const edge_list_sizes sizes = read_edge_list(ends, n_arg, 2, E_arg, 3);
  // The single source and sink are checked as a list of one pair, which works because each pointer
  // addresses one int.
  check_source_sink_pairs(source, 6, sink, 7, 1, sizes.n, true);
  check_budget_and_solver(memory_gb, 8, solver);
  sparse_options options;
  options.memory_gb = *memory_gb;
  options.solver = solver_from_host(*solver);
  const sparse_voltages_result r = sparse_voltages(
      network_from_host(ends, sizes, conductance, sign), *source, *sink, options);
  std::copy(r.volts.begin(), r.volts.end(), volts);
  std::copy(r.currents.begin(), r.currents.end(), currents);
  *resistance = r.resistance;
  *fidelity = r.fidelity;
  *solver_used = solver_to_host(r.solver);
  statistics[0] = static_cast<double>(r.factor_nonzeros);
  statistics[1] = r.predicted_factor_bytes;
  statistics[2] = static_cast<double>(r.cg_iterations);
  // Inverted so that a nonzero value signals trouble, as the count of unconverged pairs does in
  // the pairs' calls.
  statistics[3] = r.converged ? 0 : 1;
}

void call_sparse_flow_betweenness(const int* ends, const int* n_arg, const int* E_arg,
                                  const double* conductance, const double* sign,
                                  const double* memory_gb, const int* solver, const int* first,
                                  const int* count, double* node, double* tie, int* solver_used,
                                  double* statistics) {
  const edge_list_sizes sizes = read_edge_list(ends, n_arg, 2, E_arg, 3);
  check_budget_and_solver(memory_gb, 6, solver);
  // The range counts the network's ties after parallel ones are merged, so its positions need not
  // match those in ends and E is not its true length.
  const int from = read_count(first, "first", 8, 0);
  const int ties = read_count(count, "count", 9, 0);
  sparse_options options;
  options.memory_gb = *memory_gb;
  options.solver = solver_from_host(*solver);
  const sparse_flow_betweenness_result r = sparse_flow_betweenness_part(
      network_from_host(ends, sizes, conductance, sign), from, ties, options);
  std::copy(r.node.begin(), r.node.end(), node);
  std::copy(r.tie.begin(), r.tie.end(), tie);
  *solver_used = solver_to_host(r.solver);
  statistics[0] = static_cast<double>(r.factor_nonzeros);
  statistics[1] = r.predicted_factor_bytes;
  statistics[2] = static_cast<double>(r.cg_iterations);
  statistics[3] = r.failed_ties;
  // The number of merged ties is known only from the result. A caller that splits the work into
  // ranges can use it to tell where the last range ends.
  statistics[4] = static_cast<double>(r.network_ties);
}

void call_sparse_sampled_flow_betweenness(const int* ends, const int* n_arg, const int* E_arg,
                                          const double* conductance, const double* sign,
                                          const double* memory_gb, const int* solver,
                                          const int* pairs, const int* sources, const int* sinks,
                                          double* node, double* tie, int* solver_used,
                                          double* statistics) {
  const edge_list_sizes sizes = read_edge_list(ends, n_arg, 2, E_arg, 3);
  check_budget_and_solver(memory_gb, 6, solver);
  const int k = read_count(pairs, "pairs", 8, 0);
  // Must come before the two vectors below are built, and k before that, since k sets how many
  // entries are read from sources and sinks.
  check_source_sink_pairs(sources, 9, sinks, 10, k, sizes.n, false);
  sparse_options options;
  options.memory_gb = *memory_gb;
  options.solver = solver_from_host(*solver);
  const sparse_sampled_flow_result r = sparse_sampled_flow_betweenness(
      network_from_host(ends, sizes, conductance, sign), std::vector<int>(sources, sources + k),
      std::vector<int>(sinks, sinks + k), options);
  std::copy(r.node.begin(), r.node.end(), node);
  std::copy(r.tie.begin(), r.tie.end(), tie);
  *solver_used = solver_to_host(r.solver);
  // Only two statistics are written here, unlike the four or five of the other solver calls, and
  // none of them describes the factor or the iterations.
  statistics[0] = static_cast<double>(r.solved_pairs);
  statistics[1] = static_cast<double>(r.failed_pairs);
}

}  // namespace tarnwick
