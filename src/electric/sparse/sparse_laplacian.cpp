// The grounded Laplacian of a tie graph.
#include "electric/sparse/sparse_laplacian.h"

namespace tarnwick {

grounded_laplacian ground_laplacian(const tie_graph& ties) {
  grounded_laplacian a;
  const int n = ties.nodes();
  a.index.assign(static_cast<std::size_t>(n), -1);
  for (int i = 0; i < n; ++i)
    if (ties.members(ties.component_of(i))[0] != i) a.index[i] = a.size++;
  const int* column = ties.columns();
  const double* conductance = ties.conductances();
  a.start.assign(1, 0);
  a.start.reserve(static_cast<std::size_t>(a.size) + 1);
  a.row.reserve(static_cast<std::size_t>(ties.ties()) + static_cast<std::size_t>(a.size));
  a.value.reserve(a.row.capacity());
  a.diagonal.reserve(static_cast<std::size_t>(a.size));
  for (int i = 0; i < n; ++i) {
    const int self = a.index[i];
    if (self < 0) continue;
    double degree = 0;
    for (int e = ties.row_begin(i); e < ties.row_end(i); ++e) degree += conductance[e];
    // The unknowns number the nodes in ascending order, so the partners'
    // unknowns ascend with their nodes; the diagonal goes in its place.
    bool placed = false;
    for (int e = ties.row_begin(i); e < ties.row_end(i); ++e) {
      const int other = a.index[column[e]];
      if (!placed && column[e] > i) {
        a.row.push_back(self);
        a.value.push_back(degree);
        placed = true;
      }
      if (other < 0) continue;
      a.row.push_back(other);
      a.value.push_back(-conductance[e]);
    }
    if (!placed) {
      a.row.push_back(self);
      a.value.push_back(degree);
    }
    a.diagonal.push_back(degree);
    a.start.push_back(static_cast<std::int64_t>(a.row.size()));
  }
  return a;
}

}  // namespace tarnwick
