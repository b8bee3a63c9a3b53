#include <algorithm>
#include <cstdint>
#include <cmath>
#include <deque>
#include <limits>
#include <queue>
#include <random>
#include <tuple>

#include "core/threads.h"
#include "signed/frustration.h"
#include "signed/triangle_listing.h"

namespace tarnwick {
namespace balance {
namespace {

// A partition with each node's friendly and hostile strength toward every
// faction, so that a move's change of the index is read in O(k).
class search_state {
 public:
  search_state(const signed_graph& g, int k) : g_(g), k_(static_cast<std::size_t>(k)) {
    const std::size_t n = static_cast<std::size_t>(g.n);
    friendly_total_.assign(n, 0);
    for (std::size_t t = 0; t < g.ties(); ++t)
      if (g.sign[t] > 0) {
        friendly_total_[static_cast<std::size_t>(g.lo[t])] += g.strength[t];
        friendly_total_[static_cast<std::size_t>(g.hi[t])] += g.strength[t];
      }
    double top = 0;
    for (double s : g.strength) top = std::max(top, s);
    eps_ = 1e-12 * std::max(1.0, top);
  }

  void assign(const std::vector<int>& faction) {
    faction_ = faction;
    const std::size_t n = faction.size();
    toward_.assign(2 * n * k_, 0.0);
    for (std::size_t a = 0; a < n; ++a)
      for (std::size_t p = g_.start[a]; p < g_.start[a + 1]; ++p) {
        const auto t = static_cast<std::size_t>(g_.tie[p]);
        at(a, static_cast<std::size_t>(faction_[static_cast<std::size_t>(g_.neighbour[p])]),
           g_.sign[t] < 0) += g_.strength[t];
      }
  }

  // The index node a adds in faction c: friendly ties out of c, hostile in.
  double cost(std::size_t a, std::size_t c) const {
    return friendly_total_[a] - at(a, c, false) + at(a, c, true);
  }

  // The best faction for a (its own unless another is lower by eps).
  int best(std::size_t a) const {
    const auto own = static_cast<std::size_t>(faction_[a]);
    std::size_t b = own;
    double lowest = cost(a, own) - eps_;
    for (std::size_t c = 0; c < k_; ++c)
      if (c != own) {
        const double v = cost(a, c);
        if (v < lowest) {
          lowest = v;
          b = c;
        }
      }
    return static_cast<int>(b);
  }

  void move(std::size_t a, int to) {
    const auto from = static_cast<std::size_t>(faction_[a]);
    faction_[a] = to;
    for (std::size_t p = g_.start[a]; p < g_.start[a + 1]; ++p) {
      const auto t = static_cast<std::size_t>(g_.tie[p]);
      const auto b = static_cast<std::size_t>(g_.neighbour[p]);
      at(b, from, g_.sign[t] < 0) -= g_.strength[t];
      at(b, static_cast<std::size_t>(to), g_.sign[t] < 0) += g_.strength[t];
    }
  }

  // Moves nodes from the queue until no node's move lowers the index.
  void descend(std::deque<int>& queue, std::vector<char>& queued) {
    while (!queue.empty()) {
      const auto a = static_cast<std::size_t>(queue.front());
      queue.pop_front();
      queued[a] = 0;
      const int b = best(a);
      if (b == faction_[a]) continue;
      move(a, b);
      for (std::size_t p = g_.start[a]; p < g_.start[a + 1]; ++p) {
        const auto c = static_cast<std::size_t>(g_.neighbour[p]);
        if (!queued[c]) {
          queued[c] = 1;
          queue.push_back(static_cast<int>(c));
        }
      }
    }
  }

