// Pieces of the structure routines shared between their files.
#ifndef TARNWICK_STRUCTURE_INTERNAL_H
#define TARNWICK_STRUCTURE_INTERNAL_H

#include <cstddef>

namespace tarnwick {
namespace paths {

// Entry (row, col) of an n-by-n column-major matrix.
inline std::size_t socio_index(int row, int col, int n) {
  return static_cast<std::size_t>(row) +
         static_cast<std::size_t>(n) * static_cast<std::size_t>(col);
}

}  // namespace paths
}  // namespace tarnwick

#endif
