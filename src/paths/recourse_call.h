// What every recourse routine shares: the network built once per call, the
// penalised edge written into the weights for the length of one search, the
// path totals, the near endpoint and the recourse value of an edge.
#ifndef TARNWICK_PATHS_RECOURSE_CALL_H
#define TARNWICK_PATHS_RECOURSE_CALL_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "paths/geodesic_counts.h"
#include "paths/kernels.h"
#include "paths/network.h"
#include "paths/search.h"

namespace tarnwick {
namespace paths {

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

// Distances from u into `into` with edge l penalised (in `weights` and
// `g`, which must be built from them), until `stop` ends the search; nodes
// the search has not settled get +Inf, which a settled node never has. A
// settled distance is final, so a stopped search gives each settled node
// the double a complete one gives it. `during()` runs once the search is
// done, the edge still penalised; the weights are back when this returns.
template <class Stop, class During>
void detour_search(double* weights, network& g, double penalty, int l, int u, Stop stop,
                   double* into, search_scratch& scratch, During during) {
  {
    const penalised_edge change(weights, g, l, penalty);
    paths::search(g, u, stop, into, scratch);
    during();
  }
  const unsigned char* settled = scratch.visited.data();
  for (int v = 0; v < g.n; ++v)
    if (!settled[v]) into[v] = std::numeric_limits<double>::infinity();
}

// Everything one call needs, allocated once: searches and counting passes
// reuse their scratch, so no search allocates.
struct recourse_call {
  recourse_call(const int* edges, double* weights_, int n, int E, double penalty_,
                const recourse_poll& poll_, path_tolerance tolerance, no_detour_value no_detour_)
      : g(network::from_edges(edges, weights_, n, E, tolerance)),
        weights(weights_),
        penalty(penalty_),
        poll(poll_),
        no_detour(no_detour_),
        detour(n),
        wanted(n, 0) {}

  network g;  // its rule's tolerance stays that of the weights as passed
  double* weights;
  const double penalty;
  const recourse_poll& poll;
  const no_detour_value no_detour;
  search_scratch search, detour_search_scratch;
  geodesic_counts counts;
  std::vector<double> table;   // edge-path table of the current source (E by n), if used
  std::vector<double> detour;  // distances from a near endpoint, one edge penalised
  std::vector<unsigned char> wanted;  // destinations of the current search, all 0 between
  long searches = 0;

  double T(int l, int t) const { return table[l + g.ties * t]; }

  // sigma(t) from the paths per edge to t (`column`, E entries, a table
  // column): the entries of t's in-edges added in list order, the
  // running sum truncated toward zero after each addition, held in 64 bits
  // (a 32-bit sum overflows past 2^31 - 1 paths). Zero entries change
  // nothing (every partial sum is a double's value) and self-loops carry
  // none, so only the in-lists are read. A sum that leaves the 64-bit range
  // goes on as a truncated double rather than overflow.
  double path_total(int t, const double* column) const {
    std::int64_t sum = 0;
    double wide = 0;
    bool is_wide = false;
    for (int i = g.in_start[t]; i < g.in_start[t + 1]; ++i) {
      const double x = column[g.in[i].tie];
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

  // detour_search on the call's own network and weights, the poll run
  // after every poll_every searches while the edge is still penalised.
  template <class Stop>
  void recourse_search(int l, int u, Stop stop, double* into) {
    detour_search(weights, g, penalty, l, u, stop, into, detour_search_scratch, [&] {
      if (++searches % poll.poll_every == 0) poll.poll();
    });
  }

  // recourse_search into `detour` for every destination t != source whose
  // shortest paths use l (T(l, t) != 0): the search stops once the last of
  // them is settled. Returns false when there is none.
  bool recourse_search_all(int l, int u, int source) {
    const int n = g.n;
    int needed = 0;
    for (int t = 0; t < n; ++t)
      if (t != source && T(l, t) != 0) {
        wanted[t] = 1;
        ++needed;
      }
    if (needed == 0) return false;
    recourse_search(l, u, stop_when_settled{wanted.data(), needed}, detour.data());
    for (int t = 0; t < n; ++t) wanted[t] = 0;
    return true;
  }

  // The recourse value, from the distances `dist` from the source and the
  // distance d' from u to t of recourse_search. The share T/sigma (at most
  // 1) is formed first, so a detour of the order of the largest double
  // stays finite. A destination the search did not reach (d' = +Inf) has no
  // detour: +Inf, or the value of a detour as long as the unreached mark.
  double value(int u, int t, const double* dist, double detour_t, double share) const {
    if (detour_t == std::numeric_limits<double>::infinity()) {
      if (no_detour == no_detour_value::infinity) return detour_t;
      detour_t = g.unreached;
    }
    return (dist[u] + detour_t - dist[t]) * share;
  }
};

}  // namespace paths
}  // namespace tarnwick

#endif
