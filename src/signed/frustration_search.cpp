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

// Cycles through the ties a partition breaks. A cycle made of one broken
// tie and ties the partition keeps is unbalanced (for two factions its
// count of broken ties is odd; for more, a kept path between the broken
// tie's ends holds no hostile tie when the broken tie is hostile, and one
// when it is friendly, so the cycle holds exactly one hostile tie). For
// each broken tie with strength left, a breadth-first search grows from
// both ends at once over kept ties with strength left, the smaller side a
// layer at a time, until the sides meet; states are nodes (two factions)
// or (node, hostile ties so far, 0 or 1). Passes with more states allowed
// per search (300, 3,000, 30,000) take short cycles first, which leaves
// more ties for the others; at most 2e8 states in all.
class broken_packing {
 public:
  broken_packing(const signed_graph& g, int k, const std::vector<int>& faction,
                 std::vector<double>& left)
      : g_(g), k_(k), faction_(faction), left_(left) {
    const std::size_t states = static_cast<std::size_t>(g.n) * (k == 2 ? 1 : 2);
    for (auto* v : {&mark_[0], &mark_[1]}) v->assign(states, -1);
    for (int s = 0; s < 2; ++s) {
      via_tie_[s].assign(states, -1);
      via_state_[s].assign(states, -1);
    }
  }

  double run() {
    double bound = 0, budget = 2e8;
    int stamp = 0;
    for (std::size_t cap : {300u, 3000u, 30000u})
      for (std::size_t t = 0; t < g_.ties() && budget > 0; ++t) {
        if (!(left_[t] > 0) || kept(t)) continue;
        std::size_t used = 0;
        bound += search(t, cap, stamp++, used);
        budget -= static_cast<double>(used);
      }
    return bound;
  }

 private:
  bool kept(std::size_t t) const {
    const bool same = faction_[static_cast<std::size_t>(g_.lo[t])] ==
                      faction_[static_cast<std::size_t>(g_.hi[t])];
    return same != (g_.sign[t] < 0);
  }
  std::size_t state(std::size_t a, std::size_t h) const { return k_ == 2 ? a : 2 * a + h; }
  std::size_t node_of(std::size_t x) const { return k_ == 2 ? x : x / 2; }
  std::size_t hostile_of(std::size_t x) const { return k_ == 2 ? 0 : x % 2; }

  // The state of the other side that closes an unbalanced cycle with x,
  // or SIZE_MAX when none can.
  std::size_t partner(std::size_t x) const {
    if (k_ == 2) return x;
    const std::size_t h = hostile_of(x);
    return h > want_ ? SIZE_MAX : state(node_of(x), want_ - h);
  }

  // One search for the cycle through broken tie t; returns the strength
  // it took (0 when none was found within `cap` states).
  double search(std::size_t t, std::size_t cap, int stamp, std::size_t& used) {
    want_ = g_.sign[t] < 0 ? 0 : 1;
    std::vector<std::size_t>* layer[2] = {&front_[0], &front_[1]};
    const std::size_t ends[2] = {static_cast<std::size_t>(g_.lo[t]),
                                 static_cast<std::size_t>(g_.hi[t])};
    for (int s = 0; s < 2; ++s) {
      const std::size_t x = state(ends[s], 0);
      layer[s]->assign(1, x);
      mark_[s][x] = stamp;
      via_tie_[s][x] = -1;
    }
    std::size_t meet = SIZE_MAX, other = SIZE_MAX;
    used = 2;
    while (meet == SIZE_MAX && used < cap && !layer[0]->empty() && !layer[1]->empty()) {
      const int s = layer[0]->size() <= layer[1]->size() ? 0 : 1;
      next_.clear();
      for (std::size_t i = 0; i < layer[s]->size() && meet == SIZE_MAX; ++i) {
        const std::size_t x = (*layer[s])[i];
        const std::size_t a = node_of(x), h = hostile_of(x);
        for (std::size_t p = g_.start[a]; p < g_.start[a + 1]; ++p) {
          const auto e = static_cast<std::size_t>(g_.tie[p]);
          if (e == t || !(left_[e] > 0) || !kept(e)) continue;
          const std::size_t h2 = h + (k_ != 2 && g_.sign[e] < 0);
          if (k_ != 2 && h2 > want_) continue;
          const std::size_t y = state(static_cast<std::size_t>(g_.neighbour[p]), h2);
          if (mark_[s][y] == stamp) continue;
          mark_[s][y] = stamp;
          via_tie_[s][y] = static_cast<int>(e);
          via_state_[s][y] = static_cast<int>(x);
          ++used;
          const std::size_t z = partner(y);
          if (z != SIZE_MAX && mark_[1 - s][z] == stamp) {
            meet = s == 0 ? y : z;
            other = s == 0 ? z : y;
            break;
          }
          next_.push_back(y);
        }
      }
      layer[s]->swap(next_);
    }
    if (meet == SIZE_MAX) return 0;
    ties_.assign(1, t);
    for (int s = 0; s < 2; ++s)
      for (std::size_t y = s == 0 ? meet : other; via_tie_[s][y] >= 0;
           y = static_cast<std::size_t>(via_state_[s][y]))
        ties_.push_back(static_cast<std::size_t>(via_tie_[s][y]));
    // The two sides may share a tie; the cycle is then not one to pack.
    sorted_ = ties_;
    std::sort(sorted_.begin(), sorted_.end());
    if (std::adjacent_find(sorted_.begin(), sorted_.end()) != sorted_.end()) return 0;
    double take = left_[t];
    for (std::size_t e : ties_) take = std::min(take, left_[e]);
    for (std::size_t e : ties_) left_[e] -= take;
    return take;
  }

  const signed_graph& g_;
  std::size_t k_;
  const std::vector<int>& faction_;
  std::vector<double>& left_;
  std::size_t want_ = 0;
  std::vector<int> mark_[2], via_tie_[2], via_state_[2];
  std::vector<std::size_t> front_[2], next_, ties_, sorted_;
};

}  // namespace

double cycle_packing_bound(const signed_graph& g, int k, const std::vector<int>& faction) {
  // Two packings after the triangles' (either is a bound, so the larger
  // is): cycles through the broken ties first, which suits networks near
  // balance, and short cycles through any tie alone, which does better
  // far from it.
  std::vector<double> left(g.strength);
  double triangles = 0;
  pack_triangles(g, k, left, triangles);
  std::vector<double> left2(left);
  double first = triangles + broken_packing(g, k, faction, left).run();
  pack_cycles(g, k, left, first);
  double second = triangles;
  pack_cycles(g, k, left2, second);
  return std::max(first, second);
}

}  // namespace balance
}  // namespace tarnwick
