#include "host/calls_diagnostics.h"

#include <vector>

#include "core/threads.h"
#include "electric/dense/dense.h"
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
  } else if (*kind == 3 || *kind == 4) {
    // Four workers over eight chunks; the sixth chunk fails: an allocation
    // (kind 3) or a product of the matrix library (kind 4).
    const bool allocation = *kind == 3;
    parallel_chunks(
        chunk_plan{8, 1}, 4, [] { return std::vector<double>(); },
        [allocation](std::size_t begin, std::size_t, std::vector<double>& partial) {
          if (begin == 5 && allocation) partial.assign(partial.max_size() / 2, 1.0);
          if (begin == 5 && !allocation) {
            dense_matrix product = dense_zeros(3, 3) * dense_zeros(2, 2);
            partial.assign(1, product(0, 0));
          }
          partial.assign(10, 1.0);
        },
        [](std::size_t, const std::vector<double>&) {});
  } else {
    fail_input("kind (argument 1) is %d; it must be 1, 2, 3 or 4", *kind);
  }
}

}  // namespace tarnwick
