// The electrical system of one dense call: the conductances and signs the
// solvers take, made from the network's n x n sociomatrix of conductances
// (no loops) and its signs, and the way back from the system's results to
// the network's nodes and ties.
//
// - Nodes joined by an infinite tie (either direction) are merged into one
//   node: they sit at one voltage, resistance 0 apart; the other ties add
//   their conductances between the merged nodes. The current on an
//   infinite tie is not determined by the network.
// - The conductances are divided by 2^k, k the even exponent nearest below
//   the largest finite conductance (at most 1022), so that results do not
//   depend on the unit of the strengths: division by a power of two is
//   exact, and so are the scalings back (a resistance of the system over
//   2^k is the network's; current sums: current_sum_scale()).
// - Fewer than 3 nodes are padded with isolated nodes, which carry no
//   current and change no resistance, since the dense solvers need 3.
#ifndef TARNWICK_ELECTRIC_SYSTEM_H
#define TARNWICK_ELECTRIC_SYSTEM_H

#include <cstddef>
#include <vector>

namespace tarnwick {

// The shape of the system: the merging and the scale.
struct electric_system_shape {
  int n = 0;               // the network's nodes
  int groups = 0;          // merged nodes (n when no infinite tie joins two nodes)
  std::vector<int> group;  // per node, its merged node, 0-based, in order of first member
  bool merged = false;     // groups < n
  int exponent = 0;        // k: the system's conductances are the network's over 2^k
  int size = 0;            // the system's nodes: groups, padded to at least 3
  bool opposite_signs = false;  // merged nodes hold ties of both signs between them:
                                // no system (the exponent is not set)
};

// The merged node (0-based, numbered in order of each group's first node) of
// each node of the n x n matrix w: nodes joined through off-diagonal
// infinite entries share one. O(n^2).
std::vector<int> infinite_tie_groups(const double* w, int n);

// The shape of the system of the n x n conductances w (column-major, no
// loops) and signs s. O(n^2).
electric_system_shape electric_system_shape_of(const double* w, const double* s, int n);

// The system's size x size conductances and signs (column-major) written
// into system_w and system_s (shape from electric_system_shape_of, without
// opposite signs). O(n^2).
void fill_electric_system(const double* w, const double* s, const electric_system_shape& shape,
                          double* system_w, double* system_s);

// The factor that brings a current sum of the system back to the network's
// unit: currents at 1 volt (kind 0) are scaled by 2^k, unit currents (kind
// 1) not at all, currents weighted by the root of the resistance (kind 2)
// by 2^(k/2).
double current_sum_scale(int exponent, int kind);

// One of the system's current sums (size x size, with size = sum_size) as
// the network's n x n tie values: scaled by `factor`, and, when nodes are
// merged, each tie between two merged nodes takes its share (its
// conductance over theirs) of the merged tie's value; ties inside a merged
// node carry nothing and infinite ties get `undetermined`. w is the
// network's n x n conductances, group its nodes' merged nodes.
void expand_current_sum(const double* w, int n, const std::vector<int>& group, int groups,
                        const double* sum, int sum_size, double factor, double undetermined,
                        double* out);

}  // namespace tarnwick

#endif
