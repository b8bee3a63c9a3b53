// The tie graph of a tie list: the same slots, mirrors and components as the
// sociomatrix with those entries would give.
#include <algorithm>
#include <climits>
#include <numeric>
#include <stdexcept>

#include "electric/tie_graph.h"

namespace tarnwick {

tie_graph::tie_graph(int n, const std::vector<int>& from, const std::vector<int>& to,
                     const std::vector<double>& conductance)
    : n_(n) {
  collect_list(from, to, conductance);
  pair_mirrors();
  find_components();
}

void tie_graph::collect_list(const std::vector<int>& from, const std::vector<int>& to,
                             const std::vector<double>& conductance) {
  const std::size_t n = static_cast<std::size_t>(n_), ties = from.size();
  if (ties >= static_cast<std::size_t>(INT_MAX))
    throw std::length_error("too many ties for the tie graph");
  // Slots by row, columns ascending within a row.
  std::vector<int> by_row(ties);
  std::iota(by_row.begin(), by_row.end(), 0);
  std::sort(by_row.begin(), by_row.end(), [&](int a, int b) {
    return from[a] != from[b] ? from[a] < from[b] : to[a] < to[b];
  });
  row_start_.assign(n + 1, 0);
  in_start_.assign(n + 1, 0);
  column_.resize(ties);
  row_.resize(ties);
  conductance_.resize(ties);
  for (std::size_t slot = 0; slot < ties; ++slot) {
    const int k = by_row[slot];
    row_[slot] = from[k];
    column_[slot] = to[k];
    conductance_[slot] = conductance[k];
    ++row_start_[from[k] + 1];
    ++in_start_[to[k] + 1];
  }
  for (std::size_t i = 0; i < n; ++i) {
    row_start_[i + 1] += row_start_[i];
    in_start_[i + 1] += in_start_[i];
  }
  // Walking the slots in row order fills every column's list with rows
  // ascending.
  in_slot_.resize(ties);
  std::vector<int> next(in_start_.begin(), in_start_.end() - 1);
  for (std::size_t slot = 0; slot < ties; ++slot)
    in_slot_[next[column_[slot]]++] = static_cast<int>(slot);
}

}  // namespace tarnwick
