// The tie list of a sparse network read into a tie graph: checked, parallel
// ties merged, loops and ties of conductance 0 dropped.
#ifndef TARNWICK_SPARSE_TIES_H
#define TARNWICK_SPARSE_TIES_H

#include <vector>

#include "electric/tie_graph.h"
#include "tarnwick/sparse_resistance.h"

namespace tarnwick {

struct merged_ties {
  tie_graph graph;
  std::vector<double> sign;  // per slot
  bool hostile = false;      // some slot's sign is below 1
  // Per input tie: its slot (-1 for a loop or a tie of conductance 0) and
  // its share of the slot's conductance.
  std::vector<int> slot;
  std::vector<double> share;
};

// Throws std::invalid_argument on a node out of range, a conductance that
// is negative or not finite, a sign that is not finite, parallel ties of
// opposite signs, or (unless `directed`) summed conductances that are not
// symmetric. With `directed` the graph holds the ties as they are, each
// direction its own slot, a one-way tie without its mirror.
merged_ties merge_ties(const sparse_network& network, bool directed = false);

}  // namespace tarnwick

#endif
