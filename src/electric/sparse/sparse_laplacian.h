// The Laplacian of a symmetric tie graph with one node of each component
// grounded (its row and column left out), held sparse. Grounding the lowest
// node of every component makes the matrix positive definite; a node alone
// is its own ground and leaves nothing.
#ifndef TARNWICK_SPARSE_LAPLACIAN_H
#define TARNWICK_SPARSE_LAPLACIAN_H

#include <cstdint>
#include <vector>

#include "electric/tie_graph.h"

namespace tarnwick {

struct grounded_laplacian {
  int size = 0;            // unknowns: nodes minus one per component
  std::vector<int> index;  // per node: its unknown, -1 for a ground
  // Both triangles, column by column, rows ascending (so also row by row).
  std::vector<std::int64_t> start;
  std::vector<int> row;
  std::vector<double> value;
  std::vector<double> diagonal;
  std::int64_t nonzeros() const { return start.empty() ? 0 : start.back(); }
  // A node's entry of `x`, a vector over the unknowns (a solve's solution,
  // say): 0 at a ground.
  double at(const double* x, int node) const {
    const int u = index[node];
    return u < 0 ? 0.0 : x[u];
  }
};

// `ties` must be mirrored with equal conductances both ways.
grounded_laplacian ground_laplacian(const tie_graph& ties);

}  // namespace tarnwick

#endif
