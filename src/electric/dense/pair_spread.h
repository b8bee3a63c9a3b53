// The sum of |x_s - x_t| over all unordered pairs of a row of values, from
// the row sorted: the sum over its gaps of the gap times the pairs it
// separates, sum_k (x_(k) - x_(k-1)) k (n - k), whose terms are never
// negative. The row is sorted by a radix sort on the doubles' bits (one
// pass per 8-bit digit in which the values differ), which gives the
// sorted values a comparison sort gives, so the same sum.
#ifndef TARNWICK_PAIR_SPREAD_H
#define TARNWICK_PAIR_SPREAD_H

#include <cstdint>
#include <vector>

namespace tarnwick {

struct spread_scratch {
  std::vector<std::uint64_t> keys, swap;
};

// Sorts `row` ascending: -inf first, then -0 before +0, +inf; a NaN goes to
// the end its sign bit says.
void radix_sort(std::vector<double>& row, spread_scratch& scratch);

// Sorts `row` and returns the sum of |x_s - x_t| over its pairs.
double pair_spread(std::vector<double>& row, spread_scratch& scratch);

}  // namespace tarnwick

#endif
