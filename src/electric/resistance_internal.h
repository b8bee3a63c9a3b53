// Internal pieces of the directed solve and of the resistances over pair
// lists: inputs by reference, so that loops over pairs copy nothing.
#ifndef TARNWICK_RESISTANCE_INTERNAL_H
#define TARNWICK_RESISTANCE_INTERNAL_H

#include <vector>

#include "electric/split/current_sums.h"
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

// The pair solve of solve_votes_notsymmetric_raw for any network: through
// the directed passes when any pair is asymmetric (its pair list and floor
// found here), otherwise one symmetric solve.
void solve_pair_by_symmetry(const dense_matrix& socio, const dense_matrix& signs, int source,
                            int sink, double& resistance, double& fidelity, dense_matrix& volts,
                            dense_matrix& totals, dense_matrix& reduced, dense_matrix& friends,
                            dense_matrix& enemies);

// get_resistances over references, the six sums by current_sum::index; the
// pairs' currents are added to what the sums hold. With `shortcuts` false
// every pair takes the literal solve (symmetric, or directed when any pair
// is asymmetric). `settled`, when given, receives per pair 1; 0 for a
// directed solve whose current directions did not settle within its pass
// limit (its results are then the last pass's); 2 for a solve whose
// voltages are not all finite (a factor singular to rounding), whose
// currents are then left out of the sums. With `settle`, a directed
// network's pairs take the settling search (electric/directed/), and a pair
// whose sink cannot be reached from its source along the ties' directions
// is not solved: resistance +Inf, fidelity NaN, no currents, `settled` 3.
// `passes`, when given, receives per pair the literal passes and the
// line-search steps (2 i, 2 i + 1).
void resistances_over_pairs(const dense_matrix& socio, const dense_matrix& signs,
                            const int* sources, const int* sinks, int pair_count,
                            dense_matrix& resistances, dense_matrix& fidelities,
                            const current_sum_matrices& sums, bool shortcuts = true,
                            int* settled = nullptr, bool settle = false, int* passes = nullptr);

}  // namespace tarnwick

#endif
