// Recourse betweenness: the extra length a traveller pays who meets a
// penalised edge on a shortest path and re-plans from its near endpoint,
// weighted by the edge's share of the shortest paths.
//
// The network is built once per call. For a source, the geodesic table
// gives the edges on shortest paths (its non-zero rows); each such edge is
// penalised in turn and one search runs from its near endpoint. That search
// serves every destination whose shortest paths use the edge and stops once
// the last of them is settled: the near endpoint depends on the source and
// the edge only, and a settled distance is final, so d'(t) is the same
// double a search stopping at t would give.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/console.h"
#include "paths/geodesic_counts.h"
#include "paths/kernels.h"
#include "paths/network.h"
#include "paths/search.h"

namespace tarnwick {
namespace paths {

namespace {

// Penalises edge e, in the caller's weight vector and in the prepared
// network, for the lifetime of the object: weight w becomes 1/(1/w + p).
// The destructor writes back the saved bits and the matching length on
// every way out of the scope, an exception or an interrupt included.
class penalised_edge {
 public:
  penalised_edge(double* weights, network& g, int e, double penalty)
      : weights_(weights), g_(g), e_(e) {
    std::memcpy(&saved_, weights + e, sizeof saved_);
    const double penalised = 1.0 / (1.0 / weights[e] + penalty);
    weights[e] = penalised;
    g.set_weight(e, penalised);
  }
  ~penalised_edge() {
    std::memcpy(weights_ + e_, &saved_, sizeof saved_);
    g_.set_weight(e_, weights_[e_]);
  }
  penalised_edge(const penalised_edge&) = delete;
  penalised_edge& operator=(const penalised_edge&) = delete;

 private:
  double* weights_;
  network& g_;
  int e_;
  std::uint64_t saved_;
};

// Everything one call needs, allocated once: searches and counting passes
// reuse their scratch, so no search allocates.
struct recourse_call {
  recourse_call(const int* edges, double* weights_, int n, int E, double penalty_,
                const recourse_poll& poll_, path_tolerance tolerance)
      : g(network::from_edges(edges, weights_, n, E, tolerance)),
        weights(weights_),
        penalty(penalty_),
        poll(poll_),
        table(static_cast<std::size_t>(E) * n),
        detour(n),
        wanted(n, 0) {}

  network g;  // its rule's tolerance stays that of the weights as passed
  double* weights;
  const double penalty;
  const recourse_poll& poll;
  search_scratch search, detour_search;
  geodesic_counts counts;
  std::vector<double> table;   // edge-path table of the current source
  std::vector<double> detour;  // distances from a near endpoint, one edge penalised
  std::vector<unsigned char> wanted;  // destinations of the current search, all 0 between
  long searches = 0;

  double T(int l, int t) const { return table[l + g.ties * t]; }

  // sigma(t): the table entries of t's in-edges added in list order, the
  // running sum truncated toward zero after each addition, held in 64 bits
  // (a 32-bit sum overflows past 2^31 - 1 paths). Zero entries change
  // nothing (every partial sum is a double's value) and self-loops carry
  // none, so only the in-lists are read. A sum that leaves the 64-bit range
  // goes on as a truncated double rather than overflow.
  double path_total(int t) const {
    std::int64_t sum = 0;
    double wide = 0;
    bool is_wide = false;
    for (int i = g.in_start[t]; i < g.in_start[t + 1]; ++i) {
      const double x = T(g.in[i].tie, t);
      if (x == 0) continue;
      if (is_wide) {
        wide = std::trunc(wide + x);
        continue;
      }
      const double s = static_cast<double>(sum) + x;
      if (s > -0x1p63 && s < 0x1p63) {
        sum = static_cast<std::int64_t>(s);
      } else {
        is_wide = true;
        wide = std::trunc(s);
      }
    }
    return is_wide ? wide : static_cast<double>(sum);
  }

  // Near endpoint of edge l for the distances from the source. Ends at one
  // distance (a zero-length edge) give the head under the total rule; the
  // relative rule takes the tail, where a shortest path meets the edge.
  int near_end(int l, const double* dist) const {
    const int tail = g.tails[l], head = g.heads[l];
    if (g.rule.is_relative()) return dist[head] >= dist[tail] ? tail : head;
    return dist[head] > dist[tail] ? tail : head;
  }

  // Distances from u into `detour` with edge l penalised, until `stop`
  // ends the search; the weights are back when this returns.
  template <class Stop>
  void recourse_search(int l, int u, Stop stop) {
    const penalised_edge change(weights, g, l, penalty);
    paths::search(g, u, stop, detour.data(), detour_search);
    if (++searches % poll.poll_every == 0) poll.poll();
  }