  // Moves whole patches: the nodes of one faction joined by friendly ties
  // in it go together to the faction that lowers the index most. A patch
  // of the right bloc under the wrong faction name is fixed in one step,
  // which single moves cannot do. True when any patch moved.
  bool move_patches() {
    const std::size_t n = faction_.size();
    std::vector<int> patch(n, -1), members;
    std::vector<double> cost(k_);
    bool moved = false;
    for (std::size_t root = 0; root < n; ++root) {
      if (patch[root] >= 0) continue;
      members.assign(1, static_cast<int>(root));
      patch[root] = static_cast<int>(root);
      for (std::size_t i = 0; i < members.size(); ++i) {
        const auto a = static_cast<std::size_t>(members[i]);
        for (std::size_t p = g_.start[a]; p < g_.start[a + 1]; ++p) {
          const auto b = static_cast<std::size_t>(g_.neighbour[p]);
          if (patch[b] < 0 && faction_[b] == faction_[a] &&
              g_.sign[static_cast<std::size_t>(g_.tie[p])] > 0) {
            patch[b] = static_cast<int>(root);
            members.push_back(static_cast<int>(b));
          }
        }
      }
      // The index the patch's ties to other nodes add, per faction.
      std::fill(cost.begin(), cost.end(), 0.0);
      for (int m : members) {
        const auto a = static_cast<std::size_t>(m);
        for (std::size_t p = g_.start[a]; p < g_.start[a + 1]; ++p) {
          const auto b = static_cast<std::size_t>(g_.neighbour[p]);
          if (patch[b] == static_cast<int>(root)) continue;
          const auto t = static_cast<std::size_t>(g_.tie[p]);
          const auto fb = static_cast<std::size_t>(faction_[b]);
          if (g_.sign[t] < 0) {
            cost[fb] += g_.strength[t];
          } else {
            for (std::size_t c = 0; c < k_; ++c)
              if (c != fb) cost[c] += g_.strength[t];
          }
        }
      }
      const auto own = static_cast<std::size_t>(faction_[root]);
      std::size_t best_c = own;
      for (std::size_t c = 0; c < k_; ++c)
        if (cost[c] < cost[best_c] - eps_ * static_cast<double>(members.size())) best_c = c;
      if (best_c != own) {
        for (int m : members) move(static_cast<std::size_t>(m), static_cast<int>(best_c));
        moved = true;
      }
    }
    return moved;
  }

  const std::vector<int>& faction() const { return faction_; }

 private:
  double& at(std::size_t a, std::size_t c, bool hostile) {
    return toward_[(a * k_ + c) * 2 + hostile];
  }
  double at(std::size_t a, std::size_t c, bool hostile) const {
    return toward_[(a * k_ + c) * 2 + hostile];
  }

