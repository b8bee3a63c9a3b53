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

// The ends of an edge list given as numbers, one column of tails and one of
// heads, read in one pass each: `status` 0 when every number is a whole
// number an int holds, else 1 (NA or NaN), 2 (beyond an int, infinite
// included) or 3 (not whole), at `row` (0-based) of `side` (0 tails,
// 1 heads): the tails column first, and within a column a number that is no
// int before one that is not whole, as R's as.integer() would meet them.
// With status 0: the least and largest number (1 and 0 without ties) and the
// count of distinct numbers 1..top among them (`touched`, when low >= 1).
struct numbered_ends_scan {
  int status = 0;
  std::size_t row = 0;
  int side = 0;
  int low = 1;
  int top = 0;
  std::size_t touched = 0;
};

// Numbers as doubles: `from_out`, `to_out` receive them as ints.
numbered_ends_scan scan_numbered_ends(const double* from, const double* to, std::size_t m,
                                      int* from_out, int* to_out);
// Numbers already ints (NA as INT_MIN).
numbered_ends_scan scan_numbered_ends(const int* from, const int* to, std::size_t m);

}  // namespace paths
}  // namespace tarnwick

#endif
