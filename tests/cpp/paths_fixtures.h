// Edge lists and sociomatrices for the path tests: small named networks and
// random ones with every kind of awkward tie.
#ifndef TARNWICK_TEST_PATHS_FIXTURES_H
#define TARNWICK_TEST_PATHS_FIXTURES_H

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace paths_fixtures {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();

// An edge list as the host passes it: tails, then heads, and the weights.
struct edge_list {
  int n = 0;
  std::vector<int> ends;
  std::vector<double> w;
  int E() const { return static_cast<int>(w.size()); }
  const int* data() const { return ends.data(); }
};

inline edge_list make_edges(int n, const std::vector<std::pair<int, int>>& ties,
                            const std::vector<double>& weights) {
  edge_list g;
  g.n = n;
  for (auto t : ties) g.ends.push_back(t.first);
  for (auto t : ties) g.ends.push_back(t.second);
  g.w = weights;
  return g;
}

inline edge_list unit_edges(int n, const std::vector<std::pair<int, int>>& ties) {
  return make_edges(n, ties, std::vector<double>(ties.size(), 1.0));
}

// Both directions of every tie.
inline edge_list undirected_unit(int n, const std::vector<std::pair<int, int>>& ties) {
  std::vector<std::pair<int, int>> both;
  for (auto t : ties) {
    both.push_back(t);
    both.emplace_back(t.second, t.first);
  }
  return unit_edges(n, both);
}

inline edge_list star(int n) {
  std::vector<std::pair<int, int>> ties;
  for (int v = 1; v < n; ++v) ties.emplace_back(0, v);
  return undirected_unit(n, ties);
}

// rows x cols lattice, unit ties both ways; node r + rows*c.
inline edge_list grid(int rows, int cols) {
  std::vector<std::pair<int, int>> ties;
  for (int c = 0; c < cols; ++c)
    for (int r = 0; r < rows; ++r) {
      if (r + 1 < rows) ties.emplace_back(r + rows * c, r + 1 + rows * c);
      if (c + 1 < cols) ties.emplace_back(r + rows * c, r + rows * (c + 1));
    }
  return undirected_unit(rows * cols, ties);
}

// Weights drawn to make trouble: mostly small integers (equal-length routes),
// some fractions, and a share of 0, negative, NaN and +Inf.
inline double awkward_weight(std::mt19937& rng, bool integer_lengths_only) {
  std::uniform_int_distribution<int> pick(0, 19);
  std::uniform_int_distribution<int> small(1, 4);
  const int p = pick(rng);
  if (integer_lengths_only) return 1.0 / small(rng);
  switch (p) {
    case 0: return 0.0;
    case 1: return -1.5;
    case 2: return nan_value;
    case 3: return inf;
    case 4: case 5: return std::uniform_real_distribution<double>(0.2, 3)(rng);
    case 6: return 3.0;  // length 1/3: sums round, near-equal routes
    default: return 1.0 / small(rng);
  }
}

// A random directed edge list: duplicates and self-loops turn up, and the
// last `isolated` nodes receive no edges, so they are never reached.
inline edge_list random_edges(int n, int E, std::mt19937& rng, bool integer_lengths_only = false,
                              int isolated = 1) {
  edge_list g;
  g.n = n;
  std::uniform_int_distribution<int> node(0, n - 1), reached(0, std::max(0, n - 1 - isolated));
  std::vector<int> tails, heads;
  for (int e = 0; e < E; ++e) {
    tails.push_back(node(rng));
    heads.push_back(e % 7 == 3 ? tails.back() : reached(rng));  // some self-loops
    if (e % 11 == 5 && e > 0) {  // a duplicate of the previous edge
      tails.back() = tails[e - 1];
      heads.back() = heads[e - 1];
    }
    g.w.push_back(awkward_weight(rng, integer_lengths_only));
  }
  g.ends = tails;
  g.ends.insert(g.ends.end(), heads.begin(), heads.end());
  return g;
}

// A random sociomatrix with entries of the same kinds; about `density` of
// the entries are ties.
inline std::vector<double> random_socio(int n, double density, std::mt19937& rng) {
  std::vector<double> A(static_cast<std::size_t>(n) * n, 0.0);
  std::bernoulli_distribution tie(density);
  for (double& x : A)
    if (tie(rng)) x = awkward_weight(rng, false);
  return A;
}

// Bit-for-bit equality of two double arrays.
inline bool same_bits(const double* a, const double* b, std::size_t count) {
  return count == 0 || std::memcmp(a, b, count * sizeof(double)) == 0;
}

}  // namespace paths_fixtures

#endif
