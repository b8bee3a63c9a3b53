// The census of a signed graph's triangles by the number of hostile ties in
// them (0: +++, 1: ++-, 2: +--, 3: ---), for the network, per node and per
// tie, and the strength of the balanced ones (an even number of hostile
// ties). A triangle's strength is the geometric mean of its three ties'
// strengths. Time O(ties^1.5) by forward listing, on the thread setting;
// the counts are integers and the strength sums are added chunk by chunk in
// chunk order, so every result is the same on any number of threads.
#ifndef TARNWICK_SIGNED_TRIANGLE_CENSUS_H
#define TARNWICK_SIGNED_TRIANGLE_CENSUS_H

#include <array>
#include <cstddef>

#include "signed/signed_graph.h"

namespace tarnwick {
namespace balance {

struct census_totals {
  std::array<double, 4> count{};  // triangles by hostile ties
  double balanced_strength = 0, total_strength = 0;
};

// node_counts: 4n entries, count k of node a at a + n*k (written).
// tie_counts: null, or 4 * tie_stride entries, count k of tie t at
// t + tie_stride*k (tie_stride >= g.ties(); written).
census_totals count_signed_triangles(const signed_graph& g, double* node_counts,
                                     int* tie_counts, std::size_t tie_stride, int threads);

}  // namespace balance
}  // namespace tarnwick

#endif
