// Shape and node index checks of the public electrical functions.
#include "electric/shape_checks.h"

#include <stdexcept>

namespace tarnwick {
namespace {

// Rows come first, so 3 rows and 2 columns read "3 x 2", the same form in which require_shape
// words the wanted shape.
std::string shape_of(const dense_matrix& m) {
  return std::to_string(m.rows()) + " x " + std::to_string(m.cols());
}

}  // namespace

void require_shape(const char* function, const char* name, const dense_matrix& m, unsigned rows,
                   unsigned cols, const char* expected) {
  // Orientation counts, not just the number of entries: where 3 x 1 volts are wanted, 1 x 3 is
  // refused.
  if (m.rows() != rows || m.cols() != cols)
    refuse_argument(function, std::string(name) + " is " + shape_of(m) + "; it must be " +
                                  std::to_string(rows) + " x " + std::to_string(cols) + " (" +
                                  expected + ")");
}

unsigned require_square(const char* function, const char* name, const dense_matrix& m) {
  if (m.rows() != m.cols())
    refuse_argument(function, std::string(name) + " is " + shape_of(m) + "; it must be square");
  // Rows equal columns here, so callers can use this as n for their further shape checks; a 0 x 0
  // matrix passes and gives 0.
  return m.rows();
}

}  // namespace tarnwick
