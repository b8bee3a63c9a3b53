// Sparse stress of one connected component, for components too large for
// the full table of distances: the stress of the ties (target their length,
// weight 1 / length^2) plus, for every node, one term towards each of k
// pivots chosen farthest first (target the graph distance d to the pivot,
// weight s / d^2, where s counts the nodes of the pivot's region, those
// nearer to it than to any other pivot, that lie within d / 2 of it: the
// pivot stands in for the far nodes it represents). Memory O(c k), a sweep
// O(c (k + degree)); the k searches from the pivots run once.
//
// A sweep moves every node to the weighted mean of the places its partners
// ask for. The pivot terms of all nodes are summed first, on the threads,
// from the positions at the start of the sweep (each node reads only its own
// position and the pivots'); the tie terms then move the nodes one at a time
// in order, on the calling thread. So the sweep is the same on any number of
// threads.
#ifndef TARNWICK_PROJECTION_SPARSE_STRESS_H
#define TARNWICK_PROJECTION_SPARSE_STRESS_H

#include <cstddef>
#include <functional>
#include <vector>

#include "projection/layout_graph.h"
#include "projection/stress_majorization.h"

namespace tarnwick {
namespace layout {

struct sparse_stress_options {
  int pivots = 100;
  // The pivots are the first nodes by this rank (one int per node, lowest
  // first); a fixed pseudo-random order when empty.
  std::vector<int> rank;
  int sweep_limit = 500;
  double tolerance = 3e-5;
  // Start from x as it comes, not from pivot MDS.
  bool use_start = false;
  std::function<void(int, double)> after_sweep;
};

// Lays out the connected graph g in d dimensions into x (g.n x d,
// coordinate-major: coordinate l of node j at l*g.n + j): from pivot MDS (or
// x), scaled to the distances, then swept until a sweep lowers the stress by
// less than `tolerance` of it or the sweep limit is reached.
majorization_outcome sparse_stress(const adjacency& g, int d, std::vector<double>& x,
                                   const sparse_stress_options& options);

// Peak bytes of sparse_stress on c nodes with `slots` tie slots (ties counted
// both ways), k pivots and d dimensions.
double sparse_stress_bytes(double c, double slots, int k, int d);

}  // namespace layout
}  // namespace tarnwick

#endif
