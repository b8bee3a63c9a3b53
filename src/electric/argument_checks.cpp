// Shape and node index checks of the public electrical functions.
#include "electric/argument_checks.h"

#include <stdexcept>

namespace tarnwick {
namespace {

std::string shape_of(const dense_matrix& m) {
  return std::to_string(m.rows()) + " x " + std::to_string(m.cols());
}

}  // namespace

// Leaves only by throwing, so the code after a failed check in the functions below never runs.
void refuse_argument(const char* function, const std::string& what) {
  throw std::invalid_argument(std::string(function) + ": " + what);
}

void require_shape(const char* function, const char* name, const dense_matrix& m, unsigned rows,
                   unsigned cols, const char* expected) {
  // Both dimensions are compared, not the element count, so a 2 x 3 matrix is refused where 3 x 2
  // is required. The message strings are built only on failure.
  if (m.rows() != rows || m.cols() != cols)
    refuse_argument(function, std::string(name) + " is " + shape_of(m) + "; it must be " +
                                  std::to_string(rows) + " x " + std::to_string(cols) + " (" +
                                  expected + ")");
}

unsigned require_square(const char* function, const char* name, const dense_matrix& m) {
  // A 0 x 0 matrix passes and gives order 0; a caller that needs a minimum size must test the
  // result.
  if (m.rows() != m.cols())
    refuse_argument(function, std::string(name) + " is " + shape_of(m) + "; it must be square");
  return m.rows();
}

void require_node(const char* function, const char* name, int node, unsigned n) {
  // The sign is tested before the cast, which would turn a negative index into a large unsigned
  // one. With n = 0 every node is refused, and the widened subtraction prints the range as 0..-1
  // instead of wrapping around.
  if (node < 0 || static_cast<unsigned>(node) >= n)
    refuse_argument(function, std::string(name) + " is " + std::to_string(node) +
                                  "; it must be a node index in 0.." +
                                  std::to_string(static_cast<long long>(n) - 1) +
                                  " (n = " + std::to_string(n) + ")");
}

}  // namespace tarnwick
