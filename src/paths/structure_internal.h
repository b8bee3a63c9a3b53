// Pieces of the structure routines shared between their files.
#ifndef TARNWICK_STRUCTURE_INTERNAL_H
#define TARNWICK_STRUCTURE_INTERNAL_H

#include <cstddef>

namespace tarnwick {
namespace paths {

// The clustering ratios of the n-by-n tie matrix `x`, given also its
// transpose `xt` (xt[a + n*b] = x[b + n*a]). Same results, bit for bit, as
// summing every node's terms one by one in the order k outer, j inner.
void clustering_ratios(const double* x, const double* xt, int n, double* in_clustering,
                       double* cycle_clustering);

// Entry (row, col) of an n-by-n column-major matrix.
inline std::size_t socio_index(int row, int col, int n) {
  return static_cast<std::size_t>(row) +
         static_cast<std::size_t>(n) * static_cast<std::size_t>(col);
}

}  // namespace paths
}  // namespace tarnwick

#endif
