// Complete searches (no stop) by distance buckets, for the all-sources
// routines. When every tie that can lower a distance is at least w long,
// the nodes whose distance lies in the lowest occupied bucket of width
// below w are final: no route through a node not yet settled can end in
// that bucket. Each bucket is settled at once, by increasing (distance,
// node) when the caller needs the settle order, so the distances, the
// settle order, the zeros (all 0: every tie lengthens a route) and the
// relaxations are those of the heap search in search.h, at no heap cost.
#ifndef TARNWICK_PATHS_BUCKET_SEARCH_H
#define TARNWICK_PATHS_BUCKET_SEARCH_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "paths/network.h"
#include "paths/search.h"

namespace tarnwick {
namespace paths {

// Bucket width and ring size of a network, or unusable: a tie of length 0
// (or none of positive finite length), or lengths too far apart for a ring
// of at most max_ring buckets. Ties of NaN or infinite length never lower a
// distance and are left out.
struct bucket_plan {
  static constexpr std::size_t max_ring = 4096;
  // The search gives up (and the heap search takes over) at a distance
  // beyond `last` buckets: at most 2^24, where the width's margin still
  // covers every rounding of the bucket numbers and of the routes' sums, and
  // at most a few times n + ring, so that walking empty buckets never costs
  // more than a heap search would.
  static constexpr double max_bucket = 16777216.0;  // 2^24

  bool usable = false;
  double inverse_width = 0;
  std::size_t ring = 0;
  double last = 0;

  static bucket_plan of(const network& g) {
    bucket_plan p;
    double shortest = std::numeric_limits<double>::infinity(), longest = 0;
    for (const tie_slot& t : g.out) {
      if (!(t.length < std::numeric_limits<double>::infinity())) continue;
      if (!(t.length > 0)) return p;
      shortest = std::min(shortest, t.length);
      longest = std::max(longest, t.length);
    }
    if (!(shortest < std::numeric_limits<double>::infinity())) return p;
    // A width a little below the shortest length, so that a route over a
    // tie from any unsettled node lands in a later bucket despite rounding,
    // and split up to 32 times where the ring allows, so that each bucket
    // holds few nodes to sort.
    const double widest = shortest / (1 + std::ldexp(1.0, -20));
    for (double split = 32; split >= 1; split /= 2) {
      const double width = widest / split;
      p.inverse_width = 1 / width;
      const double span = longest * p.inverse_width;
      if (width > 0 && span < max_ring - 3) {
        p.ring = static_cast<std::size_t>(span) + 3;
        break;
      }
    }
    if (p.ring == 0) return p;
    p.last = std::min(max_bucket, 16.0 * (static_cast<double>(g.n) + static_cast<double>(p.ring)));
    p.usable = true;
    return p;
  }
};

struct bucket_scratch {
  std::vector<std::vector<int>> buckets;
  std::vector<search_scratch::entry> live;
};

namespace detail {
// The bucket search into dist and s (as detail::search fills them);
// false, with nothing usable left, when a distance lies beyond plan.last
// buckets.
template <class Record>
bool bucket_search(const network& g, const bucket_plan& plan, int source, double* dist,
                   search_scratch& s, bucket_scratch& b, Record& record, bool ordered) {
  const int n = g.n;
  const bool relative = g.rule.is_relative();
  const double bound = relative ? std::numeric_limits<double>::infinity() : g.unreached;
  const double inverse = plan.inverse_width;
  const std::size_t ring = plan.ring;
  std::fill(dist, dist + n, bound);
  s.visited.assign(n, 0);
  s.zeros.assign(n, 0);
  s.settled.clear();
  b.buckets.resize(ring);
  for (auto& bucket : b.buckets) bucket.clear();
  dist[source] = 0;
  std::size_t pending = 0;
  if (0 < bound) {
    b.buckets[0].push_back(source);
    pending = 1;
  }
  const tie_slot* const out = g.out.data();
  const int* const start = g.out_start.data();
  for (std::size_t k = 0; pending > 0; ++k) {
    std::vector<int>& bucket = b.buckets[k % ring];
    if (bucket.empty()) continue;
    pending -= bucket.size();
    b.live.clear();
    // Entries of nodes lowered into an earlier bucket, or entered twice,
    // are stale.
    for (int v : bucket)
      if (!s.visited[v] && static_cast<std::size_t>(dist[v] * inverse) == k) {
        s.visited[v] = 1;
        b.live.push_back({dist[v], 0, v});
      }
    bucket.clear();
    if (ordered)
      std::sort(b.live.begin(), b.live.end(), [](const auto& x, const auto& y) {
        return x.dist < y.dist || (x.dist == y.dist && x.node < y.node);
      });
    for (const auto& e : b.live) {
      const int u = e.node;
      const double du = e.dist;
      s.settled.push_back(u);
      for (int i = start[u]; i < start[u + 1]; ++i) {
        const int h = out[i].node;
        const double cand = du + out[i].length;
        const bool lower = cand < dist[h];
        record(h, u, i, cand, dist[h], lower);
        if (!lower) continue;
        const double at = cand * inverse;
        if (!(at < plan.last)) return false;
        dist[h] = cand;
        b.buckets[static_cast<std::size_t>(at) % ring].push_back(h);
        ++pending;
      }
    }
  }
  if (relative) std::replace(dist, dist + n, bound, g.unreached);
  return true;
}
}  // namespace detail

// The complete search from `source`: by buckets when the plan allows,
// otherwise the heap search. A distance that outgrows the buckets hands
// the search to the heap (after record.restart()) and marks the plan
// unusable for the searches that follow; either way the results are the
// same. `ordered`: settle each bucket by (distance, node), as s.settled
// must be for the counting passes; without it only the distances (and
// s.visited) are those of the heap search.
template <class Record>
void complete_search(const network& g, bucket_plan& plan, int source, double* dist,
                     search_scratch& s, bucket_scratch& b, Record& record, bool ordered) {
  if (plan.usable) {
    if (detail::bucket_search(g, plan, source, dist, s, b, record, ordered)) return;
    plan.usable = false;
    record.restart();
  }
  search_recording(g, source, dist, s, record);
}

}  // namespace paths
}  // namespace tarnwick

#endif
