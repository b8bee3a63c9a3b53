// The directed voltage solve: every asymmetric pair conducts with the entry
// of the direction its current takes, found by repeated symmetric solves.
#include <cmath>
#include <string>

#include "electric/shape_checks.h"
#include "electric/electric_internal.h"
#include "electric/resistance_internal.h"

namespace tarnwick {

// Lists each pair l < m whose two entries differ, ordered by l and then m, for matrices stored by
// column: w[l + N * m] is entry (l, m). Equality is negated rather than tested with !=, and a NaN
// entry equals nothing, so its pair is listed too. socio must be square.
dense_int_matrix asymmetric_pair_list(const dense_matrix& socio, int& count) {
  const int n = static_cast<int>(socio.rows());
  const std::size_t N = socio.rows();
  const double* w = socio.getArray();
  const auto differ = [&](int l, int m) { return !(w[l + N * m] == w[m + N * l]); };
  count = 0;
  for (int l = 0; l + 1 < n; ++l)
    for (int m = l + 1; m < n; ++m)
      if (differ(l, m)) ++count;
  // Without asymmetric pairs the list still has one row, so callers must go by count, not by
  // rows(). That row is the self pair (0, 0), which the loops over pairs skip.
  dense_int_matrix pairs(static_cast<unsigned>(count > 0 ? count : 1), 2, true, 0);
  const std::size_t K = pairs.rows();
  int* p = pairs.getArray();
  std::size_t k = 0;
  for (int l = 0; l + 1 < n && count > 0; ++l)
    for (int m = l + 1; m < n; ++m)
      if (differ(l, m)) {
        p[k] = l;
        p[k + K] = m;
        ++k;
      }
  return pairs;
}

// A billionth of the smallest positive entry: with entries 0, 0.5 and 2 the floor is 5e-10. NaN
// and negative entries fail w[i] > 0 and are passed over; with no positive entry the result is 0
// and flooring changes nothing.
double floor_conductance(const dense_matrix& socio) {
  const double* w = socio.getArray();
  double smallest = 0;
  bool any = false;
  for (std::size_t i = 0; i < socio.size(); ++i)
    if (w[i] > 0 && (!any || w[i] < smallest)) {
      smallest = w[i];
      any = true;
    }
  return any ? 1e-9 * smallest : 0.0;
}

void check_pair_list(const dense_int_matrix& pairs, int n) {
  const char* const function = "solve_votes_notsymmetric_raw";
  if (pairs.cols() != 2)
    refuse_argument(function, "pairs has " + std::to_string(pairs.cols()) +
                                  " columns; it must have 2");
  const int* p = pairs.getArray();
  // Runs through both columns in one sweep; i % rows() + 1 turns the flat position back into a row
  // number counted from 1.
  for (std::size_t i = 0; i < pairs.size(); ++i)
    if (p[i] < 0 || p[i] >= n)
      refuse_argument(function, "pairs row " + std::to_string(i % pairs.rows() + 1) +
                                    " holds node " + std::to_string(p[i]) +
                                    "; node indices lie in 0.." + std::to_string(n - 1));
}

// Gives listed pairs a tiny conductance in place of an exact 0. With a 0 entry in use, the product
// tested in update_direction_flags would be 0 whatever the voltages, and the pair could never
// change direction. Unlisted pairs keep their zeros.
dense_matrix floored_conductances(const dense_matrix& socio, const dense_int_matrix& pairs) {
  dense_matrix w = socio;
  const double c = floor_conductance(socio);
  const std::size_t N = w.rows(), K = pairs.rows();
  const int* p = pairs.getArray();
  double* a = w.getArray();
  for (std::size_t k = 0; k < K; ++k) {
    const std::size_t l = static_cast<std::size_t>(p[k]), m = static_cast<std::size_t>(p[k + K]);
    if (l == m) continue;
    if (a[l + N * m] == 0) a[l + N * m] = c;
    if (a[m + N * l] == 0) a[m + N * l] = c;
  }
  return w;
}

// Alternates a symmetric solve with a check of the directions it assumed, until a solve confirms
// them all. Returns false when the passes run out; volts is then filled with -1, while the other
// outputs keep the last pass's values.
bool solve_directed_passes(const dense_matrix& floored, const dense_matrix& signs, int source,
                           int sink, const dense_int_matrix& pairs, double& resistance,
                           double& fidelity, dense_matrix& volts, dense_matrix& totals,
                           dense_matrix& reduced, dense_matrix& friends, dense_matrix& enemies) {
  check_pair_solve_shapes("solve_votes_notsymmetric_raw", floored, signs, source, sink, volts,
                          totals, reduced, friends, enemies);
  const int n = static_cast<int>(floored.rows());
  check_pair_list(pairs, n);
  const std::size_t K = pairs.rows();
  std::vector<char> flag(K, 1);  // 1: conducts with w(l, m); 0: with w(m, l)
  // Working copies: unlisted entries stay as given, and listed ones are rewritten in each pass
  // from floored and signs, which must stay untouched because W and S lose the entry of the other
  // direction.
  dense_matrix W = floored, S = signs;
  // The bound grows as n^1.5: for n = 4 it is 8, so the ninth pass is the last.
  const double limit = n * std::sqrt(static_cast<double>(n));
  long passes = 0;
  for (;;) {
    apply_direction_flags(floored, signs, pairs, flag, W, S);
    solve_symmetric_pair(W, S, source, sink, resistance, fidelity, volts, totals, reduced,
                         friends, enemies);
    const bool changed = update_direction_flags(volts.getArray(), floored, pairs, flag);
    ++passes;
    if (passes > limit) {
      double* out = volts.getArray();
      for (std::size_t i = 0; i < volts.size(); ++i) out[i] = -1;
      return false;
    }
    // No flag moved, so the outputs already belong to the directions now held and need no further
    // solve.
    if (!changed) return true;
  }
}

void apply_direction_flags(const dense_matrix& floored, const dense_matrix& signs,
                           const dense_int_matrix& pairs, const std::vector<char>& flag,
                           dense_matrix& W, dense_matrix& S) {
  const std::size_t N = floored.rows(), K = pairs.rows();
  const int* p = pairs.getArray();
  const double* w = floored.getArray();
  const double* s = signs.getArray();
  double* wa = W.getArray();
  double* sa = S.getArray();
  // The chosen entry is taken as it stands (rather than as f*a + (1-f)*b),
  // so that an infinite or NaN entry of the other direction stays out.
  for (std::size_t k = 0; k < K; ++k) {
    const std::size_t l = static_cast<std::size_t>(p[k]), m = static_cast<std::size_t>(p[k + K]);
    if (l == m) continue;
    const std::size_t lm = l + N * m, ml = m + N * l;
    // Both triangles get the same value, which makes the pair symmetric for the solve. If a pair
    // is listed twice, the later row decides.
    wa[lm] = wa[ml] = flag[k] ? w[lm] : w[ml];
    sa[lm] = sa[ml] = flag[k] ? s[lm] : s[ml];
  }
}

// Compares each pair's flag with the sign of its voltage drop and returns whether any flag
// changed. With v[l] = 0.2, v[m] = 0.5 and w(l, m) = 2, the product is -0.6: current runs from m
// to l, so the flag drops to 0 and w(m, l) is used next.
bool update_direction_flags(const double* v, const dense_matrix& floored,
                            const dense_int_matrix& pairs, std::vector<char>& flag) {
  const std::size_t N = floored.rows(), K = pairs.rows();
  const int* p = pairs.getArray();
  const double* w = floored.getArray();
  bool changed = false;
  for (std::size_t k = 0; k < K; ++k) {
    const std::size_t l = static_cast<std::size_t>(p[k]), m = static_cast<std::size_t>(p[k + K]);
    if (l == m) continue;
    const double d = v[l] - v[m];
    // Both tests are strict, so a zero or NaN product leaves the flag alone and equal voltages
    // cannot keep the passes going.
    if (flag[k] && d * w[l + N * m] < 0) {
      flag[k] = 0;
      changed = true;
    } else if (!flag[k] && d * w[m + N * l] > 0) {
      flag[k] = 1;
      changed = true;
    }
  }
  return changed;
}

// Finds the asymmetric pairs itself and takes the repeated solve only if there are some; a
// symmetric socio gets one solve with its zeros unfloored. The result of solve_directed_passes is
// dropped here, so running out of passes shows only as -1 throughout volts.
void solve_pair_by_symmetry(const dense_matrix& socio, const dense_matrix& signs, int source,
                            int sink, double& resistance, double& fidelity, dense_matrix& volts,
                            dense_matrix& totals, dense_matrix& reduced, dense_matrix& friends,
                            dense_matrix& enemies) {
  int asymmetric = 0;
  const dense_int_matrix pairs = asymmetric_pair_list(socio, asymmetric);
  if (asymmetric > 0)
    solve_directed_passes(floored_conductances(socio, pairs), signs, source, sink, pairs,
                          resistance, fidelity, volts, totals, reduced, friends, enemies);
  else
    solve_symmetric_pair(socio, signs, source, sink, resistance, fidelity, volts, totals, reduced,
                         friends, enemies);
}

}  // namespace tarnwick

// The caller's list decides which pairs are treated as directed; socio is not searched for others,
// and an unlisted pair enters the solve with its entries as they stand.
void solve_votes_notsymmetric_raw(dense_matrix socio, dense_matrix signs, int source, int sink,
                                  dense_int_matrix pairs, double& resistance, double& fidelity,
                                  dense_matrix& volts, dense_matrix& totals,
                                  dense_matrix& reduced, dense_matrix& friends,
                                  dense_matrix& enemies) {
  // The shapes first: flooring reads the listed entries of socio.
  tarnwick::check_pair_solve_shapes("solve_votes_notsymmetric_raw", socio, signs, source, sink,
                                    volts, totals, reduced, friends, enemies);
  // Has to precede the flooring, which uses the listed nodes as indices without testing them.
  tarnwick::check_pair_list(pairs, static_cast<int>(socio.rows()));
  const dense_matrix floored = tarnwick::floored_conductances(socio, pairs);
  tarnwick::solve_directed_passes(floored, signs, source, sink, pairs, resistance, fidelity,
                                  volts, totals, reduced, friends, enemies);
}
