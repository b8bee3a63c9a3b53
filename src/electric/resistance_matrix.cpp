// The dense resistance matrix and resistance sums from one Cholesky inverse.
//
// The system: nodes joined by infinite ties merged (union-find), finite
// strengths divided by 2^k (k even, near the largest), the Laplacian built
// over the merged nodes with one grounded node per component (its row and
// column replaced by the identity, so the whole matrix is positive definite
// and its inverse holds each component's grounded inverse, zero across
// components). The grounded node is the component's strongest (largest
// weighted degree): R(i, j) = G(i, i) + G(j, j) - 2 G(i, j) loses digits in
// proportion to G(i, i) / R(i, j), and G(i, i) is the resistance to ground,
// smallest from a central node.
//
// A tie below the rounding of its ends (strength under 4 machine epsilons
// times the smaller of its ends' other strengths) makes the factor singular
// to rounding for the part it holds: such networks are reported, not solved,
// and the caller routes them pair by pair.
#include "tarnwick/resistance_matrix.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "core/threads.h"
#include "electric/cholesky_inverse.h"

namespace tarnwick {
namespace {

constexpr double weak_tie_factor = 4;

int find_root(std::vector<int>& parent, int x) {
  while (parent[x] != x) x = parent[x] = parent[parent[x]];
  return x;
}

void join(std::vector<int>& parent, int a, int b) {
  a = find_root(parent, a);
  b = find_root(parent, b);
  if (a != b) parent[std::max(a, b)] = std::min(a, b);
}

// Labels 0.. in the order of each set's lowest member.
std::vector<int> labels_of(std::vector<int>& parent, int& count) {
  const int n = static_cast<int>(parent.size());
  std::vector<int> label(n, -1), out(n);
  count = 0;
  for (int i = 0; i < n; ++i) {
    const int r = find_root(parent, i);
    if (label[r] < 0) label[r] = count++;
    out[i] = label[r];
  }
  return out;
}

// The merged, scaled, grounded system of one call.
struct dense_system {
  int n = 0, m = 0;             // nodes of the network and of the system
  std::vector<int> group;       // system node of each network node
  std::vector<int> component;   // component of each system node
  std::vector<int> ground;      // grounded system node of each component
  int components = 0;
  int exponent = 0;             // strengths were divided by 2^exponent
};

// Checks the ties, merges infinite ties and finds the scale and components.
dense_system build_system(const undirected_ties& t) {
  const std::size_t E = t.from.size();
  if (t.to.size() != E || t.strength.size() != E)
    throw std::invalid_argument("dense_resistance_matrix: tie vectors of unequal lengths");
  dense_system s;
  s.n = t.nodes;
  for (std::size_t k = 0; k < E; ++k) {
    if (t.from[k] < 0 || t.from[k] >= s.n || t.to[k] < 0 || t.to[k] >= s.n)
      throw std::invalid_argument("dense_resistance_matrix: a tie's end is not a node");
    if (!(t.strength[k] >= 0))
      throw std::invalid_argument("dense_resistance_matrix: a strength is negative or NaN");
  }
  std::vector<int> parent(s.n);
  std::iota(parent.begin(), parent.end(), 0);
  double largest = 0;
  for (std::size_t k = 0; k < E; ++k) {
    if (t.from[k] == t.to[k]) continue;
    if (std::isinf(t.strength[k])) join(parent, t.from[k], t.to[k]);
    else largest = std::max(largest, t.strength[k]);
  }
  s.group = labels_of(parent, s.m);
  if (largest > 0) {
    const int e = std::ilogb(largest);
    s.exponent = std::min(1022, e >= 0 ? e - e % 2 : e - ((e % 2) != 0));
  }
  std::vector<int> joined(s.m);
  std::iota(joined.begin(), joined.end(), 0);
  for (std::size_t k = 0; k < E; ++k) {
    const double g = t.strength[k];
    if (g > 0 && std::isfinite(g)) join(joined, s.group[t.from[k]], s.group[t.to[k]]);
  }
  s.component = labels_of(joined, s.components);
  return s;
}

// The scaled Laplacian over the system's nodes into `a` (m x m, column-
// major); false when a tie is below the rounding of its ends. Then each
// component's strongest node is grounded.
bool build_laplacian(const undirected_ties& t, dense_system& s, double* a) {
  const std::size_t M = static_cast<std::size_t>(s.m);
  std::fill(a, a + M * M, 0.0);
  for (std::size_t k = 0; k < t.from.size(); ++k) {
    const double g0 = t.strength[k];
    if (!(g0 > 0) || std::isinf(g0)) continue;
    const std::size_t i = s.group[t.from[k]], j = s.group[t.to[k]];
    if (i == j) continue;
    const double g = std::ldexp(g0, -s.exponent);
    a[i + M * j] -= g;
    a[j + M * i] -= g;
    a[i + M * i] += g;
    a[j + M * j] += g;
  }
  for (std::size_t j = 0; j < M; ++j)
    for (std::size_t i = j + 1; i < M; ++i) {
      const double g = -a[i + M * j];
      if (g <= 0) continue;
      const double others = std::min(a[i + M * i], a[j + M * j]) - g;
      if (g < weak_tie_factor * DBL_EPSILON * others) return false;
    }
  s.ground.assign(static_cast<std::size_t>(s.components), -1);
  for (int v = 0; v < s.m; ++v) {
    int& gv = s.ground[s.component[v]];
    if (gv < 0 || a[v + M * v] > a[gv + M * static_cast<std::size_t>(gv)]) gv = v;
  }
  for (int c = 0; c < s.components; ++c) {
    const std::size_t v = static_cast<std::size_t>(s.ground[c]);
    for (std::size_t i = 0; i < M; ++i) a[i + M * v] = a[v + M * i] = 0;
    a[v + M * v] = 1;
  }
  return true;
}

// Factorises and inverts the grounded system in place; the diagonal of the
// grounded inverse into `d` (0 at grounded nodes).
dense_resistance_status invert_system(const dense_system& s, double* a, std::vector<double>& d) {
  if (s.m == 0) return dense_resistance_status::solved;
  if (cholesky_factor(a, s.m) != 0) return dense_resistance_status::not_definite;
  if (!invert_from_cholesky(a, s.m)) return dense_resistance_status::not_definite;
  const std::size_t M = static_cast<std::size_t>(s.m);
  d.assign(M, 0.0);
  for (std::size_t v = 0; v < M; ++v) d[v] = a[v * (M + 1)];
  for (int c = 0; c < s.components; ++c) d[s.ground[c]] = 0;
  return dense_resistance_status::solved;
}

// R(i, j) of system nodes from the grounded inverse, in the network's unit.
inline double pair_resistance(const dense_system& s, const std::vector<double>& d,
                              const double* a, std::size_t i, std::size_t j) {
  if (i == j) return 0;
  if (s.component[i] != s.component[j]) return std::numeric_limits<double>::infinity();
  const std::size_t M = static_cast<std::size_t>(s.m);
  const bool grounded = static_cast<int>(i) == s.ground[s.component[i]] ||
                        static_cast<int>(j) == s.ground[s.component[j]];
  const double r = d[i] + d[j] - (grounded ? 0.0 : 2 * a[i + M * j]);
  // Rounding can leave a tiny negative value where the resistance is below
  // the rounding of the inverse; a resistance is never negative.
  return std::ldexp(std::max(r, 0.0), -s.exponent);
}

constexpr std::size_t column_chunk = 16;

}  // namespace

dense_resistance_report dense_resistance_matrix(const undirected_ties& ties, double* out) {
  dense_system s = build_system(ties);
  dense_resistance_report report;
  report.merged_nodes = s.m;
  report.components = s.components;
  const std::size_t N = static_cast<std::size_t>(s.n), M = static_cast<std::size_t>(s.m);
  // Without merged nodes the system lives in the output itself.
  std::vector<double> own;
  double* a = out;
  if (M != N) {
    own.assign(M * M, 0.0);
    a = own.data();
  }
  if (!build_laplacian(ties, s, a)) {
    report.status = dense_resistance_status::weak_ties;
    return report;
  }
  std::vector<double> d;
  report.status = invert_system(s, a, d);
  if (report.status != dense_resistance_status::solved) return report;
  if (M == N) {
    // In place, column by column: entry (i, j) reads only itself and d.
    parallel_chunks(
        chunk_plan(N, column_chunk), 0, [] { return 0; },
        [&](std::size_t begin, std::size_t end, int&) {
          for (std::size_t j = begin; j < end; ++j)
            for (std::size_t i = 0; i < N; ++i) out[i + N * j] = pair_resistance(s, d, a, i, j);
        },
        [](std::size_t, const int&) {});
  } else {
    parallel_chunks(
        chunk_plan(N, column_chunk), 0, [] { return 0; },
        [&](std::size_t begin, std::size_t end, int&) {
          for (std::size_t j = begin; j < end; ++j)
            for (std::size_t i = 0; i < N; ++i)
              out[i + N * j] = pair_resistance(s, d, a, s.group[i], s.group[j]);
        },
        [](std::size_t, const int&) {});
  }
  return report;
}

dense_resistance_report dense_resistance_sums(const undirected_ties& ties,
                                              std::vector<double>& resistance_sum,
                                              std::vector<double>& kirchhoff_index,
                                              std::vector<int>& partners) {
  dense_system s = build_system(ties);
  dense_resistance_report report;
  report.merged_nodes = s.m;
  report.components = s.components;
  const std::size_t N = static_cast<std::size_t>(s.n), M = static_cast<std::size_t>(s.m);
  resistance_sum.assign(N, 0.0);
  kirchhoff_index.assign(N, 0.0);
  std::vector<int> size(static_cast<std::size_t>(s.components), 0);
  for (std::size_t u = 0; u < N; ++u) ++size[s.component[s.group[u]]];
  partners.assign(N, 0);
  for (std::size_t u = 0; u < N; ++u) partners[u] = size[s.component[s.group[u]]] - 1;
  std::vector<double> a(M * M, 0.0);
  if (!build_laplacian(ties, s, a.data())) {
    report.status = dense_resistance_status::weak_ties;
    return report;
  }
  std::vector<double> d;
  report.status = invert_system(s, a.data(), d);
  if (report.status != dense_resistance_status::solved) return report;
  // Per system node v: the sum over network nodes u of R(v, group(u)),
  // each merged node counted with its members. Column by column: the same
  // additions in the same order on any thread count.
  std::vector<double> members(M, 0.0);
  for (std::size_t u = 0; u < N; ++u) members[s.group[u]] += 1;
  std::vector<double> by_system(M, 0.0);
  parallel_chunks(
      chunk_plan(M, column_chunk), 0, [] { return 0; },
      [&](std::size_t begin, std::size_t end, int&) {
        for (std::size_t v = begin; v < end; ++v) {
          double sum = 0;
          for (std::size_t w = 0; w < M; ++w) {
            if (s.component[w] != s.component[v]) continue;
            sum += members[w] * pair_resistance(s, d, a.data(), w, v);
          }
          by_system[v] = sum;
        }
      },
      [](std::size_t, const int&) {});
  std::vector<double> index(static_cast<std::size_t>(s.components), 0.0);
  for (std::size_t v = 0; v < M; ++v) index[s.component[v]] += members[v] * by_system[v];
  for (std::size_t u = 0; u < N; ++u) {
    resistance_sum[u] = by_system[s.group[u]];
    kirchhoff_index[u] = index[s.component[s.group[u]]] / 2;
  }
  return report;
}

double dense_resistance_bytes(double n) {
  // The system (n x n, or the output itself) and the inverse's own copy.
  return 2 * 8 * n * n + 64 * n;
}

}  // namespace tarnwick
