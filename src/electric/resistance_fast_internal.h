// The fast symmetric resistance path: its worker over the caller's matrices
// (the host layer calls it without copies, which the matrix library cannot
// make of a matrix without elements: a call with no pairs), and the grounded
// inverses it reads the voltages from.
#ifndef TARNWICK_RESISTANCE_FAST_INTERNAL_H
#define TARNWICK_RESISTANCE_FAST_INTERNAL_H

#include <vector>

#include "electric/current_sums.h"
#include "electric/tie_graph.h"
#include "tarnwick/resistance_fast.h"

namespace tarnwick {

// The six sums by current_sum::index.
void fast_symmetric_resistances(const dense_matrix& socio, const dense_matrix& signs,
                                const dense_int_matrix& sources, const dense_int_matrix& sinks,
                                dense_matrix& resistances, dense_matrix& fidelities,
                                const current_sum_matrices& sums, dense_matrix& inverse0,
                                dense_matrix& inverse1, dense_matrix& inverse2);

// Inverses of the Laplacian of `socio` (off the diagonal -A(i, j), on it the
// sum of the whole row i, A(i, i) included), one per component and grounded
// node: component c grounded at its k-th lowest node, k < min(3, size).
// Writes the three returned inverses (node 0, 1, 2 grounded; see
// get_resistances_fast_symmetric), which on a connected network are the
// component's own.
class grounded_inverses {
 public:
  // Three LU inversions per component of three nodes or more. `outputs`
  // must outlive the object.
  grounded_inverses(const dense_matrix& socio, const tie_graph& ties,
                    dense_matrix* const outputs[3]);

  // Component c grounded at its k-th lowest member: (size - 1) x (size - 1),
  // column-major, rows and columns the members in ascending order without
  // the grounded one.
  const double* of(int component, int grounded) const { return at_[component][grounded]; }

 private:
  void assemble_output(const tie_graph& ties, int g, dense_matrix& out) const;

  std::vector<std::vector<dense_matrix>> owned_;  // several components only
  std::vector<std::vector<const double*>> at_;
};

// Index of position `a` once position `grounded` is removed.
inline std::size_t reduced_index(int a, int grounded) {
  return static_cast<std::size_t>(a < grounded ? a : a - 1);
}

}  // namespace tarnwick

#endif