  // The same for every destination t != source whose shortest paths use l
  // (T(l, t) != 0): the search stops once the last of them is settled.
  // Returns false when there is none.
  bool recourse_search_all(int l, int u, int source) {
    const int n = g.n;
    int needed = 0;
    for (int t = 0; t < n; ++t)
      if (t != source && T(l, t) != 0) {
        wanted[t] = 1;
        ++needed;
      }
    if (needed == 0) return false;
    recourse_search(l, u, stop_when_settled{wanted.data(), needed});
    for (int t = 0; t < n; ++t) wanted[t] = 0;
    return true;
  }

  // The recourse value; the share T/sigma (at most 1) is formed first, so
  // a detour of the order of the largest double stays finite.
  double value(int u, int t, const double* dist, double share) const {
    return (dist[u] + detour[t] - dist[t]) * share;
  }
};

}  // namespace

recourse_poll default_recourse_poll() { return {[] { poll_interrupt(); }, 256}; }

void recourse_single_sd(const int* edges, double* weights, double* recourse, double* dist, int n,
                        int E, int source, int target, double penalty, const recourse_poll& poll,
                        path_tolerance tolerance) {
  if (n <= 0) return;
  std::fill(recourse, recourse + E, 0.0);
  recourse_call c(edges, weights, n, E, penalty, poll, tolerance);
  geodesic_table(c.g, source, target, c.table.data(), dist, c.search, c.counts);
  if (E == 0) return;
  const double sigma = c.path_total(target);
  // Only rows some processed column holds can be non-zero.
  for (int r = 0; r < c.counts.rows_end[target]; ++r) {
    const int l = c.counts.rows[r];
    const double x = c.T(l, target);
    if (x == 0) continue;
    const int u = c.near_end(l, dist);
    c.recourse_search(l, u, stop_at{target});
    recourse[l] = c.value(u, target, dist, x / sigma);
  }
}

void recourse_one_source(const int* edges, double* weights, double* table, double* dist, int n,
                         int E, int source, double penalty, const recourse_poll& poll,
                         path_tolerance tolerance) {
  if (n <= 0) return;
  const std::size_t EE = static_cast<std::size_t>(E);
  std::fill(table, table + EE * n, 0.0);
  recourse_call c(edges, weights, n, E, penalty, poll, tolerance);
  geodesic_table(c.g, source, n, c.table.data(), dist, c.search, c.counts);
  std::vector<double> sigma(n);
  for (int t = 0; t < n; ++t) sigma[t] = c.path_total(t);
  for (int l : c.counts.rows) {
    const int u = c.near_end(l, dist);
    if (!c.recourse_search_all(l, u, source)) continue;
    for (int t = 0; t < n; ++t) {
      const double x = c.T(l, t);
      if (t != source && x != 0) table[l + EE * t] = c.value(u, t, dist, x / sigma[t]);
    }
  }
}

void recourse_full(const int* edges, double* weights, double* recourse, int n, int E, int k,
                   double penalty, const recourse_poll& poll, path_tolerance tolerance) {
  std::fill(recourse, recourse + E, 0.0);
  double N = 0;
  if (n > 0) {
    recourse_call c(edges, weights, n, E, penalty, poll, tolerance);
    std::vector<double> dist(n), sigma(n), q(n);
    std::vector<unsigned char> done(E);
    for (int s = 0; s < n; ++s) {
      geodesic_table(c.g, s, n, c.table.data(), dist.data(), c.search, c.counts);
      // 0/q is NaN when q is 0 or NaN: then every edge of the pair gets NaN,
      // the edges on no shortest path included.
      bool nan_pair = false;
      for (int t = 0; t < n; ++t) {
        if (t == s) continue;
        q[t] = k * dist[t] + (1.0 - k);
        N += 1.0 / q[t];
        sigma[t] = c.path_total(t);
        nan_pair = nan_pair || std::isnan(0.0 / q[t]);
      }
      if (nan_pair) std::fill(done.begin(), done.end(), 0);
      for (int l : c.counts.rows) {
        const int u = c.near_end(l, dist.data());
        if (!c.recourse_search_all(l, u, s)) continue;
        // Destinations in order, so each sum is added up as pair by pair.
        double sum = recourse[l];
        for (int t = 0; t < n; ++t) {
          if (t == s) continue;
          const double x = c.T(l, t);
          const double r = x != 0 ? c.value(u, t, dist.data(), x / sigma[t]) : 0.0;
          sum += r / q[t];
        }
        recourse[l] = sum;
        done[l] = 1;
      }
      // The other edges add only zeros, which change nothing unless NaN.
      if (nan_pair)
        for (int l = 0; l < E; ++l)
          if (!done[l])
            for (int t = 0; t < n; ++t)
              if (t != s) recourse[l] += 0.0 / q[t];
    }
  }
  for (int l = 0; l < E; ++l) recourse[l] /= N;
}

}  // namespace paths
}  // namespace tarnwick
