// Recourse betweenness summed over all ordered pairs.
//
// The search after a penalised edge starts at the edge's near endpoint and
// depends on the edge and that endpoint only, not on the source, so all
// sources share it. A call runs in three steps:
//  1. from every source, the edges on shortest paths and their near
//     endpoints (the search and counting pass of the geodesic table, without
//     the table), marking the (edge, endpoint) pairs some source meets;
//  2. one complete search per marked pair, its distances kept;
//  3. for every source in turn, the geodesic table (by columns of the edges
//     that carry paths: path_table_columns.h) and the values, added to the
//     running sums in source and destination order.
// A complete search settles every node a stopped one settles, with the same
// distance, so every value is the double a search per source, edge and
// destination gives, and every sum is added up pair by pair. Step 2 runs
// at most 2E searches in all, where a search per source and edge would run
// up to nE.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "core/console.h"
#include "paths/kernels.h"
#include "paths/path_table_columns.h"
#include "paths/recourse_call.h"

namespace tarnwick {
namespace paths {

namespace {

// The distances of step 2. The pair (l, end) owns a slot; the distance from
// its end to t, edge l penalised, is at slot + slots * t, so the values of
// one destination lie together.
class detour_distances {
 public:
  detour_distances(int E, int n) : slot_(2 * static_cast<std::size_t>(E), unmarked), n_(n) {}

  void mark(int l, bool at_head) { slot_[key(l, at_head)] = marked; }

  // One complete search per marked pair, in edge order.
  void search_marked(recourse_call& c) {
    for (long& s : slot_)
      if (s == marked) s = slots_++;
    dist_.assign(static_cast<std::size_t>(slots_) * n_, 0.0);
    std::vector<double> from_end(n_);
    for (std::size_t k = 0; k < slot_.size(); ++k) {
      const long s = slot_[k];
      if (s < 0) continue;
      const int l = static_cast<int>(k / 2);
      c.recourse_search(l, k % 2 ? c.g.heads[l] : c.g.tails[l], no_stop{}, from_end.data());
      for (int t = 0; t < n_; ++t) dist_[s + slots_ * static_cast<std::size_t>(t)] = from_end[t];
    }
  }

  // The slot of (l, end); every pair step 3 reads was marked in step 1.
  long slot(int l, bool at_head) const {
    const long s = slot_[key(l, at_head)];
    if (s < 0) throw std::logic_error("recourse_betweenness_full: a detour was not searched");
    return s;
  }

  // The distances to t, by slot.
  const double* to(int t) const { return dist_.data() + slots_ * static_cast<std::size_t>(t); }

 private:
  static constexpr long unmarked = -2, marked = -1;
  static std::size_t key(int l, bool at_head) { return 2 * static_cast<std::size_t>(l) + at_head; }
  std::vector<long> slot_;
  std::vector<double> dist_;
  std::size_t slots_ = 0;
  int n_;
};

// The work of one source, in steps 1 and 3: it reads the call's network
// only (never penalised then) and keeps its own scratch, so sources can be
// taken apart; the sums it adds to are the call's, in source order.
struct source_step {
  source_step(int n, std::size_t E) : dist(n), sigma(n), q(n), near(E), slot(E), pair_values(E) {}
  std::vector<double> dist, sigma, q;
  search_scratch search;
  geodesic_counts counts;
  path_table_columns table;
  std::vector<int> near;    // per edge on a shortest path: its near endpoint
  std::vector<long> slot;   // per edge on a shortest path: the detour slot of (edge, near end)
  std::vector<double> pair_values;  // scratch of a pair whose 0/q is NaN, 0 between

  // Distances, order and predecessors from s by the search, order and
  // counting pass of geodesic_table, so that the predecessor ties are the
  // rows of its table.
  void count(const recourse_call& c, int s) {
    const int n = c.g.n;
    paths::search(c.g, s, stop_at{n}, dist.data(), search);
    processing_order(dist.data(), search.zeros.data(), n, s, n, counts.order);
    count_geodesics(c.g, s, dist.data(), c.g.rule, counts, nullptr);
  }

  // Step 1: marks the (edge, near endpoint) of every edge on a shortest path
  // from s.
  void mark(const recourse_call& c, int s, detour_distances& detours) {
    count(c, s);
    for (int l : counts.pred_tie) detours.mark(l, c.near_end(l, dist.data()) != c.g.tails[l]);
  }

  // Step 3 for s, the part that depends on s only: the table, path totals,
  // divisors q = k*d + (1 - k) and the near endpoint of every edge on a
  // shortest path.
  void prepare(const recourse_call& c, int s, int k, const detour_distances& detours) {
    const int n = c.g.n;
    count(c, s);
    std::fill(sigma.begin(), sigma.end(), 0.0);
    table.build(c.g, counts, [&](int b, const double* column) {
      sigma[b] = c.path_total(b, column);
    });
    for (int t = 0; t < n; ++t)
      if (t != s) q[t] = k * dist[t] + (1.0 - k);
    for (int l : counts.pred_tie) {
      near[l] = c.near_end(l, dist.data());
      slot[l] = detours.slot(l, near[l] != c.g.tails[l]);
    }
  }

  // The part in source order: N gets 1/q and each edge's sum its value over
  // q, destination by destination. An edge that carries no path to t adds
  // 0/q, which changes nothing (a sum that starts at +0 is never -0) unless
  // 0/q is NaN: then every edge adds it, those on no shortest path included.
  void add(const recourse_call& c, int s, const detour_distances& detours, double* recourse,
           double& N) {
    const int n = c.g.n;
    const std::size_t E = c.g.ties;
    for (int t = 0; t < n; ++t) {
      if (t == s) continue;
      N += 1.0 / q[t];
      const double* detour_t = detours.to(t);
      const bool every_edge = std::isnan(0.0 / q[t]);
      for (const auto* e = table.begin(t); e != table.end(t); ++e) {
        const int l = e->tie;
        if (e->paths == 0) continue;
        const double r =
            c.value(near[l], t, dist.data(), detour_t[slot[l]], e->paths / sigma[t]);
        if (every_edge)
          pair_values[l] = r;
        else
          recourse[l] += r / q[t];
      }
      if (!every_edge) continue;
      for (std::size_t l = 0; l < E; ++l) {
        recourse[l] += pair_values[l] / q[t];
        pair_values[l] = 0;
      }
    }
  }
};

}  // namespace

void recourse_full(const int* edges, double* weights, double* recourse, int n, int E, int k,
                   double penalty, const recourse_poll& poll, path_tolerance tolerance,
                   no_detour_value no_detour) {
  std::fill(recourse, recourse + E, 0.0);
  double N = 0;
  if (n > 0) {
    recourse_call c(edges, weights, n, E, penalty, poll, tolerance, no_detour);
    source_step step(n, c.g.ties);
    detour_distances detours(E, n);
    for (int s = 0; s < n; ++s) {
      if (s % 16 == 0) poll_interrupt();
      step.mark(c, s, detours);
    }
    detours.search_marked(c);
    for (int s = 0; s < n; ++s) {
      if (s % 16 == 0) poll_interrupt();
      step.prepare(c, s, k, detours);
      step.add(c, s, detours, recourse, N);
    }
  }
  for (int l = 0; l < E; ++l) recourse[l] /= N;
}

}  // namespace paths
}  // namespace tarnwick
