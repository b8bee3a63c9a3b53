// The network the path routines walk, built from either host layout. A tie
// is named by its position in the host's array: edge e of an edge list, or
// entry i + n*j of a sociomatrix (the tie from i to j). Each node keeps its
// out-ties and in-ties as slots, in the order the searches and counting
// passes must meet them; that order decides which of equal distances
// settles first, so it is part of every result.
#ifndef TARNWICK_PATHS_NETWORK_H
#define TARNWICK_PATHS_NETWORK_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "tarnwick/paths.h"

namespace tarnwick {
namespace paths {

// Length of a tie of value w: 1/w when w > 0, NaN otherwise. A NaN length
// fails every comparison, so such a tie is never relaxed and never passes
// the equal-length test, exactly as the tests `w > 0 and ...` demand.
double tie_length(double w);

// L (or S): the sum of 1/w over the values w > 0, in array order.
double total_length(const double* values, std::size_t count);

// The test of the counting passes for "this tie continues a shortest path",
// and the secondary key that orders nodes joined by zero-length ties (see
// path_tolerance in tarnwick/paths.h).
class length_rule {
 public:
  // Equal within the absolute tolerance tau: the total rule, tau = 1/L.
  static length_rule absolute(double tau) { return length_rule(false, tau); }
  static length_rule relative() { return length_rule(true, 0); }
  static length_rule of(path_tolerance mode, double total_length) {
    return mode == path_tolerance::relative ? relative() : absolute(1.0 / total_length);
  }

  bool is_relative() const { return relative_; }
  // The absolute tolerance of the total rule (0 under the relative one).
  double absolute_tolerance() const { return relative_ ? 0 : tau_; }

  // A tie of `length` into a node at distance `to` from one at `from` lies
  // on a shortest path. The absolute form is the gap test of the total rule
  // as it has always been evaluated. The relative one compares the route's
  // length with the distance; a route that overflows (or a NaN length) is
  // no route, and no finite route is within tolerance of an infinite mark.
  bool continues(double from, double length, double to) const {
    if (!relative_) return std::fabs(to - from - length) < tau_;
    const double route = from + length;
    if (!std::isfinite(route)) return false;
    const double gap = std::fabs(route - to);
    return route == to || (std::isfinite(gap) &&
                           gap <= relative_length_tolerance *
                                      std::max(std::fabs(route), std::fabs(to)));
  }

  // The secondary key's step over a tie of `length` from a node at `from`:
  // under the relative rule 1 when the tie leaves the route's length as it
  // is (a tie of length 0, or one too short to change the double), 0
  // otherwise; always 0 under the total rule, which orders by distance alone.
  int zero_step(double from, double length) const {
    return relative_ && from + length == from ? 1 : 0;
  }

 private:
  length_rule(bool relative, double tau) : relative_(relative), tau_(tau) {}
  bool relative_;
  double tau_;
};

// One tie seen from one of its ends: the node at the other end, the tie id
// and its length.
struct tie_slot {
  int node;
  int tie;
  double length;
};

class network {
 public:
  // An edge list (tails at edges[0..E), heads at edges[E..2E)). Out-ties per
  // tail and in-ties per head in list order; every edge but self-loops is
  // kept, those of non-positive weight with a NaN length, so that
  // set_weight may give any edge a length. Unreached nodes are marked with
  // edge_unreached_mark.
  static network from_edges(const int* edges, const double* weights, int n, int E,
                            path_tolerance mode = path_tolerance::total);

  // A sociomatrix: per row u the positive ties u -> k by increasing k, per
  // column b the positive ties m -> b by increasing m, self-ties left out.
  // Unreached nodes are marked with S, the total length. Needs n*n <= INT_MAX.
  static network from_socio(const double* socio, int n,
                            path_tolerance mode = path_tolerance::total);

  int n = 0;
  std::size_t ties = 0;        // the range of tie ids: E, or n*n
  double total_length = 0;     // L or S, of the values the network was built from
  double unreached = 0;        // the distance of a node no search reaches
  const int* tails = nullptr;  // edge lists only: the host's tails and heads
  const int* heads = nullptr;

  std::vector<int> out_start, in_start;  // slots of u: [start[u], start[u+1])
  std::vector<tie_slot> out, in;

  // The equal-length test: under the total rule 1/L (1/S) of the values the
  // network was built from, fixed at construction.
  length_rule rule = length_rule::absolute(0);

  // The node a tie leaves from.
  int tail_of(std::size_t tie) const {
    return tails ? tails[tie] : static_cast<int>(tie % static_cast<std::size_t>(n));
  }

  // Edge lists only: gives edge e the length of weight w (the same double
  // the network would hold had it been built with w). The total length and
  // so the total rule's tolerance stay those of the original weights.
  void set_weight(int e, double w);

 private:
  std::vector<int> out_slot_, in_slot_;  // slot of each edge, -1 for a self-loop
};

}  // namespace paths
}  // namespace tarnwick

#endif
