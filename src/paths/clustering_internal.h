// Pieces of the clustering ratios shared between their files.
#ifndef TARNWICK_CLUSTERING_INTERNAL_H
#define TARNWICK_CLUSTERING_INTERNAL_H

namespace tarnwick {
namespace paths {

// A ratio whose denominator is exactly 0 is its numerator.
inline double clustering_ratio(double numerator, double denominator) {
  return numerator / (denominator == 0 ? 1.0 : denominator);
}

// The clustering ratios of the n-by-n tie matrix `x` from every one of the
// n^2 terms of each node, summed in the order k outer, j inner. O(n^3) time
// on `threads` threads (0: the setting), n*n doubles of scratch and 4n per
// partial buffer.
void dense_clustering_ratios(const double* x, int n, double* in_clustering,
                             double* cycle_clustering, int threads);

}  // namespace paths
}  // namespace tarnwick

#endif
