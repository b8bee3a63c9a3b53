/*
 * Copies the host's undirected tie list into an undirected_ties value and hands it to one of two
 * dense resistance kernels. Both calls build the ties with ties_from_host, whose checks throw
 * before an output is touched, and both turn the kernel's report into the status and loose
 * outputs. The matrix kernel writes straight into the host's matrix, whereas the sums come back in
 * local vectors and are copied out once the status is known.
 */
#include "host/calls_resistance_matrix.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "host/checks.h"
#include "tarnwick/resistance_matrix.h"

namespace tarnwick {
namespace {

undirected_ties ties_from_host(const int* ends, const int* n_arg, const int* E_arg,
                               const double* strength) {
  const edge_list_sizes sizes = read_edge_list(ends, n_arg, 2, E_arg, 3);
  const std::size_t E = static_cast<std::size_t>(sizes.E);
  // Written as !(x >= 0) so that NaN is refused along with negative strengths; 0 and +Inf pass.
  // The message counts ties from 1.
  for (std::size_t k = 0; k < E; ++k)
    if (!(strength[k] >= 0))
      fail_input("strength (argument 4) is %g at tie %zu; it must be at least 0 (Inf allowed)",
                 strength[k], k + 1);
  undirected_ties t;
  t.nodes = sizes.n;
  // The host's vector holds the E first ends and then the E second ends, so tie k joins ends[k]
  // and ends[E + k].
  t.from.assign(ends, ends + E);
  t.to.assign(ends + E, ends + 2 * E);
  t.strength.assign(strength, strength + E);
  return t;
}

// Every outcome other than solved becomes 2; a new enumerator would be reported that way too.
int status_code(dense_resistance_status s) {
  return s == dense_resistance_status::solved ? 0 : 2;
}

void report_loose(const dense_resistance_report& r, double* loose) {
  loose[0] = r.loose_pairs;
  loose[1] = r.first_loose[0];
  loose[2] = r.first_loose[1];
}

}  // namespace

void call_dense_resistance_matrix(const int* ends, const int* n, const int* E,
                                  const double* strength, double* out, int* status,
                                  double* loose) {
  const undirected_ties t = ties_from_host(ends, n, E, strength);
  const dense_resistance_report r = dense_resistance_matrix(t, out);
  *status = status_code(r.status);
  report_loose(r, loose);
}

void call_dense_resistance_sums(const int* ends, const int* n, const int* E,
                                const double* strength, double* resistance_sum,
                                double* kirchhoff_index, int* partners, int* status,
                                double* loose) {
  const undirected_ties t = ties_from_host(ends, n, E, strength);
  std::vector<double> sums, index;
  std::vector<int> others;
  const dense_resistance_report r = dense_resistance_sums(t, sums, index, others);
  std::copy(others.begin(), others.end(), partners);
  *status = status_code(r.status);
  report_loose(r, loose);
  // Unsolved: resistance_sum and kirchhoff_index keep what the host passed in.
  if (r.status != dense_resistance_status::solved) return;
  std::copy(sums.begin(), sums.end(), resistance_sum);
  std::copy(index.begin(), index.end(), kirchhoff_index);
}

}  // namespace tarnwick
