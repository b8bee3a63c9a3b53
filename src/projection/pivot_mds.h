// A start layout for stress majorization: pivot MDS, classical scaling of
// the distances from a few well spread pivots to every node.
#ifndef TARNWICK_PROJECTION_PIVOT_MDS_H
#define TARNWICK_PROJECTION_PIVOT_MDS_H

#include <vector>

namespace tarnwick {
namespace layout {

// Coordinates of the c nodes of the inverse distance table `inv` (as
// inverse_distances gives it) in d dimensions, coordinate-major (coordinate
// l of node j at l*c + j). Up to 50 pivots, chosen farthest first from node
// 0; the axes are the leading eigenvectors of the doubly centred squared
// distances to the pivots. Dimensions beyond the table's rank are 0.
std::vector<double> pivot_mds(const std::vector<float>& inv, int c, int d);

// The same from the graph distances of k pivots to every node: row p (c
// entries) at rows[p*c]; rows past the k-th are not read.
std::vector<double> pivot_mds_from_rows(const std::vector<double>& rows, int k, int c, int d);

}  // namespace layout
}  // namespace tarnwick

#endif
