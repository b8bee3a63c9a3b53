// The one heap Dijkstra search of the path family, with a stop rule. Every
// routine that needs distances from a node runs this loop: the single-pair
// ones with stop_at, the recourse searches with stop_when_settled or
// no_stop, and the all-sources routines with no_stop wherever the bucket
// search of bucket_search.h (which gives the same results) does not apply.
#ifndef TARNWICK_PATHS_SEARCH_H
#define TARNWICK_PATHS_SEARCH_H

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "paths/network.h"

namespace tarnwick {
namespace paths {

// Scratch of one search, kept between searches so repeated runs allocate
// nothing. After a search, `settled` lists the settled nodes in order,
// `visited` flags them and `zeros` holds, per node reached, the fewest
// zero-length ties on a route of its distance (all 0 under the total rule).
struct search_scratch {
  struct entry {
    double dist;
    int zeros;
    int node;
  };
  std::vector<unsigned char> visited;
  std::vector<int> zeros;
  std::vector<entry> heap;
  std::vector<int> settled;
};

// Stop rules: called with each node right after it is settled; true ends
// the search.
struct no_stop {
  bool operator()(int) const { return false; }
};

// Ends the search once `target` is settled; a target that is no node never
// matches, so the search runs to the end.
struct stop_at {
  int target;
  bool operator()(int u) const { return u == target; }
};

// Ends the search once every node flagged in `wanted` (`remaining` of
// them) is settled.
struct stop_when_settled {
  const unsigned char* wanted;
  int remaining;
  bool operator()(int u) { return wanted[u] && --remaining == 0; }
};

// Relaxation observers of a complete search: called with every tie the
// search relaxes (the head h, the settled tail u, the tie's out-slot, the
// route's length, h's distance before the tie and whether the tie lowered
// it). restart() forgets what a search abandoned halfway passed on. no_record
// ignores them.
struct no_record {
  void operator()(int, int, int, double, double, bool) const {}
  void restart() const {}
};

namespace detail {
using heap_entry = search_scratch::entry;
// Min-heap on (distance, zeros, node): among equal keys the lowest node
// wins. Without zeros (the total rule, where they are all 0) the key is
// (distance, node).
template <bool Zeros>
struct after {
  bool operator()(const heap_entry& a, const heap_entry& b) const {
    if (a.dist != b.dist) return a.dist > b.dist;
    if (Zeros && a.zeros != b.zeros) return a.zeros > b.zeros;
    return a.node > b.node;
  }
};
template <bool Zeros>
inline void heap_push(std::vector<heap_entry>& h, double d, int zeros, int v) {
  h.push_back({d, zeros, v});
  std::push_heap(h.begin(), h.end(), after<Zeros>{});
}
template <bool Zeros>
inline heap_entry heap_pop(std::vector<heap_entry>& h) {
  std::pop_heap(h.begin(), h.end(), after<Zeros>{});
  const heap_entry top = h.back();
  h.pop_back();
  return top;
}

template <bool Zeros, class Stop, class Record>
void search(const network& g, int source, Stop& stop, double* dist, search_scratch& s,
            Record& record) {
  const int n = g.n;
  const double bound = Zeros ? std::numeric_limits<double>::infinity() : g.unreached;
  std::fill(dist, dist + n, bound);
  s.visited.assign(n, 0);
  s.zeros.assign(n, 0);
  s.heap.clear();
  s.settled.clear();
  dist[source] = 0;
  if (0 < bound) heap_push<Zeros>(s.heap, 0.0, 0, source);
  const tie_slot* const out = g.out.data();
  int* const zeros = s.zeros.data();
  while (!s.heap.empty()) {
    const heap_entry top = heap_pop<Zeros>(s.heap);
    const int u = top.node;
    // Stale entries: the node was settled, or lowered since this push.
    if (s.visited[u] || top.dist != dist[u] || top.zeros != zeros[u]) continue;
    const double du = dist[u];
    for (int i = g.out_start[u]; i < g.out_start[u + 1]; ++i) {
      const int h = out[i].node;
      const double cand = du + out[i].length;
      if (Zeros) {
        const int z = zeros[u] + g.rule.zero_step(du, out[i].length);
        const bool lower = cand < dist[h] || (cand == dist[h] && z < zeros[h]);
        record(h, u, i, cand, dist[h], lower);
        if (lower) {
          dist[h] = cand;
          zeros[h] = z;
          heap_push<Zeros>(s.heap, cand, z, h);
        }
      } else {
        const bool lower = cand < dist[h];
        record(h, u, i, cand, dist[h], lower);
        if (lower) {
          dist[h] = cand;
          heap_push<Zeros>(s.heap, cand, 0, h);
        }
      }
    }
    s.visited[u] = 1;
    s.settled.push_back(u);
    if (stop(u)) break;
  }
  if (Zeros) std::replace(dist, dist + n, bound, g.unreached);
}
}  // namespace detail

// Distances from `source` into dist (all n entries written, unreached
// nodes at g.unreached). The heap is keyed on (distance, zeros, node), and
// a route replaces a node's distance when it is shorter, or as short over
// fewer zero-length ties. Under the total rule zeros stay 0, so nodes
// settle in the order of a linear scan that keeps the lowest node among
// equal distances, and each node's out-ties relax in slot order: every
// distance is the same double, and a stopped search has settled exactly
// the nodes a complete one settles first. Under the total rule only nodes
// strictly below g.unreached are settled (so none, not even the source,
// when it is 0: the sociomatrix with no tie or only ties of length 0, and a
// node as far as S, the sum of all lengths, stays unreached); the relative
// rule settles every node reached and marks the others with g.unreached
// once the search ends.
template <class Stop>
void search(const network& g, int source, Stop stop, double* dist, search_scratch& s) {
  no_record record;
  if (g.rule.is_relative())
    detail::search<true>(g, source, stop, dist, s, record);
  else
    detail::search<false>(g, source, stop, dist, s, record);
}

// The complete search (no stop) with every relaxation passed to `record`.
template <class Record>
void search_recording(const network& g, int source, double* dist, search_scratch& s,
                      Record& record) {
  no_stop stop;
  if (g.rule.is_relative())
    detail::search<true>(g, source, stop, dist, s, record);
  else
    detail::search<false>(g, source, stop, dist, s, record);
}

}  // namespace paths
}  // namespace tarnwick

#endif
