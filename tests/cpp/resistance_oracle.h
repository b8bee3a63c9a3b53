// The defining per-pair procedures, transcribed step by step with the
// matrix library's element access: the oracles that the directed solve and
// the resistances over pair lists must match.
#ifndef TARNWICK_TEST_RESISTANCE_ORACLE_H
#define TARNWICK_TEST_RESISTANCE_ORACLE_H

#include <cmath>
#include <limits>
#include <vector>

#include "fixtures.h"
#include "tarnwick/resistance.h"

namespace oracle {

using fixtures::zeros;

// Computes resistances and currents one terminal pair at a time, and runs the library's worker on
// the same input so that the two can be compared. The node pairs whose two entries differ are
// listed first; with none, each terminal pair takes one symmetric solve, otherwise symmetric
// solves are repeated, using one direction per listed pair, until the voltages agree with the
// directions. The count that comes with the list must be checked, because an empty list is still
// returned as a one-row matrix.
inline dense_int_matrix asymmetric_pairs(const dense_matrix& w, int& count) {
  const int n = w.rows();
  count = 0;
  for (int l = 0; l < n - 1; ++l)
    for (int m = l + 1; m < n; ++m)
      if (w(l, m) != w(m, l) || std::isnan(w(l, m)) || std::isnan(w(m, l))) ++count;
  dense_int_matrix pairs(count > 0 ? count : 1, 2, true, 0);
  int k = 0;
  for (int l = 0; l < n - 1 && count > 0; ++l)
    for (int m = l + 1; m < n; ++m)
      if (w(l, m) != w(m, l) || std::isnan(w(l, m)) || std::isnan(w(m, l))) {
        pairs(k, 0) = l;
        pairs(k, 1) = m;
        ++k;
      }
  return pairs;
}

struct directed_result : fixtures::solve_result {
  explicit directed_result(int n) : fixtures::solve_result(n) {}
  int passes = 0;
  bool settled = false;
};

// The directed solve: flags, floor conductance, passes of symmetric solves.
inline directed_result directed(dense_matrix w, const dense_matrix& s, int source, int sink,
                                const dense_int_matrix& pairs) {
  const int n = w.rows(), K = pairs.rows();
  directed_result r(n);
  // Flag 1 uses w(l, m) and flag 0 uses w(m, l); every pair starts in the l to m direction.
  std::vector<int> flag(K, 1);
  double smallest = std::numeric_limits<double>::infinity();
  for (unsigned k = 0; k < w.size(); ++k)
    if (w(k) > 0 && w(k) < smallest) smallest = w(k);
  const double c = std::isinf(smallest) ? 0 : 1e-9 * smallest;
  for (int k = 0; k < K; ++k) {
    const int l = pairs(k, 0), m = pairs(k, 1);
    // A zero would make the product tested below zero whatever the voltages, so the flag could not
    // flip. With a smallest positive entry of 0.5 the floor is 5e-10.
    if (w(l, m) == 0) w(l, m) = c;
    if (w(m, l) == 0) w(m, l) = c;
  }
  // w and s keep both directions, since a flag may flip back in a later pass.
  dense_matrix W = w, S = s;
  for (;;) {
    for (int k = 0; k < K; ++k) {
      const int l = pairs(k, 0), m = pairs(k, 1), f = flag[k];
      W(l, m) = W(m, l) = f * w(l, m) + (1 - f) * w(m, l);
      S(l, m) = S(m, l) = f * s(l, m) + (1 - f) * s(m, l);
    }
    solve_votes_symmetric(W, S, source, sink, r.resistance, r.fidelity, r.volts, r.totals,
                          r.reduced, r.friends, r.enemies);
    bool changed = false;
    for (int k = 0; k < K; ++k) {
      const int l = pairs(k, 0), m = pairs(k, 1);
      const double d = r.volts(l) - r.volts(m);
      // Volts of 0.2 at l and 0.7 at m with w(l, m) = 2 give -0.5 * 2 = -1: the current runs from
      // m to l, so the pair switches to w(m, l). A product of zero keeps the flag.
      if (flag[k] == 1 && d * w(l, m) < 0) {
        flag[k] = 0;
        changed = true;
      } else if (flag[k] == 0 && d * w(m, l) > 0) {
        flag[k] = 1;
        changed = true;
      }
    }
    ++r.passes;
    // For n = 4 the limit is 8, so a ninth pass gives up even if it changed no flag. Volts of -1
    // mark that outcome.
    if (r.passes > n * std::sqrt(static_cast<double>(n))) {
      for (int i = 0; i < n; ++i) r.volts(i) = -1;
      return r;
    }
    if (!changed) {
      r.settled = true;
      return r;
    }
  }
}

// What get_resistances returns: R and fidelity per pair, the six sums in
// argument order (current_sum): friend and enemy currents of one unit of
// current (the unit-voltage currents times R), of one unit of voltage, of
// one unit of power (times sqrt(R)).
struct pair_list_result {
  std::vector<double> resistances, fidelities;
  std::vector<dense_matrix> sums;
};

inline pair_list_result resistances(const dense_matrix& w, const dense_matrix& s,
                                    const std::vector<int>& sources,
                                    const std::vector<int>& sinks) {
  const int n = w.rows(), P = sources.size();
  int K = 0;
  const dense_int_matrix pairs = asymmetric_pairs(w, K);
  pair_list_result out;
  out.sums.assign(6, zeros(n));
  for (int i = 0; i < P; ++i) {
    double R = 0, F = 0;
    dense_matrix friends = zeros(n), enemies = zeros(n);
    if (K > 0) {
      directed_result r = directed(w, s, sources[i], sinks[i], pairs);
      R = r.resistance;
      F = r.fidelity;
      friends = r.friends;
      enemies = r.enemies;
    } else {
      fixtures::solve_result r = fixtures::solve(w, s, sources[i], sinks[i]);
      R = r.resistance;
      F = r.fidelity;
      friends = r.friends;
      enemies = r.enemies;
    }
    out.resistances.push_back(R);
    out.fidelities.push_back(F);
    out.sums[2] = out.sums[2] + friends;
    out.sums[3] = out.sums[3] + enemies;
    // An infinite R gives 1 / R = 0 and is skipped, as are negative and NaN values; the
    // unit-voltage sums above still include the pair.
    if (1 / R > 0) {
      friends = friends * std::sqrt(R);
      enemies = enemies * std::sqrt(R);
      out.sums[4] = out.sums[4] + friends;
      out.sums[5] = out.sums[5] + enemies;
      // The second factor sqrt(R) turns unit power into unit current: for R = 4 the currents grow
      // by 2, then by 2 again.
      friends = friends * std::sqrt(R);
      enemies = enemies * std::sqrt(R);
      out.sums[0] = out.sums[0] + friends;
      out.sums[1] = out.sums[1] + enemies;
    }
  }
  return out;
}

// The worker itself, with its outputs gathered like the oracle's.
inline pair_list_result worker(const dense_matrix& w, const dense_matrix& s,
                               const std::vector<int>& sources, const std::vector<int>& sinks) {
  const int n = w.rows(), P = sources.size();
  dense_int_matrix src(1, P, sources.begin()), snk(1, P, sinks.begin());
  dense_matrix r = zeros(1, P), f = zeros(1, P);
  std::vector<dense_matrix> sums(6, zeros(n));
  // The sums are passed in the order in which resistances fills them, so the two results compare
  // index by index.
  get_resistances(w, s, src, snk, r, f, sums[0], sums[1], sums[2], sums[3], sums[4], sums[5]);
  pair_list_result out;
  for (int i = 0; i < P; ++i) {
    out.resistances.push_back(r(i));
    out.fidelities.push_back(f(i));
  }
  out.sums = sums;
  return out;
}

}  // namespace oracle

#endif
