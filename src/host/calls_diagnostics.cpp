#include "host/calls_diagnostics.h"

#include <vector>

#include "electric/dense.h"
#include "host/checks.h"

namespace tarnwick {

void call_force_error(const int* kind) {
  dense_matrix a = dense_zeros(3, 3), b = dense_zeros(2, 2);
  std::vector<double> scratch(1000, 1.0);
  if (*kind == 1) {
    dense_matrix product = a * b;  // throws: the shapes do not conform
    scratch[0] = product(0, 0);
  } else if (*kind == 2) {
    std::vector<double> huge(scratch.max_size() / 2);  // throws std::bad_alloc
    scratch[0] = huge[0];
  } else {
    fail_input("kind (argument 1) is %d; it must be 1 or 2", *kind);
  }
}

}  // namespace tarnwick
