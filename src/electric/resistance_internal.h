// Internal pieces of the directed solve and of the resistances over pair
// lists: inputs by reference, so that loops over pairs copy nothing.
#ifndef TARNWICK_RESISTANCE_INTERNAL_H
#define TARNWICK_RESISTANCE_INTERNAL_H

#include <utility>
#include <vector>

#include "tarnwick/resistance.h"

namespace tarnwick {

// The unordered pairs l < m whose entries (l, m) and (m, l) compare unequal
// (NaN on either side counts as unequal; the diagonal is not looked at), in
// order of l, then m: max(K, 1) rows x 2, a single zero row when K = 0.
dense_int_matrix asymmetric_pair_list(const dense_matrix& socio, int& count);

// 1e-9 times the smallest positive entry of `socio` (NaN ignored); 0 when
// no entry is positive.
double floor_conductance(const dense_matrix& socio);

// `socio` with every exact zero of a listed pair raised to the floor
// conductance. Rows with l == m are not pairs and are skipped.
dense_matrix floored_conductances(const dense_matrix& socio, const dense_int_matrix& pairs);

// Throws std::invalid_argument unless every row of `pairs` holds two node
// indices within 0 .. n - 1.
void check_pair_list(const dense_int_matrix& pairs, int n);

// The passes of the directed solve over conductances already floored.
// Returns true when the last pass changed no direction; false when the
// pass limit was exceeded (every voltage is then -1).
bool solve_directed_passes(const dense_matrix& floored, const dense_matrix& signs, int source,
                           int sink, const dense_int_matrix& pairs, double& resistance,
                           double& fidelity, dense_matrix& volts, dense_matrix& totals,
                           dense_matrix& reduced, dense_matrix& friends, dense_matrix& enemies);

// The reciprocal condition number (1-norm estimate) of the symmetric
// positive definite n x n matrix whose lower Cholesky factor is `factor`,
// given the 1-norm of the matrix itself.
double cholesky_rcond(const double* factor, int n, double norm);

// The 1-norm (largest column sum of absolute values) of an n x n matrix.
double one_norm(const double* m, int n);

// Below this the factorised solves may lose more than about 1e-10 against
// the literal ones, which work on better conditioned reduced systems: a
// weak cut (a tie of tiny conductance between two parts, such as the floor
// of a one-way tie) leaves the Laplacian nearly singular.
constexpr double min_rcond = 1e-6;

// One pass's working matrices: W and S (copies of `floored` and `signs`)
// with every listed pair made symmetric by its flag (1: the (l, m) entries,
// 0: the (m, l) entries).
void apply_direction_flags(const dense_matrix& floored, const dense_matrix& signs,
                           const dense_int_matrix& pairs, const std::vector<char>& flag,
                           dense_matrix& W, dense_matrix& S);

// Turns the flags the voltages `v` contradict; true when any changed.
bool update_direction_flags(const double* v, const dense_matrix& floored,
                            const dense_int_matrix& pairs, std::vector<char>& flag);

// Pair solves of a symmetric network of non-negative finite conductances
// with a zero diagonal, from one factorisation of its Laplacian. Set up in
// O(n^3) time and n^2 doubles; each pair then costs O(n + ties) (with
// hostile ties O(n log n + ties)). Results equal those of
// solve_symmetric_pair up to rounding.
struct laplacian_pairs {
  // False (and the object unusable) unless `socio` meets the conditions
  // above and its Laplacian factorises.
  bool prepare(const dense_matrix& socio, const dense_matrix& signs);

  // Solves the pair and adds its currents into the six sums kept per tie
  // (see flush). Returns false, adding nothing, when the voltages are not
  // all finite: the caller then solves the pair the literal way.
  bool add_pair(int source, int sink, double& resistance, double& fidelity);

  // The directed form: `floored` holds the conductances with the floor
  // applied, `pairs` (K x 2) the asymmetric pairs. The network with every
  // direction flag at 1 is factorised once; a pass with some flags at 0
  // differs from it by one rank-one term per such pair, solved by a
  // Sherman-Morrison-Woodbury correction in O(n k + k^3) for k flags at 0.
  // False unless every conductance is finite and non-negative, the diagonal
  // zero and the signs finite.
  bool prepare_directed(const dense_matrix& floored, const dense_matrix& signs,
                        const dense_int_matrix& pairs);

