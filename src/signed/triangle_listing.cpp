/*
 * Builds the oriented adjacency that list_triangles walks and cuts its nodes into ranges of
 * similar work. The constructor gives each tie to its lower-ranked end by a counting pass and a
 * filling pass; bounds() then prices each node from the resulting out-degrees.
 */
#include "signed/triangle_listing.h"

#include <numeric>

namespace tarnwick {
namespace balance {

forward_lists::forward_lists(const signed_graph& g) {
  const std::size_t n = static_cast<std::size_t>(g.n);
  // A strict total order, with equal degrees split by number, so the orientation has no cycles and
  // each triangle has exactly one lowest node.
  auto before = [&](std::size_t a, std::size_t b) {
    const std::size_t da = g.degree(static_cast<int>(a)), db = g.degree(static_cast<int>(b));
    return da < db || (da == db && a < b);
  };
  start.assign(n + 1, 0);
  for (std::size_t t = 0; t < g.ties(); ++t) {
    const auto a = static_cast<std::size_t>(g.lo[t]), b = static_cast<std::size_t>(g.hi[t]);
    ++start[(before(a, b) ? a : b) + 1];
  }
  std::partial_sum(start.begin(), start.end(), start.begin());
  node.resize(g.ties());
  tie.resize(g.ties());
  std::vector<std::size_t> next(start.begin(), start.end() - 1);
  for (std::size_t t = 0; t < g.ties(); ++t) {
    const auto a = static_cast<std::size_t>(g.lo[t]), b = static_cast<std::size_t>(g.hi[t]);
    const bool ab = before(a, b);
    const std::size_t from = ab ? a : b;
    node[next[from]] = static_cast<int>(ab ? b : a);
    tie[next[from]++] = static_cast<int>(t);
  }
}

std::vector<std::size_t> forward_lists::bounds(std::size_t work) const {
  const std::size_t n = start.size() - 1;
  std::vector<std::size_t> b{0};
  std::size_t acc = 0;
  for (std::size_t u = 0; u < n; ++u) {
    // Estimates list_triangles' steps for u: out-neighbours with 2 and 3 out-ties cost 1 + 2 + 2 +
    // 3 = 8. A node is never split, so a range may exceed `work`.
    acc += 1 + out_degree(static_cast<int>(u));
    for (std::size_t p = start[u]; p < start[u + 1]; ++p)
      acc += out_degree(node[p]);
    if (acc >= work) {
      b.push_back(u + 1);
      acc = 0;
    }
  }
  if (b.back() != n) b.push_back(n);
  return b;
}

}  // namespace balance
}  // namespace tarnwick
