// Direct transcriptions of the defining procedures of the structure
// routines, step by step and without shortcuts: the oracles the fast
// workers are checked against.
#ifndef TARNWICK_TEST_STRUCTURE_ORACLES_H
#define TARNWICK_TEST_STRUCTURE_ORACLES_H

#include <algorithm>
#include <cstddef>
#include <vector>

namespace oracles {

// Label propagation over an edge list, pass after pass, with the
// non-convergence marker after n + 1 passes. Returns the number of passes.
inline int components_edges(const std::vector<int>& edges, std::vector<int>& labels, int n) {
  const std::size_t E = edges.size() / 2;
  int r = 0;
  for (;;) {
    int c = 0;
    for (std::size_t e = 0; e < E; ++e) {
      const int t = edges[e], h = edges[E + e];
      const int a = labels[t], b = labels[h];
      if (a != b) {
        labels[h] = std::min(a, b);
        labels[t] = labels[h];
        ++c;
      }
    }
    ++r;
    if (r <= n) {
      if (c == 0) return r;
    } else {
      for (int v = 0; v + 1 < n; ++v) labels[v] = -1;
      return r;
    }
  }
}

// The same over a sociomatrix: pairs i < j tied by either entry.
inline int components_socio(const std::vector<double>& x, int n, std::vector<int>& labels) {
  const std::size_t N = static_cast<std::size_t>(n);
  int r = 0;
  for (;;) {
    int c = 0;
    for (int i = 0; i + 1 < n; ++i)
      for (int j = i + 1; j < n; ++j)
        if ((x[i + N * j] > 0 || x[j + N * i] > 0) && labels[i] != labels[j]) {
          labels[j] = std::min(labels[i], labels[j]);
          labels[i] = labels[j];
          ++c;
        }
    ++r;
    if (r <= n) {
      if (c == 0) return r;
    } else {
      for (int v = 0; v + 1 < n; ++v) labels[v] = -1;
      return r;
    }
  }
}

// The clustering ratios, node by node, k outer and j inner.
inline void clustering(const std::vector<double>& x, int n, std::vector<double>& in_clustering,
                       std::vector<double>& cycle_clustering) {
  const std::size_t N = static_cast<std::size_t>(n);
  auto X = [&](int a, int b) { return x[a + N * b]; };
  in_clustering.assign(N, -99);
  cycle_clustering.assign(N, -99);
  for (int i = 0; i < n; ++i) {
    double num = 0, den = 0;
    for (int k = 0; k < n; ++k)
      for (int j = 0; j < n; ++j) {
        den += X(i, k) * X(j, i);
        num += (X(k, j) * X(j, i)) * X(i, k);
      }
    if (den == 0) den = 1;
    cycle_clustering[i] = num / den;
    num = den = 0;
    for (int k = 0; k < n; ++k)
      for (int j = 0; j < n; ++j) {
        den += X(k, i) * X(j, i);
        num += (X(k, j) * X(j, i)) * X(k, i);
      }
    if (den == 0) den = 1;
    in_clustering[i] = num / den;
  }
}

// Greedy pairing with a linear search for each partner.
inline int sym_test(const std::vector<int>& edges, const std::vector<double>& w) {
  const int E = static_cast<int>(w.size());
  if (E == 0) return 0;
  std::vector<int> flag(E, 1);
  int a = 0;
  for (;;) {
    int i = a + 1;
    while (i < E && !(edges[i] == edges[E + a] && edges[E + i] == edges[a])) ++i;
    if (i == E) break;
    if (w[i] != w[a]) break;
    flag[a] = flag[i] = 0;
    a = 0;
    while (a < E && !flag[a]) ++a;
    if (a == E) break;
  }
  return static_cast<int>(std::count(flag.begin(), flag.end(), 1));
}

}  // namespace oracles

#endif