  // Voltages (into volts_) of the pass with the given flags. False, with
  // nothing else changed, when the correction is too large or too badly
  // conditioned to reproduce the literal solve: the caller then solves the
  // pass the literal way. A pair across components is not handled here.
  // Each pair starts from the factorisation with every flag at 1; a pass
  // whose flags differ from it in many pairs factorises its own network
  // once (O(n^3 / 3)) and serves as the base of the pair's later passes,
  // whose corrections then cost O(n^2 k).
  void start_pair() { base_is_all_ones_ = true; }
  bool pass_voltages(int source, int sink, const std::vector<char>& flags);

  // The results of the pass with the given flags, from volts_: resistance,
  // fidelity and the currents added into the per-tie sums.
  void finish_pass(int source, int sink, const std::vector<char>& flags, double& resistance,
                   double& fidelity);

  bool same_component(int a, int b) const { return component_[a] == component_[b]; }
  // The voltages after pass_voltages (0 outside the pair's component).
  const double* voltages() const { return volts_.data(); }

  // Loads the six n x n sums (in the order of get_resistances) into the
  // per-tie accumulators; flush writes them back. Between the two, every
  // tie's sum sees the same additions, in the same order, as a dense sum.
  void load(dense_matrix* const sums[6]);
  void flush(dense_matrix* const sums[6]) const;

  // Results from volts_ over conductances w and signs sg given per slot.
  bool finish_pair(int source, int sink, const double* w, const double* sg, bool hostile,
                   double& resistance, double& fidelity);

  int n_ = 0;
  bool hostile_ = false;
  std::vector<int> component_;       // component of each node
  std::vector<int> members_start_;   // nodes of component c: members_[start[c] .. start[c+1])
  std::vector<int> members_;
  std::vector<double> inverse_;      // n x n, inverse of L + sum_C alpha_C 1_C 1_C' / |C|
  std::vector<int> row_start_;       // ties of node i: slots row_start_[i] .. row_start_[i+1]
  std::vector<int> column_;          // the other end of each slot, ascending within a row
  std::vector<int> row_of_;          // the row of each slot
  std::vector<double> conductance_;  // w(i, j) of each slot
  std::vector<int> reverse_;         // slot of (j, i) for the slot of (i, j)
  std::vector<double> sign_;         // tie sign s(i, j) of each slot
  std::vector<double> sums_[6];      // per-slot accumulators
  // Scratch reused by every pair.
  std::vector<double> volts_, drops_, friends_, enemies_;
  std::vector<int> order_;
  std::vector<std::pair<double, int>> keyed_;
  // Directed form: per asymmetric pair its ends, its slots (l, m) and (m, l)
  // (-1 when absent), its conductances and signs of both directions.
  std::vector<int> pair_l_, pair_m_, slot_lm_, slot_ml_;
  std::vector<double> w_lm_, w_ml_, s_lm_, s_ml_;
  long hostile_entries_ = 0;  // sign entries below 1 with every flag at 1
  std::vector<double> pass_w_, pass_s_, z_, small_;
  std::vector<int> changed_, pivots_;
  std::vector<double> block_;  // alpha_C / |C| of each component
  bool base_is_all_ones_ = true;
  std::vector<char> base_flags_;
  std::vector<double> base_factor_, base_solution_;
  bool factorise_base(int source, int sink, const std::vector<char>& flags);
};

// get_resistances over references. With `shortcuts` false every pair takes
// the literal solve (symmetric, or directed when any pair is asymmetric).
void resistances_over_pairs(const dense_matrix& socio, const dense_matrix& signs,
                            const int* sources, const int* sinks, int pair_count,
                            dense_matrix& resistances, dense_matrix& fidelities,
                            dense_matrix& weighted_friends, dense_matrix& weighted_enemies,
                            dense_matrix& friend_sum, dense_matrix& enemy_sum,
                            dense_matrix& root_friends, dense_matrix& root_enemies,
                            bool shortcuts = true);

}  // namespace tarnwick

#endif
