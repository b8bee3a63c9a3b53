// Finds the parts of the electrical system cut by ties below rounding and
// the conductances of a route across them (weak_tie_parts.h). The sums run
// in the order of the rows, so that the tests and the rule give the same
// bits on every call.
#include "electric/weak_tie_parts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace tarnwick {
namespace {

constexpr double weak_tie_factor = 4;

int find_root(std::vector<int>& parent, int v) {
  while (parent[v] != v) {
    parent[v] = parent[parent[v]];
    v = parent[v];
  }
  return v;
}

void join(std::vector<int>& parent, int a, int b) {
  a = find_root(parent, a);
  b = find_root(parent, b);
  if (a != b) parent[std::max(a, b)] = std::min(a, b);
}

bool weak(double g, double end_degree) {
  return g < weak_tie_factor * std::numeric_limits<double>::epsilon() * (end_degree - g);
}

// The rows of each ordered pair of nodes, found by binary search.
class pair_index {
 public:
  explicit pair_index(const system_ties& t) : t_(t), order_(t.from.size()) {
    std::iota(order_.begin(), order_.end(), 0);
    std::stable_sort(order_.begin(), order_.end(),
                     [&](int a, int b) { return key(t_.from[a], t_.to[a]) < key(t_.from[b], t_.to[b]); });
  }
  // The rows from a to b, in list order.
  std::pair<const int*, const int*> rows(int a, int b) const {
    const std::int64_t k = key(a, b);
    auto lo = std::lower_bound(order_.begin(), order_.end(), k,
                               [&](int r, std::int64_t x) { return key(t_.from[r], t_.to[r]) < x; });
    auto hi = std::upper_bound(lo, order_.end(), k,
                               [&](std::int64_t x, int r) { return x < key(t_.from[r], t_.to[r]); });
    return {order_.data() + (lo - order_.begin()), order_.data() + (hi - order_.begin())};
  }
  // The summed conductance from a to b.
  double between(const std::vector<double>& w, int a, int b) const {
    double total = 0;
    for (auto r = rows(a, b); r.first != r.second; ++r.first) total += w[*r.first];
    return total;
  }
  // The rows from a to b set to `value`, parallel rows by their shares (the
  // share first: a strength raised from 1e-320 over its old total would
  // overflow).
  void set(std::vector<double>& w, int a, int b, double value) const {
    const auto r = rows(a, b);
    double total = 0;
    for (const int* p = r.first; p != r.second; ++p) total += w[*p];
    for (const int* p = r.first; p != r.second; ++p)
      w[*p] = value == 0 ? 0 : (w[*p] / total) * value;
  }

 private:
  std::int64_t key(int a, int b) const { return static_cast<std::int64_t>(a) * t_.n + b; }
  const system_ties& t_;
  std::vector<int> order_;
};

// Each tie once: ends i, j and its conductance g. Dense rows: the entry
// above the diagonal or the only one, the larger direction. Engine rows:
// the rows from < to, parallel ones added, in order of (to, from).
struct once_ties {
  std::vector<int> i, j;
  std::vector<double> g;
};

once_ties dense_once(const system_ties& t, const pair_index& index) {
  once_ties o;
  for (std::size_t r = 0; r < t.from.size(); ++r) {
    const int a = t.from[r], b = t.to[r];
    const double back = index.between(t.weight, b, a);
    if (!(a < b || back == 0)) continue;
    o.i.push_back(a);
    o.j.push_back(b);
    o.g.push_back(std::max(t.weight[r], back));
  }
  return o;
}

// Also false when no row passes the rule on its own: a tie of several
// parallel rows is at least as strong as each, so then no tie does.
bool engine_once(const system_ties& t, once_ties& o) {
  const std::size_t m = t.from.size();
  std::vector<double> degree(static_cast<std::size_t>(t.n), 0.0);
  for (std::size_t r = 0; r < m; ++r)
    if (t.from[r] != t.to[r] && t.weight[r] > 0) degree[t.from[r]] += t.weight[r];
  bool any = false;
  for (std::size_t r = 0; r < m && !any; ++r)
    if (t.from[r] != t.to[r] && t.weight[r] > 0)
      any = weak(t.weight[r], std::min(degree[t.from[r]], degree[t.to[r]]));
  if (!any) return false;
  std::vector<int> up;
  for (std::size_t r = 0; r < m; ++r)
    if (t.from[r] < t.to[r] && t.weight[r] > 0) up.push_back(static_cast<int>(r));
  const auto key = [&](int r) { return static_cast<std::int64_t>(t.to[r]) * t.n + t.from[r]; };
  std::stable_sort(up.begin(), up.end(), [&](int a, int b) { return key(a) < key(b); });
  for (std::size_t k = 0; k < up.size();) {
    std::size_t e = k;
    double g = 0;
    for (; e < up.size() && key(up[e]) == key(up[k]); ++e) g += t.weight[up[e]];
    o.i.push_back(t.from[up[k]]);
    o.j.push_back(t.to[up[k]]);
    o.g.push_back(g);
    k = e;
  }
  return true;
}

// The summed conductances of node v's ties: the larger direction of each
// neighbour's entries, neighbours ascending (dense), or its rows in list
// order (engine), added in extended precision.
double strength_at(const system_ties& t, const std::vector<double>& w, int v) {
  long double sum = 0;
  if (!t.dense) {
    for (std::size_t r = 0; r < t.from.size(); ++r)
      if (t.from[r] == v && t.to[r] != v) sum += w[r];
    return static_cast<double>(sum);
  }
  std::vector<std::pair<int, double>> near;
  for (std::size_t r = 0; r < t.from.size(); ++r) {
    if (t.from[r] == v) near.emplace_back(t.to[r], w[r]);
    if (t.to[r] == v) near.emplace_back(t.from[r], w[r]);
  }
  std::sort(near.begin(), near.end());
  for (std::size_t k = 0; k < near.size();) {
    double larger = near[k].second;
    std::size_t e = k + 1;
    for (; e < near.size() && near[e].first == near[k].first; ++e)
      larger = std::max(larger, near[e].second);
    sum += larger;
    k = e;
  }
  return static_cast<double>(sum);
}

}  // namespace

