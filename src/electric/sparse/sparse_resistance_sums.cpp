// Resistance sums and Kirchhoff indices from one factor. With G the inverse
// of the Laplacian grounded at g (zero row and column at g), R(i, j) =
// G(i, i) + G(j, j) - 2 G(i, j), so over the component C of i
//   sum_j R(i, j) = |C| G(i, i) + tr_C(G) - 2 (G 1)(i),
// and the component's index is |C| tr_C(G) - 1' G 1 over C: the diagonal
// of G and one solve against the vector of ones.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "electric/sparse/sparse_cholesky.h"
#include "electric/sparse/sparse_laplacian.h"
#include "electric/sparse/sparse_refinement.h"
#include "electric/sparse/sparse_ties.h"
#include "tarnwick/sparse_resistance.h"

namespace tarnwick {
namespace {

bool positive_finite(double x) { return x > 0 && std::isfinite(x); }

}  // namespace

sparse_resistance_sums_result sparse_resistance_sums(const sparse_network& net,
                                                     const sparse_options& options) {
  if (!(options.memory_gb >= 0))
    throw std::invalid_argument("sparse_resistance_sums: memory_gb must be at least 0");
  const merged_ties ties = merge_ties(net);
  const tie_graph& g = ties.graph;
  const grounded_laplacian a = ground_laplacian(g);
  const int n = g.nodes();
  sparse_resistance_sums_result out;
  out.resistance_sum.assign(static_cast<std::size_t>(n), 0.0);
  out.kirchhoff_index.assign(static_cast<std::size_t>(n), 0.0);
  if (a.size == 0) return out;
  const double budget = options.memory_gb * 1e9;
  sparse_cholesky factor(a, 4 * budget);
  if (factor.predicted_bytes() > budget)
    throw std::length_error("sparse_resistance_sums: the factor would take " +
                            std::to_string(factor.predicted_bytes() / 1e9) +
                            " GB, more than the budget of " + std::to_string(options.memory_gb) +
                            " GB");
  if (!factor.factorise()) {
    // Numeric trouble (conductances so far apart that the factor breaks
    // down) is a result: NaN wherever a node has partners.
    for (int i = 0; i < n; ++i)
      if (g.member_count(g.component_of(i)) > 1)
        out.resistance_sum[i] = out.kirchhoff_index[i] = std::nan("");
    return out;
  }
  out.factor_nonzeros = factor.nonzeros();
  const std::size_t m = static_cast<std::size_t>(a.size);
  const std::vector<double> diagonal = factor.inverse_diagonal();
  // Two solves, refined (sparse_refinement.h): y = G 1, and the check: in
  // each component a unit in at the node of the largest diagonal, whose
  // solve's entry there is that diagonal. A part tied to the rest far more
  // weakly than within itself leaves the factor few digits there; the
  // refined solve keeps them, and a diagonal that differs is not kept.
  std::vector<double> b(2 * m, 0.0);
  std::fill(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(m), 1.0);
  std::vector<int> checked(static_cast<std::size_t>(g.components()), -1);
  for (int i = 0; i < n; ++i) {
    const int u = a.index[i];
    if (u < 0) continue;
    int& top = checked[g.component_of(i)];
    if (top < 0 || !(diagonal[u] <= diagonal[top])) top = u;
  }
  for (int u : checked)
    if (u >= 0) b[m + u] = 1;
  std::vector<double> solved = b;
  factor.solve(solved, 2);
  sparse_cholesky::workspace scratch;
  refinement_scratch refinement;
  refinement.inverse_scale = inverse_scale(factor_solve(factor, scratch), a, g, refinement);
  refine_general_solves(factor_solve(factor, scratch), a, g, 2, b.data(), solved.data(),
                        refinement);
  const bool settled = refinement.settled[0] && refinement.settled[1];
  const std::vector<double> y(solved.begin(), solved.begin() + static_cast<std::ptrdiff_t>(m));
  for (int c = 0; c < g.components(); ++c) {
    const int* members = g.members(c);
    const int count = g.member_count(c);
    double trace = 0, total = 0;
    for (int k = 0; k < count; ++k) {
      trace += a.at(diagonal.data(), members[k]);
      total += a.at(y.data(), members[k]);
    }
    const double index = count * trace - total;
    bool sound = count < 2 || (settled && positive_finite(index));
    const int u = checked[c];
    if (u >= 0 && !(std::fabs(solved[m + u] - diagonal[u]) <= 1e-8 * solved[m + u]))
      sound = false;
    for (int k = 0; k < count; ++k) {
      const int i = members[k];
      out.resistance_sum[i] = count * a.at(diagonal.data(), i) + trace - 2 * a.at(y.data(), i);
      out.kirchhoff_index[i] = index;
      sound = sound && (count < 2 || positive_finite(out.resistance_sum[i])) &&
              (a.index[i] < 0 || positive_finite(diagonal[a.index[i]]));
    }
    // An inverse whose diagonal is not positive and finite, or sums that
    // are not, come from a factor singular to rounding: NaN, not a number.
    if (!sound)
      for (int k = 0; k < count; ++k)
        out.resistance_sum[members[k]] = out.kirchhoff_index[members[k]] = std::nan("");
  }
  return out;
}

}  // namespace tarnwick
