// Moving host vectors into dense matrices and back, element by element in
// storage order (both are column-major).
#ifndef TARNWICK_DENSE_H
#define TARNWICK_DENSE_H

#include <algorithm>

#include "tarnwick/electric.h"

namespace tarnwick {

inline dense_matrix dense_from_host(const double* values, int rows, int cols) {
  dense_matrix m(static_cast<unsigned>(rows), static_cast<unsigned>(cols), false);
  std::copy(values, values + m.size(), m.getArray());
  return m;
}

inline dense_matrix dense_zeros(int rows, int cols) {
  return dense_matrix(static_cast<unsigned>(rows), static_cast<unsigned>(cols), true, 0.0);
}

inline void dense_to_host(const dense_matrix& m, double* out) {
  std::copy(m.getArray(), m.getArray() + m.size(), out);
}

}  // namespace tarnwick

#endif
