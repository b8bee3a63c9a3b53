/*
 * Answers three yes-or-which questions about a tie list for the host. Each call first has
 * read_edge_list check the sizes and ends, then passes the host's vectors uncopied to the matching
 * test and stores its answer as one integer.
 */
#include "host/calls_reading.h"

#include <cstddef>

#include "host/checks.h"
#include "paths/tie_lists.h"

namespace tarnwick {

void call_ties_symmetric(const int* ends, const double* weights, const int* n_arg,
                         const int* tie_count, int* symmetric) {
  const edge_list_sizes z = read_edge_list(ends, n_arg, 3, tie_count, 4);
  *symmetric = paths::ties_symmetric(ends, weights, z.n, static_cast<std::size_t>(z.E));
}

void call_ties_all_reversed(const int* ends, const double* weights, const int* n_arg,
                            const int* tie_count, int* reversed) {
  const edge_list_sizes z = read_edge_list(ends, n_arg, 3, tie_count, 4);
  *reversed = paths::ties_all_reversed(ends, weights, z.n, static_cast<std::size_t>(z.E));
}

void call_first_parallel_tie(const int* ends, const double* weights, const int* n_arg,
                             const int* tie_count, const int* ordered, int* first) {
  const edge_list_sizes z = read_edge_list(ends, n_arg, 3, tie_count, 4);
  // Checked because the comparison with 1 below would silently treat any other value as unordered.
  if (*ordered != 0 && *ordered != 1)
    fail_input("ordered (argument 5) is %d; it must be 0 or 1", *ordered);
  const std::size_t m = static_cast<std::size_t>(z.E);
  // The search gives a 0-based index, or m when it finds nothing. With m = 5, an index of 2
  // becomes tie 3 and an index of 5 becomes 0.
  const std::size_t k = paths::first_parallel_tie(ends, weights, z.n, m, *ordered == 1);
  *first = k == m ? 0 : static_cast<int>(k) + 1;
}

}  // namespace tarnwick
