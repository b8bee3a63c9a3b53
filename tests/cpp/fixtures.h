// Small networks for the C++ tests, as dense conductance matrices.
#ifndef TARNWICK_TEST_FIXTURES_H
#define TARNWICK_TEST_FIXTURES_H

#include <initializer_list>
#include <random>
#include <tuple>
#include <vector>

#include "tarnwick/electric.h"

namespace fixtures {

inline dense_matrix zeros(int rows, int cols = -1) {
  return dense_matrix(rows, cols < 0 ? rows : cols, true, 0.0);
}

inline dense_matrix ones(int n) { return dense_matrix(n, n, true, 1.0); }

// Undirected ties (a, b, conductance).
inline dense_matrix undirected(int n, std::initializer_list<std::tuple<int, int, double>> ties) {
  dense_matrix w = zeros(n);
  for (auto [a, b, c] : ties) w(a, b) = w(b, a) = c;
  return w;
}

inline dense_matrix path3() { return undirected(3, {{0, 1, 1}, {1, 2, 1}}); }
inline dense_matrix triangle() { return undirected(3, {{0, 1, 1}, {1, 2, 1}, {0, 2, 1}}); }

// Marks ties (a, b) and (b, a) hostile.
inline void make_hostile(dense_matrix& signs, int a, int b) { signs(a, b) = signs(b, a) = -1; }

// A random connected undirected network: a random spanning tree plus extra
// ties, conductances in (0.1, 2).
inline dense_matrix random_connected(int n, int extra, std::mt19937& rng) {
  std::uniform_real_distribution<double> conductance(0.1, 2.0);
  dense_matrix w = zeros(n);
  for (int i = 1; i < n; ++i) {
    const int j = std::uniform_int_distribution<int>(0, i - 1)(rng);
    w(i, j) = w(j, i) = conductance(rng);
  }
  std::uniform_int_distribution<int> node(0, n - 1);
  for (int e = 0; e < extra; ++e) {
    const int a = node(rng), b = node(rng);
    if (a != b) w(a, b) = w(b, a) = conductance(rng);
  }
  return w;
}

// Pairs for the routines over lists of pairs: sources[k] to sinks[k].
struct node_pairs {
  std::vector<int> sources, sinks;
};

// Every ordered pair (a, b) of distinct nodes below n, by a, then by b.
inline node_pairs ordered_pairs(int n) {
  node_pairs p;
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b)
      if (a != b) {
        p.sources.push_back(a);
        p.sinks.push_back(b);
      }
  return p;
}

// The outputs of one voltage solve, allocated for n nodes.
struct solve_result {
  explicit solve_result(int n)
      : volts(zeros(n, 1)), totals(zeros(n, 1)), reduced(zeros(n - 2)), friends(zeros(n)),
        enemies(zeros(n)) {}
  double resistance = 0, fidelity = 0;
  dense_matrix volts, totals, reduced, friends, enemies;
};

inline solve_result solve(const dense_matrix& w, const dense_matrix& signs, int source, int sink) {
  solve_result r(static_cast<int>(w.rows()));
  solve_votes_symmetric(w, signs, source, sink, r.resistance, r.fidelity, r.volts, r.totals,
                        r.reduced, r.friends, r.enemies);
  return r;
}

}  // namespace fixtures

#endif
