// The dense resistance matrix and resistance sums from a grounded inverse.
//
// The system: nodes joined by infinite ties merged (union-find), finite
// strengths divided by 2^k (k even, near the largest), the conductances
// over the merged nodes with one grounded node per component (its row and
// column left empty, its pivot 1, so the whole matrix is positive definite
// and its inverse holds each component's grounded inverse, zero across
// components).
//
// Accuracy: the factor's pivots are summed from the conductances left
// (laplacian_factor), so every entry of the inverse G keeps its relative
// accuracy whatever the spread of the strengths, ties far below their
// neighbours included. R(i, j) = G(i, i) + G(j, j) - 2 G(i, j) then loses
// digits where R(i, j) is far below G(i, i) (a pair far from ground, close
// together): each pair's bound is checked against the tolerance, and the
// pairs beyond it are solved again from a ground among them (up to eight
// groundings); a pair no grounding brings within the
// tolerance is NaN and counted.
#include "tarnwick/resistance_matrix.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "core/threads.h"
#include "electric/dense/cholesky_inverse.h"

namespace tarnwick {
namespace {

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

// The merged and scaled system of one call.
struct dense_system {
  int n = 0, m = 0;             // nodes of the network and of the system
  std::vector<int> group;       // system node of each network node
  std::vector<int> component;   // component of each system node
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

// The scaled conductances between the system's nodes into the strict lower
// triangle of `a` (m x m, column-major) and each node's conductance to the
// grounds `grounds` (one per component) into `to_ground`; a ground's row
// and column hold nothing, its conductance to ground is 1.
void build_conductances(const undirected_ties& t, const dense_system& s,
                        const std::vector<int>& grounds, double* a,
                        std::vector<double>& to_ground) {
  const std::size_t M = static_cast<std::size_t>(s.m);
  std::fill(a, a + M * M, 0.0);
  to_ground.assign(M, 0.0);
  std::vector<char> grounded(M, 0);
  for (int g : grounds) grounded[g] = 1;
  for (std::size_t k = 0; k < t.from.size(); ++k) {
    const double g0 = t.strength[k];
    if (!(g0 > 0) || std::isinf(g0)) continue;
    std::size_t i = s.group[t.from[k]], j = s.group[t.to[k]];
    if (i == j) continue;
    const double g = std::ldexp(g0, -s.exponent);
    if (grounded[i] || grounded[j]) {
      if (!grounded[i]) to_ground[i] += g;
      if (!grounded[j]) to_ground[j] += g;
      continue;
    }
    if (i < j) std::swap(i, j);
    a[i + M * j] += g;
  }
  for (int g : grounds) to_ground[g] = 1;
}

// Each component's strongest node (largest weighted degree): G(i, i) is
// the resistance to ground, smallest from a central node, and the digits
// R(i, j) = G(i, i) + G(j, j) - 2 G(i, j) loses grow with G(i, i) / R(i, j).
std::vector<int> strongest_nodes(const undirected_ties& t, const dense_system& s) {
  std::vector<double> degree(static_cast<std::size_t>(s.m), 0.0);
  for (std::size_t k = 0; k < t.from.size(); ++k) {
    const double g = t.strength[k];
    if (!(g > 0) || std::isinf(g)) continue;
    const int i = s.group[t.from[k]], j = s.group[t.to[k]];
    if (i == j) continue;
    degree[i] += std::ldexp(g, -s.exponent);
    degree[j] += std::ldexp(g, -s.exponent);
  }
  std::vector<int> ground(static_cast<std::size_t>(s.components), -1);
  for (int v = 0; v < s.m; ++v) {
    int& gv = ground[s.component[v]];
    if (gv < 0 || degree[v] > degree[gv]) gv = v;
  }
  return ground;
}

// The grounded inverse over `grounds` in `a` (m x m) and its diagonal `d`
// (0 at the grounds); false when the factor broke down.
bool grounded_inverse(const undirected_ties& t, const dense_system& s,
                      const std::vector<int>& grounds, double* a, std::vector<double>& d) {
  const std::size_t M = static_cast<std::size_t>(s.m);
  std::vector<double> to_ground;
  build_conductances(t, s, grounds, a, to_ground);
  if (!laplacian_factor(a, to_ground.data(), s.m)) return false;
  if (!invert_from_cholesky(a, s.m)) return false;
  d.assign(M, 0.0);
  for (std::size_t v = 0; v < M; ++v) d[v] = a[v * (M + 1)];
  for (int g : grounds) d[g] = 0;
  return true;
}

// The pair's resistance in the system's unit from a grounded inverse, and
// the bound of its error relative to it: every entry of the inverse is a
// sum of terms of one sign, each within a few roundings, so the difference
// errs by at most about 3 m u (G(i, i) + G(j, j) + 2 G(i, j)).
struct pair_value {
  double r, error;
};

// G(i, j) is read at [i + M j].
inline pair_value pair_from_inverse(const std::vector<double>& d, const double* a,
                                    std::size_t M, std::size_t i, std::size_t j,
                                    const std::vector<char>& grounded) {
  const double gij = grounded[i] || grounded[j] ? 0.0 : a[i + M * j];
  const double r = std::max(d[i] + d[j] - 2 * gij, 0.0);
  const double spread = d[i] + d[j] + 2 * gij;
  const double bound = 3.0 * static_cast<double>(M) * DBL_EPSILON * spread;
  return {r, r > 0 ? bound / r : std::numeric_limits<double>::infinity()};
}

constexpr std::size_t column_chunk = 16;

// Groundings tried before a pair is given up (each one more n^3 factor,
// only where pairs are left).
constexpr int grounding_rounds = 8;

// The resistances of every pair of system nodes into `r` (m x m, in the
// network's unit), NaN where no grounding brought the pair within
// `tolerance`; the pairs so left are counted in the report.
dense_resistance_status system_resistances(const undirected_ties& t, const dense_system& s,
                                           double* r, double tolerance,
                                           dense_resistance_report& report) {
  const std::size_t M = static_cast<std::size_t>(s.m);
  if (M == 0) return dense_resistance_status::solved;
  // The first inverse lives in `r` itself, turned into resistances in place.
  std::vector<int> grounds = strongest_nodes(t, s);
  std::vector<double> d;
  if (!grounded_inverse(t, s, grounds, r, d)) return dense_resistance_status::not_definite;
  std::vector<char> grounded(M, 0);
  for (int g : grounds) grounded[g] = 1;
  // The pairs whose bound exceeds the tolerance ("loose"), by column.
  std::vector<char> loose(M * M, 0);
  std::vector<std::size_t> loose_in_column(M, 0);
  // The lower triangle (i > j) takes the resistances, read from G in the
  // upper triangle, which the inverse holds symmetric; the end mirrors.
  for (std::size_t j = 0; j < M; ++j)
    for (std::size_t i = j + 1; i < M; ++i) {
      if (s.component[i] != s.component[j]) {
        r[i + M * j] = std::numeric_limits<double>::infinity();
        continue;
      }
      const pair_value p = pair_from_inverse(d, r, M, j, i, grounded);
      r[i + M * j] = p.r;
      if (!(p.error <= tolerance)) {
        loose[i + M * j] = 1;
        ++loose_in_column[j];
      }
    }
  std::size_t left = 0;
  for (std::size_t c : loose_in_column) left += c;
  // Regrounding: each component with loose pairs is grounded again at the
  // node of its loose pairs farthest from its current ground, where those
  // pairs lie close to ground.
  std::vector<double> other;
  for (int round = 1; round < grounding_rounds && left > 0; ++round) {
    std::vector<double> far(static_cast<std::size_t>(s.components), -1);
    for (std::size_t j = 0; j < M; ++j)
      for (std::size_t i = j + 1; i < M && loose_in_column[j]; ++i)
        if (loose[i + M * j]) {
          const int c = s.component[i];
          for (std::size_t v : {i, j})
            if (d[v] > far[c]) {
              far[c] = d[v];
              grounds[c] = static_cast<int>(v);
            }
        }
    if (other.empty()) other.assign(M * M, 0.0);
    std::vector<double> d2;
    if (!grounded_inverse(t, s, grounds, other.data(), d2)) break;
    const double* g2 = other.data();
    std::fill(grounded.begin(), grounded.end(), 0);
    for (int g : grounds) grounded[g] = 1;
    left = 0;
    for (std::size_t j = 0; j < M; ++j) {
      if (!loose_in_column[j]) continue;
      for (std::size_t i = j + 1; i < M; ++i) {
        if (!loose[i + M * j]) continue;
        const pair_value p = pair_from_inverse(d2, g2, M, i, j, grounded);
        if (p.error <= tolerance) {
          r[i + M * j] = p.r;
          loose[i + M * j] = 0;
          --loose_in_column[j];
        } else {
          ++left;
        }
      }
    }
    d = d2;
  }
  report.loose_pairs = static_cast<double>(left);
  for (std::size_t j = 0; j < M; ++j) {
    r[j + M * j] = 0;
    for (std::size_t i = j + 1; i < M; ++i) {
      double value = r[i + M * j];
      if (loose[i + M * j]) {
        value = std::nan("");
        if (report.first_loose[0] < 0) {
          report.first_loose[0] = static_cast<int>(j);
          report.first_loose[1] = static_cast<int>(i);
        }
      } else if (std::isfinite(value)) {
        value = std::ldexp(value, -s.exponent);
      }
      r[i + M * j] = r[j + M * i] = value;
    }
  }
  return dense_resistance_status::solved;
}

}  // namespace

namespace {

// The first network node of each system node, to name a pair.
void name_loose_pair(const dense_system& s, dense_resistance_report& report) {
  if (report.first_loose[0] < 0) return;
  for (int k = 0; k < 2; ++k) {
    const int v = report.first_loose[k];
    for (int u = 0; u < s.n; ++u)
      if (s.group[u] == v) {
        report.first_loose[k] = u;
        break;
      }
  }
  if (report.first_loose[0] > report.first_loose[1])
    std::swap(report.first_loose[0], report.first_loose[1]);
}

}  // namespace

dense_resistance_report dense_resistance_matrix(const undirected_ties& ties, double* out,
                                                double tolerance) {
  dense_system s = build_system(ties);
  dense_resistance_report report;
  report.merged_nodes = s.m;
  report.components = s.components;
  const std::size_t N = static_cast<std::size_t>(s.n), M = static_cast<std::size_t>(s.m);
  // Without merged nodes the system's resistances are the output itself.
  std::vector<double> own;
  double* r = out;
  if (M != N) {
    own.assign(M * M, 0.0);
    r = own.data();
  }
  report.status = system_resistances(ties, s, r, tolerance, report);
  if (report.status != dense_resistance_status::solved) return report;
  name_loose_pair(s, report);
  if (M != N) {
    parallel_chunks(
        chunk_plan(N, column_chunk), 0, [] { return 0; },
        [&](std::size_t begin, std::size_t end, int&) {
          for (std::size_t j = begin; j < end; ++j)
            for (std::size_t i = 0; i < N; ++i)
              out[i + N * j] = r[s.group[i] + M * s.group[j]];
        },
        [](std::size_t, const int&) {});
  }
  return report;
}

dense_resistance_report dense_resistance_sums(const undirected_ties& ties,
                                              std::vector<double>& resistance_sum,
                                              std::vector<double>& kirchhoff_index,
                                              std::vector<int>& partners, double tolerance) {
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
  std::vector<double> r(M * M, 0.0);
  report.status = system_resistances(ties, s, r.data(), tolerance, report);
  if (report.status != dense_resistance_status::solved) return report;
  name_loose_pair(s, report);
  // Per system node v: the sum over network nodes u of R(v, group(u)),
  // each merged node counted with its members; a loose pair makes the sums
  // it enters NaN. Column by column: the same additions on any thread count.
  std::vector<double> members(M, 0.0);
  for (std::size_t u = 0; u < N; ++u) members[s.group[u]] += 1;
  std::vector<double> by_system(M, 0.0);
  parallel_chunks(
      chunk_plan(M, column_chunk), 0, [] { return 0; },
      [&](std::size_t begin, std::size_t end, int&) {
        for (std::size_t v = begin; v < end; ++v) {
          double sum = 0;
          for (std::size_t w = 0; w < M; ++w)
            if (s.component[w] == s.component[v]) sum += members[w] * r[w + M * v];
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
  // The system's resistances (n x n, or the output itself), the inverse's
  // own copy, a second grounding's inverse and the pairs' flags.
  return 3 * 8 * n * n + n * n + 64 * n;
}

}  // namespace tarnwick