  const signed_graph& g_;
  std::size_t k_;
  std::vector<double> friendly_total_, toward_;
  std::vector<int> faction_;
  double eps_ = 0;
};

// A start built node by node: next comes the node whose placed neighbours
// favour one faction most clearly (the largest margin between its two
// least costly factions, counting the ties to placed nodes that each would
// break; a random root opens each component), and it joins its least
// costly faction, a random one among equals. Nodes whose ties leave the
// choice open wait, so each faction grows consistently across its region,
// where single moves from a random partition would leave patches under
// swapped faction names.
std::vector<int> greedy_start(const signed_graph& g, int k, std::mt19937_64& gen) {
  const std::size_t n = static_cast<std::size_t>(g.n), kk = static_cast<std::size_t>(k);
  std::vector<int> f(n, -1), roots(n);
  std::vector<unsigned> version(n, 0);
  for (std::size_t i = 0; i < n; ++i) roots[i] = static_cast<int>(i);
  std::shuffle(roots.begin(), roots.end(), gen);
  // Per node and faction: friendly and hostile strength to placed nodes.
  std::vector<double> toward(2 * n * kk, 0.0), friendly_placed(n, 0.0);
  std::vector<std::size_t> lowest;
  auto cost = [&](std::size_t a, std::size_t c) {
    return friendly_placed[a] - toward[(a * kk + c) * 2] + toward[(a * kk + c) * 2 + 1];
  };
  auto margin = [&](std::size_t a) {
    double lo1 = 1e300, lo2 = 1e300;
    for (std::size_t c = 0; c < kk; ++c) {
      const double v = cost(a, c);
      if (v < lo1) {
        lo2 = lo1;
        lo1 = v;
      } else if (v < lo2) {
        lo2 = v;
      }
    }
    return lo2 - lo1;
  };
  // (margin, random key, version, node): the largest margin first.
  using entry = std::tuple<double, std::uint64_t, unsigned, int>;
  std::priority_queue<entry> heap;
  for (int r : roots) {
    if (f[static_cast<std::size_t>(r)] >= 0) continue;
    heap.push({0.0, gen(), version[static_cast<std::size_t>(r)], r});
    while (!heap.empty()) {
      const auto [w, key, ver, node] = heap.top();
      heap.pop();
      const auto a = static_cast<std::size_t>(node);
      if (f[a] >= 0 || ver != version[a]) continue;  // placed, or a stale entry
      double least = 1e300;
      for (std::size_t c = 0; c < kk; ++c) least = std::min(least, cost(a, c));
      lowest.clear();
      for (std::size_t c = 0; c < kk; ++c)
        if (cost(a, c) <= least) lowest.push_back(c);
      const std::size_t fa = lowest[static_cast<std::size_t>(gen() % lowest.size())];
      f[a] = static_cast<int>(fa);
      for (std::size_t p = g.start[a]; p < g.start[a + 1]; ++p) {
        const auto b = static_cast<std::size_t>(g.neighbour[p]);
        if (f[b] >= 0) continue;
        const auto t = static_cast<std::size_t>(g.tie[p]);
        if (g.sign[t] > 0) {
          friendly_placed[b] += g.strength[t];
          toward[(b * kk + fa) * 2] += g.strength[t];
        } else {
          toward[(b * kk + fa) * 2 + 1] += g.strength[t];
        }
        heap.push({margin(b), gen(), ++version[b], static_cast<int>(b)});
      }
    }
  }
  return f;
}

partition one_restart(const signed_graph& g, int k, int rounds, std::uint32_t seed,
                      std::uint32_t restart) {
  const std::size_t n = static_cast<std::size_t>(g.n);
  std::seed_seq sq{seed, restart, 0xF5u};
  std::mt19937_64 gen(sq);
  auto draw = [&](std::size_t bound) {
    return static_cast<std::size_t>(gen() % static_cast<std::uint64_t>(bound));
  };
  // Even restarts start from the greedy build, odd ones from a random
  // partition (on networks without factions to grow, random starts do
  // better).
  std::vector<int> f;
  if (restart % 2 == 0) {
    f = greedy_start(g, k, gen);
  } else {
    f.resize(n);
    for (auto& x : f) x = static_cast<int>(draw(static_cast<std::size_t>(k)));
  }
  search_state s(g, k);
  s.assign(f);
  std::vector<int> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<int>(i);
  std::shuffle(order.begin(), order.end(), gen);
  std::deque<int> queue(order.begin(), order.end());
  std::vector<char> queued(n, 1);
  s.descend(queue, queued);
  // Patch moves and descents in turn, while patches move (at most 50).
  for (int pass = 0; pass < 50 && s.move_patches(); ++pass) {
    for (std::size_t i = 0; i < n; ++i) {
      queued[i] = 1;
      queue.push_back(static_cast<int>(i));
    }
    s.descend(queue, queued);
  }
  partition best{s.faction(), frustration_of(g, s.faction())};
  // Iterated local search: a kick of a few random moves, a descent, kept
  // when it is no worse.
  const std::size_t kick = std::max<std::size_t>(2, std::min<std::size_t>(n / 20, 50));
  for (int r = 0; r < rounds && n > 1; ++r) {
    for (std::size_t j = 0; j < kick; ++j) {
      const std::size_t a = draw(n);
      s.move(a, static_cast<int>(draw(static_cast<std::size_t>(k))));
      if (!queued[a]) {
        queued[a] = 1;
        queue.push_back(static_cast<int>(a));
      }
      for (std::size_t p = g.start[a]; p < g.start[a + 1]; ++p) {
        const auto c = static_cast<std::size_t>(g.neighbour[p]);
        if (!queued[c]) {
          queued[c] = 1;
          queue.push_back(static_cast<int>(c));
        }
      }
    }
    s.descend(queue, queued);
    const double v = frustration_of(g, s.faction());
    if (v <= best.index) {
      best.faction = s.faction();
      best.index = v;
    } else {
      s.assign(best.faction);
    }
  }
  return best;
}

// Factions renumbered in order of first appearance, so that equal
// partitions read alike.
void canonical(std::vector<int>& f, int k) {
  std::vector<int> name(static_cast<std::size_t>(k), -1);
  int next = 0;
  for (int& x : f) {
    auto& y = name[static_cast<std::size_t>(x)];
    if (y < 0) y = next++;
    x = y;
  }
}

}  // namespace

double frustration_of(const signed_graph& g, const std::vector<int>& faction) {
  double s = 0;
  for (std::size_t t = 0; t < g.ties(); ++t) {
    const bool same = faction[static_cast<std::size_t>(g.lo[t])] ==
                      faction[static_cast<std::size_t>(g.hi[t])];
    if (same == (g.sign[t] < 0)) s += g.strength[t];
  }
  return s;
}

partition frustration_search(const signed_graph& g, int k, int restarts, int rounds,
                             std::uint32_t seed, int threads) {
  partition best{std::vector<int>(static_cast<std::size_t>(g.n), 0),
                 std::numeric_limits<double>::infinity()};
  if (g.n == 0) {
    best.index = 0;
    return best;
  }
  parallel_chunks(
      chunk_plan(static_cast<std::size_t>(restarts), 1), threads, [] { return partition{}; },
      [&](std::size_t r, std::size_t, partition& out) {
        out = one_restart(g, k, rounds, seed, static_cast<std::uint32_t>(r));
      },
      [&](std::size_t, partition& out) {
        if (out.index < best.index) best = out;
      });
  canonical(best.faction, k);
  return best;
}

namespace {

void pack_triangles(const signed_graph& g, int k, std::vector<double>& left, double& bound) {
  const forward_lists out(g);
  listing_scratch scratch(g.n);
  list_triangles(out, 0, static_cast<std::size_t>(g.n), scratch,
                 [&](int, int, int, int uv, int vw, int uw) {
                   const int hostile = (g.sign[static_cast<std::size_t>(uv)] < 0) +
                                       (g.sign[static_cast<std::size_t>(vw)] < 0) +
                                       (g.sign[static_cast<std::size_t>(uw)] < 0);
                   if (k == 2 ? hostile % 2 == 0 : hostile != 1) return;
                   double& a = left[static_cast<std::size_t>(uv)];
                   double& b = left[static_cast<std::size_t>(vw)];
                   double& c = left[static_cast<std::size_t>(uw)];
                   const double take = std::min(a, std::min(b, c));
                   if (!(take > 0)) return;
                   a -= take;
                   b -= take;
                   c -= take;
                   bound += take;
                 });
}

void pack_cycles(const signed_graph& g, int k, std::vector<double>& left, double& bound) {
  // For each tie u-v with strength left, a breadth-first search from u over
  // ties with strength left (not the tie itself), up to 6 steps and 4,000
  // states, for a path to v that closes an unbalanced cycle: for two
  // factions a path whose hostile ties make the cycle's count odd; for more
  // a path of friendly ties closed by a hostile tie. The cycle takes the
  // least strength left on it. At most 3e8 states in all.
  const std::size_t n = static_cast<std::size_t>(g.n);
  const int parities = k == 2 ? 2 : 1;
  std::vector<int> seen(2 * n, -1), via_tie(2 * n), via_state(2 * n), depth(2 * n);
  std::vector<std::size_t> frontier;
  double budget = 3e8;
  for (std::size_t t = 0; t < g.ties() && budget > 0; ++t) {
    if (!(left[t] > 0)) continue;
    if (k != 2 && g.sign[t] > 0) continue;
    const auto u = static_cast<std::size_t>(g.lo[t]), v = static_cast<std::size_t>(g.hi[t]);
    // States are (node, parity of the path's hostile ties); the path must
    // end at v with the parity that makes the cycle's count odd (two
    // factions), or with no hostile tie at all (more factions).
    const std::size_t want = k == 2 ? (g.sign[t] < 0 ? 0 : 1) : 0;
    const int stamp = static_cast<int>(t);
    frontier.assign(1, 2 * u);
    seen[2 * u] = stamp;
    depth[2 * u] = 0;
    std::size_t found = SIZE_MAX;
    for (std::size_t i = 0; i < frontier.size() && frontier.size() < 4000; ++i) {
      const std::size_t x = frontier[i];
      const std::size_t a = x / 2, par = x % 2;
      if (depth[x] >= 6) break;
      for (std::size_t p = g.start[a]; p < g.start[a + 1]; ++p) {
        const auto e = static_cast<std::size_t>(g.tie[p]);
        if (e == t || !(left[e] > 0)) continue;
        const std::size_t h = g.sign[e] < 0;
        if (parities == 1 && h) continue;
        const std::size_t y = 2 * static_cast<std::size_t>(g.neighbour[p]) + (par ^ h);
        if (seen[y] == stamp) continue;
        seen[y] = stamp;
        via_tie[y] = static_cast<int>(e);
        via_state[y] = static_cast<int>(x);
        depth[y] = depth[x] + 1;
        if (y == 2 * v + want) {
          found = y;
          break;
        }
        frontier.push_back(y);
      }
      if (found != SIZE_MAX) break;
    }
    budget -= static_cast<double>(frontier.size());
    if (found == SIZE_MAX) continue;
    // The walk may pass a node twice (once per parity); with no tie twice,
    // its ties still hold an unbalanced cycle, so one of them breaks
    // balance, which is all the packing needs.
    std::vector<std::size_t> ties{t};
    for (std::size_t y = found; y != 2 * u; y = static_cast<std::size_t>(via_state[y]))
      ties.push_back(static_cast<std::size_t>(via_tie[y]));
    std::vector<std::size_t> sorted(ties);
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) continue;
    double take = left[t];
    for (std::size_t e : ties) take = std::min(take, left[e]);
    for (std::size_t e : ties) left[e] -= take;
    bound += take;
  }
}

}  // namespace

double cycle_packing_bound(const signed_graph& g, int k) {
  std::vector<double> left(g.strength);
  double bound = 0;
  pack_triangles(g, k, left, bound);
  pack_cycles(g, k, left, bound);
  return bound;
}

}  // namespace balance
}  // namespace tarnwick
