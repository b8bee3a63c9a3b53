// The tie graph of a sociomatrix: slots by row and by column, mirrors and
// components.
#include "electric/tie_graph.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace tarnwick {

// Builds the tie graph from a dense matrix in three steps that must run in this order. The entries
// are first gathered by column and then dealt out into row-ordered slots, with a list that leads
// from each column back to its slots. Mirrors are found by comparing the two orders, and
// components by a breadth-first walk over both. The lookups at the end rely on the columns
// ascending within each row.
tie_graph::tie_graph(const dense_matrix& socio) : n_(static_cast<int>(socio.rows())) {
  collect(socio);
  pair_mirrors();
  find_components();
}

void tie_graph::collect(const dense_matrix& socio) {
  const std::size_t n = static_cast<std::size_t>(n_);
  const double* w = socio.getArray();
  // Column by column (contiguous), rows ascending within each column.
  std::vector<int> in_row;
  in_start_.assign(n + 1, 0);
  std::vector<int> row_count(n, 0);
  for (std::size_t j = 0; j < n; ++j) {
    in_start_[j] = static_cast<int>(in_row.size());
    for (std::size_t i = 0; i < n; ++i)
      if (i != j && !(w[i + n * j] == 0)) {
        // Slots and offsets are ints, so the count is checked before it can pass INT_MAX.
        if (in_row.size() >= static_cast<std::size_t>(INT_MAX))
          throw std::length_error("too many ties for the tie graph");
        in_row.push_back(static_cast<int>(i));
        ++row_count[i];
      }
  }
  in_start_[n] = static_cast<int>(in_row.size());
  const std::size_t ties = in_row.size();
  row_start_.assign(n + 1, 0);
  for (std::size_t i = 0; i < n; ++i) row_start_[i + 1] = row_start_[i] + row_count[i];
  // The next free slot of each row. For ties (0,2), (2,0) and (2,1), the rows start at 0, 1, 1;
  // the column walk meets (2,0), (2,1), (0,2) and gives them slots 1, 2, 0, which is also what
  // in_slot_ then holds.
  std::vector<int> next(row_start_.begin(), row_start_.end() - 1);
  column_.resize(ties);
  row_.resize(ties);
  conductance_.resize(ties);
  in_slot_.resize(ties);
  // Columns ascending, so every row's slots come out with columns ascending.
  for (std::size_t j = 0; j < n; ++j)
    for (int c = in_start_[j]; c < in_start_[j + 1]; ++c) {
      const std::size_t i = static_cast<std::size_t>(in_row[c]);
      const int slot = next[i]++;
      column_[slot] = static_cast<int>(j);
      row_[slot] = static_cast<int>(i);
      conductance_[slot] = std::fabs(w[i + n * j]);
      in_slot_[c] = slot;
    }
}

void tie_graph::pair_mirrors() {
  // Row i's slots and column i's slots list the same partners, in the same
  // ascending order, exactly when the pattern is symmetric.
  mirrored_ = true;
  for (int i = 0; i < n_ && mirrored_; ++i) {
    const int count = row_start_[i + 1] - row_start_[i];
    if (count != in_start_[i + 1] - in_start_[i]) {
      mirrored_ = false;
      break;
    }
    for (int k = 0; k < count; ++k)
      if (column_[row_start_[i] + k] != row_[in_slot_[in_start_[i] + k]]) {
        mirrored_ = false;
        // Leaves the inner loop only; the outer loop stops on its own test of mirrored_.
        break;
      }
  }
  reverse_.assign(column_.size(), -1);
  mirrored_ties_.clear();
  if (!mirrored_) {
    // A search per slot, giving -1 where the opposite tie is absent; mirrored_ties_ stays empty in
    // this case.
    for (int slot = 0; slot < ties(); ++slot) reverse_[slot] = slot_of(column_[slot], row_[slot]);
    return;
  }
  for (int i = 0; i < n_; ++i)
    for (int k = 0; k < row_start_[i + 1] - row_start_[i]; ++k) {
      // With a symmetric pattern, the k-th tie out of i and the k-th tie into i share the same
      // partner, so the mirror is found without a search.
      const int up = row_start_[i] + k, down = in_slot_[in_start_[i] + k];
      reverse_[up] = down;
      if (column_[up] > i)
        mirrored_ties_.push_back({i, column_[up], static_cast<std::uint32_t>(up),
                                  static_cast<std::uint32_t>(down), conductance_[up],
                                  conductance_[down]});
    }
}

void tie_graph::find_components() {
  const std::size_t n = static_cast<std::size_t>(n_);
  component_.assign(n, -1);
  local_index_.assign(n, -1);
  // components() is derived from this array's size, so it must be back to the single 0 before ids
  // are handed out.
  members_start_.assign(1, 0);
  members_.clear();
  members_.reserve(n);
  std::vector<int> queue;
  for (int start = 0; start < n_; ++start) {
    if (component_[start] >= 0) continue;
    const int id = components();
    queue.assign(1, start);
    component_[start] = id;
    const auto visit = [&](int j) {
      // Marked on entry to the queue, so a node reached by several ties is queued once.
      if (component_[j] < 0) {
        component_[j] = id;
        queue.push_back(j);
      }
    };
    // Indexed, not iterated, because visit appends to the queue and may move its storage.
    for (std::size_t q = 0; q < queue.size(); ++q) {
      const int i = queue[q];
      for (int s = row_start_[i]; s < row_start_[i + 1]; ++s) visit(column_[s]);
      for (int c = in_start_[i]; c < in_start_[i + 1]; ++c) visit(row_[in_slot_[c]]);
    }
    // The walk finds nodes in order of distance; sorting makes the members ascend, and
    // local_index_ is the rank in that order.
    std::sort(queue.begin(), queue.end());
    for (std::size_t k = 0; k < queue.size(); ++k) local_index_[queue[k]] = static_cast<int>(k);
    members_.insert(members_.end(), queue.begin(), queue.end());
    members_start_.push_back(static_cast<int>(members_.size()));
  }
}

// Binary search within row i; a missing tie, an empty row or i == j gives -1.
int tie_graph::slot_of(int i, int j) const {
  const auto first = column_.begin() + row_start_[i], last = column_.begin() + row_start_[i + 1];
  const auto at = std::lower_bound(first, last, j);
  return at != last && *at == j ? static_cast<int>(at - column_.begin()) : -1;
}

// Reads m at this graph's positions without checking its shape, so m must be n x n.
std::vector<double> tie_graph::at_slots(const dense_matrix& m) const {
  const double* a = m.getArray();
  std::vector<double> values(column_.size());
  for (int slot = 0; slot < ties(); ++slot) values[slot] = a[entry(slot)];
  return values;
}

}  // namespace tarnwick
