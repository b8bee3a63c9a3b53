// The settling search with dense literal passes (dense_settling.h).
#include "electric/directed/dense_settling.h"

#include <cmath>

#include "electric/electric_internal.h"
#include "electric/resistance_internal.h"

namespace tarnwick {

// Builds one list in two steps: first the pairs of `pairs` with their two conductances, then the
// upper triangle for the rest. With `asymmetric` at 0 or below the first step is skipped, `listed`
// stays empty and all of tie_of_flag stays -1, so each tie comes from the entry above the
// diagonal.
directed_tie_list tie_list_of_matrix(const dense_matrix& floored, const dense_int_matrix& pairs,
                                     int asymmetric) {
  const int n = static_cast<int>(floored.rows());
  const std::size_t N = floored.rows(), K = pairs.rows();
  const double* w = floored.getArray();
  const int* p = pairs.getArray();
  directed_tie_list ties;
  ties.n = n;
  ties.ground.resize(N);
  for (std::size_t i = 0; i < N; ++i) ties.ground[i] = w[i + N * i];
  std::vector<char> listed(asymmetric > 0 ? N * N : 0, 0);
  ties.tie_of_flag.assign(K, -1);
  for (std::size_t k = 0; asymmetric > 0 && k < K; ++k) {
    const std::size_t l = static_cast<std::size_t>(p[k]), m = static_cast<std::size_t>(p[k + K]);
    // A node paired with itself makes no tie, so its tie_of_flag entry stays -1 and readers must
    // test for that.
    if (l == m) continue;
    // Both orders are marked because the scan below looks at i < j: pair (2, 0) is stored with
    // tail 2 and head 0, and the mark at (0, 2) keeps it from being added again.
    listed[l + N * m] = listed[m + N * l] = 1;
    ties.tie_of_flag[k] = static_cast<int>(ties.tail.size());
    ties.tail.push_back(static_cast<int>(l));
    ties.head.push_back(static_cast<int>(m));
    ties.forward.push_back(w[l + N * m]);
    ties.backward.push_back(w[m + N * l]);
    ties.flag.push_back(static_cast<int>(k));
  }
  for (std::size_t j = 0; j < N; ++j)
    for (std::size_t i = 0; i < j; ++i) {
      if (!listed.empty() && listed[i + N * j]) continue;
      const double c = w[i + N * j];
      if (c == 0) continue;
      ties.tail.push_back(static_cast<int>(i));
      ties.head.push_back(static_cast<int>(j));
      ties.forward.push_back(c);
      ties.backward.push_back(c);
      ties.flag.push_back(-1);
    }
  return ties;
}

settling_outcome settle_dense_pair(const directed_tie_list& ties, const dense_matrix& floored,
                                   const dense_matrix& signs, int source, int sink,
                                   const dense_int_matrix& pairs, double& resistance,
                                   double& fidelity, dense_matrix& volts, dense_matrix& totals,
                                   dense_matrix& reduced, dense_matrix& friends,
                                   dense_matrix& enemies, std::vector<char>* final_flags) {
  check_pair_solve_shapes("settle_dense_pair", floored, signs, source, sink, volts, totals,
                          reduced, friends, enemies);
  const int n = static_cast<int>(floored.rows());
  check_pair_list(pairs, n);
  dense_matrix W = floored, S = signs;
  // Every call overwrites the caller's outputs, so they end up holding the last pass run. The
  // voltages are copied to v before the finiteness test, and a false return tells the search that
  // this pass gave no usable voltages.
  const pass_solver pass = [&](const std::vector<char>& flags, std::vector<double>& v) {
    apply_direction_flags(floored, signs, pairs, flags, W, S);
    solve_symmetric_pair(W, S, source, sink, resistance, fidelity, volts, totals, reduced,
                         friends, enemies);
    const double* x = volts.getArray();
    v.assign(x, x + n);
    for (int i = 0; i < n; ++i)
      if (!std::isfinite(x[i])) return false;
    return true;
  };
  std::vector<char> flags(pairs.rows(), 1);
  std::vector<double> v(static_cast<std::size_t>(n), 0.0);
  const settling_outcome out = settle_directions(ties, source, sink, flags, v, pass,
                                                 literal_pass_limit(n),
                                                 default_step_limit(pairs.rows()));
  // The swap hands over the flags as the search left them and discards what the caller's vector
  // held.
  if (final_flags != nullptr) final_flags->swap(flags);
  return out;
}

}  // namespace tarnwick
