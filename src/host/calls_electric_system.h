// The electrical system of a dense call as the host asks for it, minus R
// (electric/electric_system.h). The host's .Call shims
// (host/r/electric_system_calls.cpp) run these between their allocations.
//   electric_system_shape: the n x n conductances w (no loops) and signs s;
//   per node its merged node (group, 0-based), and info: the merged nodes,
//   the exponent k of the scale 2^k, the system's size (the merged nodes
//   padded to 3), 1 when merged nodes hold ties of both signs between them.
//   fill_electric_system: the same w and s with group and info as the first
//   call gave them; the size x size conductances and signs of the system.
//   expand_current_sum: the network's n x n conductances w, its nodes'
//   merged nodes (0-based), groups, one current sum of the system (size x
//   size, size = max(groups, 3)), its kind (0 at 1 volt, 1 of unit current,
//   2 weighted by the root of the resistance) and the exponent; the n x n
//   tie values in out (R's NA on infinite ties).
//   weak_tie_parts, route_weights, part_components: the system's rows
//   (electric/weak_tie_parts.h) checked against n: every node within
//   0 .. n - 1, the kept ties within the split's ties.
//   add_series_sums: the raised ties' conductances one per weak tie, the
//   sums one per node.
#ifndef TARNWICK_CALLS_ELECTRIC_SYSTEM_H
#define TARNWICK_CALLS_ELECTRIC_SYSTEM_H

#include <vector>

#include "electric/weak_tie_parts.h"
#include "electric/weak_tie_routes.h"

namespace tarnwick {

void call_electric_system_shape(const double* w, const double* s, int n, int* group, int* info);

void call_fill_electric_system(const double* w, const double* s, int n, const int* group,
                               const int* info, double* system_w, double* system_s);

void call_expand_current_sum(const double* w, int n, const int* group, int groups,
                             const double* sum, int sum_size, int kind, int exponent,
                             double* out);

system_ties read_system_ties(const int* from, const int* to, const double* weight, int n, int E,
                             bool dense);

weak_tie_split call_weak_tie_parts(const system_ties& ties);

// split: only its ties (tie_from, tie_to, out, back) are read.
std::vector<double> call_route_weights(const system_ties& ties, const weak_tie_split& split,
                                       const std::vector<int>& kept, bool series,
                                       std::vector<double>& out, std::vector<double>& back);

// The split's parts and weak ties checked against each other (every node of
// a tie within the parts' nodes, every part and component within 0 .. parts
// - 1); the parts counted.
void check_weak_tie_split(weak_tie_split& split);

// Nodes a, b of each pair within the split's nodes.
pair_routes call_route_pairs(const weak_tie_split& split, const std::vector<int>& a,
                             const std::vector<int>& b);

// The route checked against the split: its ties within the split's, and a
// series route's start, sides and directions one per tie and part.
void check_part_route(const weak_tie_split& split, const part_route& route);

std::vector<int> call_part_components(int parts, const std::vector<int>& p,
                                      const std::vector<int>& q);

// raised_out one per weak tie, the sums one per node of the split.
void call_add_series_sums(const weak_tie_split& split, const std::vector<double>& raised_out,
                          std::vector<double>& resistance_sum,
                          std::vector<double>& kirchhoff_index);

}  // namespace tarnwick

#endif
