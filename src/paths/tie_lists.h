// Questions the reading of a network asks of its tie list: is it symmetric,
// was it listed both ways, does a pair of nodes repeat. Ends are 0-based,
// tails then heads (the host layout: ends[k] and ends[m + k] are tie k's),
// within 0 .. n-1 (the caller checks). Each test groups the ties by their
// lower end in O(m + n) and sorts each group: O(m log d) for groups of d
// ties, and 16 bytes per tie. Weights compare as numbers (-0 equals 0); a
// NaN equals only a NaN of the same bits, so no input can break the sort.
#ifndef TARNWICK_PATHS_TIE_LISTS_H
#define TARNWICK_PATHS_TIE_LISTS_H

#include <cstddef>

namespace tarnwick {
namespace paths {

// True when the ties that are not loops can be paired, tie for tie, with a
// tie the other way of equal weight (the list as a multiset equals its
// reverse), as the ties of a symmetric sociomatrix are. True without ties.
bool ties_symmetric(const int* ends, const double* weights, int n, std::size_t m);

// True when every tie that is not a loop has a tie the other way of equal
// weight, one reverse serving any number of ties: a list of undirected ties
// that was written out both ways. False when every tie is a loop.
bool ties_all_reversed(const int* ends, const double* weights, int n, std::size_t m);

// Among the ties of positive weight that are not loops, the first in
// listing order whose pair of ends an earlier one has: the same tail and
// head when `ordered`, else the same two nodes either way round. Returns its
// index, or m when no pair repeats.
std::size_t first_parallel_tie(const int* ends, const double* weights, int n, std::size_t m,
                               bool ordered);

}  // namespace paths
}  // namespace tarnwick

#endif
