// One pair's node voltages by the sparse engine: one solve of the grounded
// Laplacian for a unit current, shifted and scaled to the source at 1 volt
// and the sink at 0; the resistance and the fidelity as every pair of
// sparse_resistances gets them (sparse_pair_currents).
#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "electric/sparse/conjugate_gradients.h"
#include "electric/electric_internal.h"
#include "electric/sparse/sparse_laplacian.h"
#include "electric/sparse/sparse_pair_currents.h"
#include "electric/sparse/sparse_refinement.h"
#include "electric/sparse/sparse_solver_choice.h"
#include "electric/sparse/sparse_ties.h"
#include "tarnwick/sparse_resistance.h"

namespace tarnwick {
namespace {

void check_pair(const sparse_network& net, int source, int sink, const sparse_options& options) {
  const auto refuse = [](const std::string& what) {
    throw std::invalid_argument("sparse_voltages: " + what);
  };
  for (int node : {source, sink})
    if (node < 0 || node >= net.nodes)
      refuse("node " + std::to_string(node) + " does not exist; nodes are 0 to " +
             std::to_string(net.nodes - 1));
  if (source == sink) refuse("source and sink are both node " + std::to_string(source));
  if (!(options.memory_gb >= 0)) refuse("memory_gb must be at least 0");
  if (!(options.tolerance > 0 && options.tolerance < 1))
    refuse("tolerance must lie between 0 and 1");
}

}  // namespace

sparse_voltages_result sparse_voltages(const sparse_network& net, int source, int sink,
                                       const sparse_options& options) {
  check_pair(net, source, sink, options);
  const merged_ties ties = merge_ties(net);
  const tie_graph& g = ties.graph;
  const grounded_laplacian a = ground_laplacian(g);
  const std::size_t n = static_cast<std::size_t>(net.nodes);
  sparse_voltages_result out;
  out.volts.assign(n, 0.0);
  out.currents.assign(n, 0.0);
  const int c = g.component_of(source);
  if (g.component_of(sink) != c) {
    // No current reaches the sink: the source's side sits at 1 volt.
    for (int k = 0; k < g.member_count(c); ++k) out.volts[g.members(c)[k]] = 1;
    out.resistance = std::numeric_limits<double>::infinity();
    out.fidelity = std::numeric_limits<double>::quiet_NaN();
    return out;
  }

  const std::size_t m = static_cast<std::size_t>(a.size);
  std::vector<double> b(m, 0.0), x(m, 0.0);
  if (a.index[source] >= 0) b[a.index[source]] = 1;
  if (a.index[sink] >= 0) b[a.index[sink]] = -1;
  jacobi_cg cg(a);
  // Strengths of wide range: the probe declines, so that the factor is
  // taken where it fits; either solve is then refined (sparse_refinement.h).
  const double spread = strength_spread(g);
  const bool wide = spread > wide_spread;
  const auto iterate = [&](int limit) {
    cg_outcome outcome;
    cg.solve(b.data(), x.data(), 1, options.tolerance, limit, &outcome);
    out.cg_iterations += outcome.iterations;
    out.converged = outcome.converged;
    return outcome.converged;
  };
  solver_choice choice =
      choose_sparse_solver(a, 1, options, [&](int limit) { return !wide && iterate(limit); });
  out.predicted_factor_bytes = choice.predicted_bytes;
  // A solve without a result: NaN throughout, as a singular one.
  const auto no_result = [&] {
    std::fill(out.volts.begin(), out.volts.end(), std::numeric_limits<double>::quiet_NaN());
    std::fill(out.currents.begin(), out.currents.end(), std::numeric_limits<double>::quiet_NaN());
    out.resistance = out.fidelity = std::numeric_limits<double>::quiet_NaN();
    return out;
  };
  refinement_scratch refinement;
  sparse_cholesky::workspace solve;
  block_solve correct;
  if (choice.factor) {
    out.solver = sparse_solver::cholesky;
    out.factor_nonzeros = choice.factor->nonzeros();
    out.converged = true;
    x = b;
    choice.factor->solve(x, 1, solve);
    correct = factor_solve(*choice.factor, solve);
  } else {
    out.solver = sparse_solver::conjugate_gradients;
    // Of a range beyond iterations (strength_spread()): no result.
    if (spread > iterations_spread) return no_result();
    if (!choice.probed) iterate(jacobi_cg::iteration_limit(a));
    if (wide && out.converged)
      correct = iterations_solve(cg, options.tolerance, jacobi_cg::iteration_limit(a), refinement);
  }
  if (correct) {
    const double scale = inverse_scale(correct, a, g, refinement);
    refinement.inverse_scale = scale;
    refine_unit_solves(correct, a, g, 1, x.data(), &source, &sink, refinement);
    if (!refinement.settled[0]) return no_result();
  }

  sparse_pair_currents pair(ties, a);
  pair.add(x.data(), source, sink, out.resistance, out.fidelity);
  const double at_sink = a.at(x.data(), sink);
  const int* members = g.members(c);
  for (int k = 0; k < g.member_count(c); ++k) {
    const int i = members[k];
    out.volts[i] = (a.at(x.data(), i) - at_sink) / out.resistance;
  }
  out.volts[source] = 1;
  out.volts[sink] = 0;
  const int* column = g.columns();
  const double* w = g.conductances();
  for (int k = 0; k < g.member_count(c); ++k) {
    const int i = members[k];
    double sum = 0;
    for (int e = g.row_begin(i); e < g.row_end(i); ++e)
      sum += positive_part(out.volts[i] - out.volts[column[e]]) * w[e];
    out.currents[i] = sum;
  }
  return out;
}

}  // namespace tarnwick
