// Node orders by value. The rank of an element is the number of elements
// strictly smaller than it (a NaN is smaller than nothing and has rank 0);
// elements are listed by rank, equal ranks in ascending index order.
#include <algorithm>
#include <cmath>

#include "electric/electric_internal.h"

namespace tarnwick {
namespace {

std::vector<int> ranks_of(const double* values, int count) {
  std::vector<double> sorted;
  sorted.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    if (!std::isnan(values[i])) sorted.push_back(values[i]);
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> rank(static_cast<std::size_t>(count), 0);
  for (int i = 0; i < count; ++i)
    if (!std::isnan(values[i]))
      rank[i] = static_cast<int>(std::lower_bound(sorted.begin(), sorted.end(), values[i]) -
                                 sorted.begin());
  return rank;
}

std::vector<int> order_by_rank(const double* values, int count, bool descending) {
  const std::vector<int> rank = ranks_of(values, count);
  std::vector<int> order(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return descending ? rank[a] > rank[b] : rank[a] < rank[b];
  });
  return order;
}

dense_int_matrix as_column(const std::vector<int>& order) {
  dense_int_matrix column(static_cast<unsigned int>(order.size()), 1, true, 0);
  std::copy(order.begin(), order.end(), column.getArray());
  return column;
}

}  // namespace

std::vector<int> descending_order(const double* values, int count) {
  return order_by_rank(values, count, true);
}

std::vector<int> ascending_order(const double* values, int count) {
  return order_by_rank(values, count, false);
}

}  // namespace tarnwick

dense_int_matrix rev_true_order(dense_matrix values) {
  return tarnwick::as_column(
      tarnwick::descending_order(values.getArray(), static_cast<int>(values.size())));
}

dense_int_matrix true_order(dense_matrix values) {
  return tarnwick::as_column(
      tarnwick::ascending_order(values.getArray(), static_cast<int>(values.size())));
}
