// The fast symmetric resistance path: its worker over the caller's matrices
// (the host layer calls it without copies, which the matrix library cannot
// make of a matrix without elements: a call with no pairs), and the grounded
// inverses it reads the voltages from.
#ifndef TARNWICK_RESISTANCE_FAST_INTERNAL_H
#define TARNWICK_RESISTANCE_FAST_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "electric/split/current_sums.h"
#include "electric/tie_graph.h"
#include "tarnwick/resistance_fast.h"

namespace tarnwick {

// How the friendly pairs of a call run: over tables of tie flows when
// they qualify and are many enough to repay the tables (automatic), always
// one by one (per_pair), or over tables whenever they qualify, however few
// (tables). Hostile ties and non-finite voltages always run one by one.
enum class pair_loop { automatic, per_pair, tables };

// The six sums by current_sum::index. Returns the loop that ran (per_pair
// or tables).
pair_loop fast_symmetric_resistances(const dense_matrix& socio, const dense_matrix& signs,
                                     const dense_int_matrix& sources,
                                     const dense_int_matrix& sinks, dense_matrix& resistances,
                                     dense_matrix& fidelities, const current_sum_matrices& sums,
                                     dense_matrix& inverse0, dense_matrix& inverse1,
                                     dense_matrix& inverse2,
                                     pair_loop loop = pair_loop::automatic);

// Any sign below 1 makes a tie hostile and splits every pair of the call.
inline bool any_hostile_sign(const dense_matrix& signs) {
  const double* sg = signs.getArray();
  for (std::size_t k = 0; k < signs.size(); ++k)
    if (sg[k] < 1.0) return true;
  return false;
}

// Grounded node, as a position among a component's nodes, for a pair at
// positions (s, t): never s or t when the component has three nodes or more.
inline int grounded_position(int s, int t, int size) {
  int g;
  if (s != 0 && t != 0)
    g = 0;
  else if ((s == 0 && t == 1) || (s == 1 && t == 0))
    g = 2;
  else
    g = 1;
  // A two-node component has no third node: ground the sink instead.
  return g < size ? g : t;
}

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

  // n x n, column-major: every component grounded at its k-th lowest
  // member (zero in that member's row and column; a component of k members
  // or fewer all zero), zero between components.
  std::vector<double> embedded(const tie_graph& ties, int k) const;

 private:
  void assemble_output(const tie_graph& ties, int g, dense_matrix& out) const;

  std::vector<std::vector<dense_matrix>> owned_;  // several components only
  std::vector<std::vector<const double*>> at_;
};

// Index of position `a` once position `grounded` is removed.
inline std::size_t reduced_index(int a, int grounded) {
  return static_cast<std::size_t>(a < grounded ? a : a - 1);
}

// The friendly pairs of a call (`ties` mirrored; no hostile tie, or only in
// components none of these pairs lies in) over tables of tie flows, one
// per grounded inverse a pair takes: each pair's resistance from its
// voltages as the per-pair loop finds it, fidelity 1, its currents into the
// three friendly sums in pair order. Only the pairs with take[p] != 0 (all
// when `take` is null); with `progress`, the per-pair loop's progress
// lines. False, with nothing written, when no pair is taken, a taken pair's
// voltages are not finite or its resistance is not finite and positive, a
// conductance is not finite, the tables would exceed their memory limit,
// or (unless `however_few`) the pairs are fewer than the nodes, too few to
// repay the tables.
bool friendly_pairs_over_tables(const tie_graph& ties, const grounded_inverses& inverses,
                                const int* sources, const int* sinks, std::size_t count,
                                double* resistances, double* fidelities,
                                const current_sum_matrices& sums, bool however_few,
                                const std::uint8_t* take, bool progress);

// In a call with hostile ties: the pairs within components whose ties all
// have sign 1. The split leaves their currents as they are and gives them
// fidelity 1 (exactly), so they may run over the tables as friendly pairs.
std::vector<std::uint8_t> pairs_of_unsplit_components(const tie_graph& ties,
                                                      const dense_matrix& signs,
                                                      const int* sources, const int* sinks,
                                                      std::size_t count);

}  // namespace tarnwick

#endif
