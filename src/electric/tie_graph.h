// The ties of a sociomatrix, built once per call: an off-diagonal entry that
// is not 0 (NaN counts as a tie; -0 does not) is a tie from its row to its
// column, of conductance |entry|. Slots number the ties row by row, columns
// ascending within a row, so that a loop over a row's slots meets the
// entries in the order of a dense loop over that row.
#ifndef TARNWICK_TIE_GRAPH_H
#define TARNWICK_TIE_GRAPH_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tarnwick/electric.h"

namespace tarnwick {

class tie_graph {
 public:
  // When every tie (i, j) has its mirror (j, i): one entry per pair of
  // slots, i < j, with both slots and both conductances side by side, so
  // that a walk over the network's currents visits each pair once.
  struct mirrored_tie {
    int i, j;
    std::uint32_t up, down;  // slots of (i, j) and (j, i)
    double c_up, c_down;     // their conductances
  };

  tie_graph() = default;
  // Throws std::length_error when the ties outnumber an int.
  explicit tie_graph(const dense_matrix& socio);
  // From a tie list: distinct (from, to) pairs without loops, in any order,
  // conductances as given (tie_graph_list.cpp).
  tie_graph(int n, const std::vector<int>& from, const std::vector<int>& to,
            const std::vector<double>& conductance);

  int nodes() const { return n_; }
  int ties() const { return static_cast<int>(column_.size()); }

  // Ties out of node i: slots row_begin(i) .. row_end(i) - 1.
  int row_begin(int i) const { return row_start_[i]; }
  int row_end(int i) const { return row_start_[i + 1]; }
  // Ties into node j: in_slots()[in_begin(j) .. in_end(j) - 1], rows
  // ascending, so that a column sum adds as a dense column loop does.
  int in_begin(int j) const { return in_start_[j]; }
  int in_end(int j) const { return in_start_[j + 1]; }
  const int* in_slots() const { return in_slot_.data(); }

  // Per slot: its column, its row, the slot of its mirror (-1 when the
  // mirror is no tie), its conductance.
  const int* columns() const { return column_.data(); }
  const int* rows() const { return row_.data(); }
  const int* reverses() const { return reverse_.data(); }
  const double* conductances() const { return conductance_.data(); }
  // Position of a slot's entry in the n x n column-major matrix.
  std::size_t entry(int slot) const {
    return static_cast<std::size_t>(row_[slot]) +
           static_cast<std::size_t>(n_) * static_cast<std::size_t>(column_[slot]);
  }
  // Slot of the tie (i, j); -1 when there is none.
  int slot_of(int i, int j) const;
  // The entries of an n x n matrix at the slots, in slot order.
  std::vector<double> at_slots(const dense_matrix& m) const;

  // Whether every tie has its mirror, and then the mirrored pairs by i, then j.
  bool mirrored() const { return mirrored_; }
  const std::vector<mirrored_tie>& mirrored_ties() const { return mirrored_ties_; }

  // Components (a tie in either direction joins its ends), numbered in the
  // order of their lowest nodes; the members of each ascending.
  int components() const { return static_cast<int>(members_start_.size()) - 1; }
  int component_of(int i) const { return component_[i]; }
  const int* members(int c) const { return members_.data() + members_start_[c]; }
  int member_count(int c) const { return members_start_[c + 1] - members_start_[c]; }
  // Position of node i among the members of its component.
  int local_index(int i) const { return local_index_[i]; }

 private:
  void collect(const dense_matrix& socio);
  void collect_list(const std::vector<int>& from, const std::vector<int>& to,
                    const std::vector<double>& conductance);
  void pair_mirrors();
  void find_components();

  int n_ = 0;
  std::vector<int> row_start_, column_, row_, reverse_;
  std::vector<double> conductance_;
  std::vector<int> in_start_, in_slot_;
  bool mirrored_ = false;
  std::vector<mirrored_tie> mirrored_ties_;
  std::vector<int> component_, local_index_, members_;
  std::vector<int> members_start_ = {0};
};

}  // namespace tarnwick

#endif
