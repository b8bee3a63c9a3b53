// A direct transcription of the defining procedures of the shortest-path and
// geodesic-betweenness routines: linear scans, whole-column (or whole-slab)
// additions into full tables. The tests hold the fast routines to it.
//
// `mended` selects the two repairs the library makes: path counts in doubles
// (instead of 32-bit ints, which overflow) and self-loops left out of the
// counting passes (a self-loop shorter than the tolerance would otherwise
// add its node's own column and count to themselves). Without them the
// transcription is the unrepaired procedure, for showing that the repairs
// change nothing where no count overflows and no self-loop is that short.
#ifndef TARNWICK_TEST_PATHS_TRANSCRIPTION_H
#define TARNWICK_TEST_PATHS_TRANSCRIPTION_H

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/console.h"

namespace transcription {

// Min-plus relaxation in place on a column-major table, D[l + N * m] running from l to m. Cells
// lowered early in a pass already serve later cells of that pass, and a pass that lowers nothing
// ends the work, since another would repeat it.
inline void floyd_warshall(double* D, int n) {
  const std::size_t N = n;
  for (int p = 0; p < n; ++p) {
    long c = 0;
    for (std::size_t l = 0; l < N; ++l)
      for (std::size_t m = 0; m < N; ++m) {
        double best = D[l + N * m];
        for (std::size_t k = 0; k < N; ++k) {
          const double cand = D[l + N * k] + D[k + N * m];
          if (!(best < cand)) best = cand;
        }
        // Only a strict decrease is stored, so a NaN left in `best` never reaches the table.
        if (D[l + N * m] > best) {
          D[l + N * m] = best;
          ++c;
        }
      }
    if (c == 0) return;
  }
}

// `edges` holds E tails, then E heads. DBL_MAX in `dist` marks a node not reached. A `t` outside 0
// .. n - 1 matches no node, so every reachable node is settled; otherwise nodes beyond t may keep
// provisional distances.
inline void dijkstra_single(const int* edges, const double* w, double* dist, int n, int E, int s,
                            int t) {
  std::vector<int> visited(n, 0);
  for (int v = 0; v < n; ++v) dist[v] = v == s ? 0 : DBL_MAX;
  int r = 0;
  for (;;) {
    int u = -1;
    for (int v = 0; v < n; ++v)
      if (!visited[v] && dist[v] < DBL_MAX && (u < 0 || dist[v] < dist[u])) u = v;
    if (u < 0) break;
    for (int e = 0; e < E; ++e)
      if (edges[e] == u && w[e] > 0 && dist[u] + 1 / w[e] < dist[edges[E + e]])
        dist[edges[E + e]] = dist[u] + 1 / w[e];
    visited[u] = 1;
    ++r;
    if (u == t || r > n) break;
  }
}

// The test x > 0 drops zero, negative and NaN weights, while +Inf adds length 0. The sum bounds
// the length of any simple route, and its inverse is the tolerance of the counting passes.
inline double total_length(const double* x, std::size_t count) {
  double S = 0;
  for (std::size_t i = 0; i < count; ++i)
    if (x[i] > 0) S += 1 / x[i];
  return S;
}

// Here the unreached value is S, not DBL_MAX. A route that uses up all of S gets the same value:
// with one tie of weight 2, S = 0.5 and its head stays at 0.5.
inline void dijkstra_single_socio(const double* A, double* dist, int n, int s) {
  const std::size_t N = n;
  const double S = total_length(A, N * N);
  std::vector<int> visited(n, 0);
  for (int v = 0; v < n; ++v) dist[v] = v == s ? 0 : S;
  for (int it = 0; it < n + 1; ++it) {
    // When no unvisited node lies below S, u stays 0 and row 0 is relaxed again, which lowers
    // nothing.
    int u = 0;
    double best = S;
    for (int v = 0; v < n; ++v)
      if (!visited[v] && dist[v] < best) {
        u = v;
        best = dist[v];
      }
    for (std::size_t k = 0; k < N; ++k) {
      const double x = A[u + N * k];
      if (x > 0 && dist[u] + 1 / x < dist[k]) dist[k] = dist[u] + 1 / x;
    }
    visited[u] = 1;
  }
}

// Path counts: doubles when mended, 32-bit ints (wrapping, as two's
// complement hardware does) otherwise.
struct counts {
  bool mended;
  std::vector<double> d;
  std::vector<std::int32_t> i;
  counts(int n, bool m) : mended(m), d(n, 0), i(n, 0) {}
  double get(int v) const { return mended ? d[v] : i[v]; }
  void add(int v, int from) {
    if (mended)
      d[v] += d[from];
    else
      i[v] = static_cast<std::int32_t>(static_cast<std::uint32_t>(i[v]) +
                                       static_cast<std::uint32_t>(i[from]));
  }
  // Sets both representations, so the source starts at 1 whichever one `mended` selects.
  void set_one(int v) { d[v] = 1, i[v] = 1; }
};

// Selection of the counting passes; returns -1 when no node is unvisited
// (then the caller processes b = a, as the procedure does).
inline int select(const double* dist, const std::vector<int>& visited, int a, int n) {
  // The farthest node a is a starting point that any unvisited node can replace, and it comes back
  // unchanged when none is left. Because of >=, equal distances go to the highest index: for
  // distances 0, 2, 1, 2 with node 0 visited, the picks are 2, 3, 1.
  int b = a;
  for (int v = 0; v < n; ++v)
    if (!visited[v] && dist[b] >= dist[v]) b = v;
  return b;
}

inline int first_largest(const double* dist, int n) {
  int a = 0;
  for (int v = 0; v < n; ++v)
    if (dist[v] > dist[a]) a = v;
  return a;
}

// Column v of T counts, per tie, the shortest routes from s to v over it. Nodes are taken by
// increasing distance, so the columns of nearer tails are complete when b adds them. In a unit
// diamond 0-1-3, 0-2-3, node 3 sums columns 1 and 2, gives each of its own ties 1, and its count
// becomes 2.
inline void betweenness_geodesic_single(const int* edges, const double* w, double* T,
                                        double* dist, int n, int E, int s, int t,
                                        bool mended = true) {
  const double tau = 1 / total_length(w, E);
  for (std::size_t x = 0; x < static_cast<std::size_t>(E) * n; ++x) T[x] = 0;
  dijkstra_single(edges, w, dist, n, E, s, t);
  const int a = first_largest(dist, n);
  std::vector<int> visited(n, 0);
  counts count(n, mended);
  visited[s] = 1;
  count.set_one(s);
  const std::size_t EE = E;
  for (int i = 0;;) {
    const int b = select(dist, visited, a, n);
    const auto qualifies = [&](int e) {
      if (edges[EE + e] != b) return false;
      if (mended && edges[e] == b) return false;
      // A zero weight makes the gap infinite or NaN, which fails the tolerance; the sign test
      // rejects negative weights.
      const double gap = dist[b] - dist[edges[e]] - 1 / w[e];
      return std::fabs(gap) < tau && w[e] > 0;
    };
    for (int e = 0; e < E; ++e)
      if (qualifies(e)) {
        const int u = edges[e];
        for (std::size_t r = 0; r < EE; ++r) T[r + EE * b] += T[r + EE * u];
        T[e + EE * b] += count.get(u);
      }
    // Counts change only after the table pass, which must read them as they stood before b was
    // processed.
    for (int e = 0; e < E; ++e)
      if (qualifies(e)) count.add(b, edges[e]);
    visited[b] = 1;
    int unvisited = 0;
    for (int v = 0; v < n; ++v) unvisited += !visited[v];
    if (++i > 2 * n) {
      tarnwick::console_line("Something went wrong. Break 2");
      return;
    }
    // Stopping at t leaves the columns of nodes not yet processed at zero.
    if (b == t || unvisited == 0) return;
  }
}

// Slab b of T is an n x n matrix of route counts to b, with the tie from m to b at row m, column
// b. There is no target, so every slab is filled.
inline void betweenness_geodesic_single_socio(const double* A, double* T, double* dist, int n,
                                              int s, bool mended = true) {
  const std::size_t N = n, N2 = N * N;
  const double tau = 1 / total_length(A, N2);
  for (std::size_t x = 0; x < N2 * N; ++x) T[x] = 0;
  dijkstra_single_socio(A, dist, n, s);
  const int a = first_largest(dist, n);
  std::vector<int> visited(n, 0);
  counts count(n, mended);
  visited[s] = 1;
  count.set_one(s);
  for (int i = 0;;) {
    const int b = select(dist, visited, a, n);
    const auto qualifies = [&](std::size_t m) {
      if (mended && static_cast<int>(m) == b) return false;
      const double x = A[m + N * b];
      const double gap = dist[b] - dist[m] - 1 / x;
      return std::fabs(gap) < tau && x > 0;
    };
    for (std::size_t m = 0; m < N; ++m)
      if (qualifies(m)) {
        for (std::size_t c = 0; c < N2; ++c) T[b * N2 + c] += T[m * N2 + c];
        T[b * N2 + m + N * b] += count.get(static_cast<int>(m));
      }
    for (std::size_t m = 0; m < N; ++m)
      if (qualifies(m)) count.add(b, static_cast<int>(m));
    visited[b] = 1;
    int unvisited = 0;
    for (int v = 0; v < n; ++v) unvisited += !visited[v];
    if (++i > 2 * n) {
      tarnwick::console_line("Something went wrong. Break 2");
      return;
    }
    if (unvisited == 0) return;
  }
}

// With k = 1 a pair's share is divided by its distance, with k = 0 by 1. For unit ties 0-1-2,
// directed, and k = 1, each tie collects 1 + 0.5 and N is about 2.5, giving 0.6; node 1 keeps its
// raw 0.5.
inline void betweenness_geodesic_full(const int* edges, const double* w, double* eb, double* nb,
                                      int n, int E, int k, bool mended = true) {
  const std::size_t EE = E;
  for (int e = 0; e < E; ++e) eb[e] = 0;
  for (int v = 0; v < n; ++v) nb[v] = 0;
  double N = 0;
  std::vector<double> T(EE * n), d(n);
  for (int s = 0; s < n; ++s) {
    // Target n matches no node, so all columns are filled.
    betweenness_geodesic_single(edges, w, T.data(), d.data(), n, E, s, n, mended);
    for (int t = 0; t < n; ++t) {
      if (t == s) continue;
      // Each route enters t by exactly one tie, so the cells of the ties into t add up to the
      // number of routes.
      double sigma = 0;
      for (int e = 0; e < E; ++e)
        if (edges[EE + e] == t) sigma += T[e + EE * t];
      // An unreached pair has only zero cells; dividing by 1 keeps its shares at 0 instead of NaN,
      // and the pair still enters N.
      if (sigma == 0) sigma = 1;
      const double q = k * d[t] + (1 - k);
      for (int e = 0; e < E; ++e) {
        const double x = T[e + EE * t] / sigma / q;
        eb[e] += x;
        // An inner node of a route is the tail of exactly one of its ties, so crediting tails
        // counts it once.
        if (edges[e] != s && edges[e] != t) nb[edges[e]] += x;
      }
      N += 1 / q;
    }
  }
  for (int e = 0; e < E; ++e) eb[e] /= N;
}

// N sums q here, not 1 / q, and unreached pairs weigh in with the total length S. The directed
// unit path 0-1-2 with k = 1 has S = 2 and N = 1 + 2 + 1 + 3 * 2 = 10, so each tie gets 1.5 / 10 =
// 0.15.
inline void betweenness_geodesic_full_socio(const double* A, double* tb, double* nb, int n, int k,
                                            bool mended = true) {
  const std::size_t NN = n, N2 = NN * NN;
  for (std::size_t c = 0; c < N2; ++c) tb[c] = 0;
  for (int v = 0; v < n; ++v) nb[v] = 0;
  double N = 0;
  std::vector<double> T(N2 * NN), d(n);
  for (int s = 0; s < n; ++s) {
    betweenness_geodesic_single_socio(A, T.data(), d.data(), n, s, mended);
    for (int t = 0; t < n; ++t) {
      if (t == s) continue;
      const double* slab = T.data() + N2 * t;
      double sigma = 0;
      for (std::size_t i = 0; i < NN; ++i) sigma += slab[i + NN * t];
      if (sigma == 0) sigma = 1;
      const double q = k * d[t] + (1 - k);
      for (std::size_t c = 0; c < N2; ++c) {
        const double x = slab[c] / sigma / q;
        tb[c] += x;
        // Storage is column-major, so the remainder is the row, which is the tie's tail.
        const int i = static_cast<int>(c % NN);
        if (i != s && i != t) nb[i] += x;
      }
      N += q;
    }
  }
  for (std::size_t c = 0; c < N2; ++c) tb[c] /= N;
}

}  // namespace transcription

#endif
