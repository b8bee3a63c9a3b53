// Geodesic betweenness under the relative rule, from its definition: every
// simple route of every ordered pair is listed, its length summed from the
// source; the shortest routes are those within the relative tolerance of the
// shortest length and, among them, those over the fewest ties that leave
// the length summed so far as it is (ties of length 0, or too short to
// change the double).
// Meant for networks of a handful of nodes, where listing routes is cheap.
#ifndef TARNWICK_TEST_GEODESIC_ENUMERATION_H
#define TARNWICK_TEST_GEODESIC_ENUMERATION_H

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <vector>

namespace enumeration {

inline bool same_length(double a, double b) {
  return a == b || (std::isfinite(a - b) &&
                    std::fabs(a - b) <= 1e-10 * std::max(std::fabs(a), std::fabs(b)));
}

// A network as a list of ties: tail, head, length and the tie's id in the
// output arrays. Ties of no length (weight not > 0) and self-ties are left
// out by the caller.
struct tie {
  int tail, head;
  double length;
  std::size_t id;
};

struct routes {
  std::vector<std::vector<std::size_t>> ties;  // positions in the tie list, in route order
  std::vector<double> length;
  std::vector<int> zeros;
};

namespace detail {
inline void extend(const std::vector<tie>& ties, int u, int t, double length, int zeros,
                   std::vector<unsigned char>& on, std::vector<std::size_t>& path, routes& r) {
  if (u == t) {
    r.ties.push_back(path);
    r.length.push_back(length);
    r.zeros.push_back(zeros);
    return;
  }
  on[u] = 1;
  for (std::size_t i = 0; i < ties.size(); ++i) {
    if (ties[i].tail != u || on[ties[i].head]) continue;
    path.push_back(i);
    const double longer = length + ties[i].length;
    extend(ties, ties[i].head, t, longer, zeros + (longer == length), on, path, r);
    path.pop_back();
  }
  on[u] = 0;
}
}  // namespace detail

// Every simple route from s to t.
inline routes all_routes(const std::vector<tie>& ties, int n, int s, int t) {
  routes r;
  std::vector<unsigned char> on(n, 0);
  std::vector<std::size_t> path;
  detail::extend(ties, s, t, 0.0, 0, on, path, r);
  return r;
}

// The shortest of the routes: their indices. A route whose length
// overflows is none.
inline std::vector<std::size_t> shortest(const routes& r) {
  std::vector<std::size_t> keep;
  if (r.length.empty()) return keep;
  const double best = *std::min_element(r.length.begin(), r.length.end());
  if (!std::isfinite(best)) return keep;
  int fewest = INT_MAX;
  for (std::size_t i = 0; i < r.length.size(); ++i)
    if (same_length(r.length[i], best)) fewest = std::min(fewest, r.zeros[i]);
  for (std::size_t i = 0; i < r.length.size(); ++i)
    if (same_length(r.length[i], best) && r.zeros[i] == fewest) keep.push_back(i);
  return keep;
}

// The all-pairs sums of betweenness_geodesic_full (or _socio): per pair the
// share T(x, t) / sigma / q of every tie x, q = k d + (1 - k) with d the
// shortest length (`unreached` without a route), summed over pairs; ties
// normalised by the sum of normaliser(q) over all pairs; nodes raw, a tie's
// share going to its tail unless that is s or t.
// `tail_of` gives the tail of every tie id, ties of no length included:
// a pair with q = 0 gives every one of them a NaN share.
template <class Normaliser>
void betweenness_full(const std::vector<tie>& ties, const std::vector<int>& tail_of, int n, int k,
                      double unreached, Normaliser normaliser, std::vector<double>& tie_sums,
                      std::vector<double>& node_sums) {
  const std::size_t tie_count = tail_of.size();
  tie_sums.assign(tie_count, 0.0);
  node_sums.assign(n, 0.0);
  double N = 0;
  std::vector<double> T(tie_count);
  for (int s = 0; s < n; ++s)
    for (int t = 0; t < n; ++t) {
      if (s == t) continue;
      const routes r = all_routes(ties, n, s, t);
      const std::vector<std::size_t> keep = shortest(r);
      const double d = keep.empty() ? unreached : r.length[keep[0]];
      const double q = k * d + (1.0 - k);
      N += normaliser(q);
      const double sigma = keep.empty() ? 1.0 : static_cast<double>(keep.size());
      std::fill(T.begin(), T.end(), 0.0);
      for (std::size_t i : keep)
        for (std::size_t p : r.ties[i]) T[ties[p].id] += 1;
      for (std::size_t x = 0; x < tie_count; ++x) {
        const double share = T[x] / sigma / q;
        if (share == 0) continue;  // adds nothing
        tie_sums[x] += share;
        if (tail_of[x] != s && tail_of[x] != t) node_sums[tail_of[x]] += share;
      }
    }
  for (double& x : tie_sums) x /= N;
}

// The table of betweenness_geodesic_single without a target: entry (x, v)
// at x + tie_count * v, the number of shortest routes from s to v over x.
inline std::vector<double> single_table(const std::vector<tie>& ties, std::size_t tie_count,
                                        int n, int s) {
  std::vector<double> table(tie_count * n, 0.0);
  for (int v = 0; v < n; ++v) {
    if (v == s) continue;
    const routes r = all_routes(ties, n, s, v);
    for (std::size_t i : shortest(r))
      for (std::size_t p : r.ties[i]) table[ties[p].id + tie_count * v] += 1;
  }
  return table;
}

}  // namespace enumeration

#endif