std::vector<int> part_components(int parts, const std::vector<int>& p, const std::vector<int>& q) {
  std::vector<int> parent(static_cast<std::size_t>(parts));
  std::iota(parent.begin(), parent.end(), 0);
  for (std::size_t k = 0; k < p.size(); ++k) join(parent, p[k], q[k]);
  for (int v = 0; v < parts; ++v) parent[v] = find_root(parent, v);
  return parent;
}

weak_tie_split find_weak_tie_parts(const system_ties& t) {
  weak_tie_split split;
  const pair_index index(t);
  once_ties o;
  if (t.dense) {
    o = dense_once(t, index);
  } else if (!engine_once(t, o)) {
    return split;
  }
  const std::size_t count = o.g.size(), n = static_cast<std::size_t>(t.n);
  if (!count) return split;
  // Weighted degrees: first the ties at their first end, then at their second.
  std::vector<double> degree(n, 0.0);
  for (std::size_t k = 0; k < count; ++k) degree[o.i[k]] += o.g[k];
  for (std::size_t k = 0; k < count; ++k) degree[o.j[k]] += o.g[k];
  std::vector<std::size_t> weak_ties;
  std::vector<std::int64_t> weak_keys;
  for (std::size_t k = 0; k < count; ++k)
    if (weak(o.g[k], std::min(degree[o.i[k]], degree[o.j[k]]))) {
      weak_ties.push_back(k);
      weak_keys.push_back(static_cast<std::int64_t>(std::min(o.i[k], o.j[k])) * t.n +
                          std::max(o.i[k], o.j[k]));
    }
  if (weak_ties.empty()) return split;
  std::sort(weak_keys.begin(), weak_keys.end());
  // The components without the weak ties (both directions).
  std::vector<int> parent(n);
  std::iota(parent.begin(), parent.end(), 0);
  for (std::size_t r = 0; r < t.from.size(); ++r) {
    const int a = t.from[r], b = t.to[r];
    if (!(t.weight[r] > 0) || a == b) continue;
    const std::int64_t key = static_cast<std::int64_t>(std::min(a, b)) * t.n + std::max(a, b);
    if (std::binary_search(weak_keys.begin(), weak_keys.end(), key)) continue;
    join(parent, a, b);
  }
  std::vector<std::size_t> joins;
  for (std::size_t k : weak_ties)
    if (find_root(parent, o.i[k]) != find_root(parent, o.j[k])) joins.push_back(k);
  if (joins.empty()) return split;
  split.split = true;
  split.part.assign(n, -1);
  std::vector<int> label(n, -1);
  for (std::size_t v = 0; v < n; ++v) {
    const int root = find_root(parent, static_cast<int>(v));
    if (label[root] < 0) label[root] = split.parts++;
    split.part[v] = label[root];
  }
  std::vector<int> p, q;
  for (std::size_t k : joins) {
    const int a = std::min(o.i[k], o.j[k]), b = std::max(o.i[k], o.j[k]);
    split.tie_from.push_back(a);
    split.tie_to.push_back(b);
    split.out.push_back(index.between(t.weight, a, b));
    split.back.push_back(index.between(t.weight, b, a));
    p.push_back(split.part[a]);
    q.push_back(split.part[b]);
  }
  split.component = part_components(split.parts, p, q);
  return split;
}

std::vector<double> route_weights(const system_ties& t, const weak_tie_split& split,
                                  const std::vector<int>& kept, bool series,
                                  std::vector<double>& out, std::vector<double>& back) {
  const pair_index index(t);
  std::vector<double> w = t.weight;
  std::vector<char> keep(split.tie_from.size(), 0);
  for (int k : kept) keep[k] = 1;
  for (std::size_t k = 0; k < keep.size(); ++k) {
    if (keep[k]) continue;
    index.set(w, split.tie_from[k], split.tie_to[k], 0);
    index.set(w, split.tie_to[k], split.tie_from[k], 0);
  }
  if (series) {
    for (int k : kept) {
      const int a = split.tie_from[k], b = split.tie_to[k];
      const double strength = std::max(split.out[k], split.back[k]);
      const double others = std::min(strength_at(t, w, a) - strength, strength_at(t, w, b) - strength);
      // The exponent from the logarithms apart: the ratio of a tie of
      // 1e-320 (below the normal doubles) to its ends overflows, its power
      // of two too, while the raised strength itself is an ordinary number.
      // Applied in two halves for the same reason.
      const double e = std::nearbyint(std::log2(others) - std::log2(strength));
      const double half = std::floor(e / 2);
      const auto raise = [&](double x) { return x * std::pow(2.0, half) * std::pow(2.0, e - half); };
      index.set(w, a, b, raise(split.out[k]));
      index.set(w, b, a, raise(split.back[k]));
    }
  }
  out.resize(split.tie_from.size());
  back.resize(split.tie_from.size());
  for (std::size_t k = 0; k < split.tie_from.size(); ++k) {
    out[k] = index.between(w, split.tie_from[k], split.tie_to[k]);
    back[k] = index.between(w, split.tie_to[k], split.tie_from[k]);
  }
  return w;
}

}  // namespace tarnwick
