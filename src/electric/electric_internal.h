// Workers of the electrical family that take their inputs by reference, so
// that callers looping over pairs copy nothing per pair.
#ifndef TARNWICK_ELECTRIC_INTERNAL_H
#define TARNWICK_ELECTRIC_INTERNAL_H

#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "electric/tie_graph.h"
#include "tarnwick/electric.h"

namespace tarnwick {

// max(d, 0) as d > 0 ? d : +0: +0 for d <= 0 and for NaN, so that a tie's
// downhill current positive_part(v_i - v_j) * w is +0 where no current runs.
// Without a branch where SSE2 is there (MAXSD returns its second operand
// unless the first is greater): the loops over ties call it once a tie, and
// their directions are random, so a branch would be mispredicted half of
// the time.
inline double positive_part(double d) {
#if defined(__SSE2__)
  return _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(d), _mm_setzero_pd()));
#else
  return d > 0 ? d : 0.0;
#endif
}

// Node order by descending value, equal values in ascending index order.
std::vector<int> descending_order(const double* values, int count);
std::vector<int> ascending_order(const double* values, int count);

// process_for_enemies with the source and the sink known: the source is
// split first and the sink measured last, whatever the rounding of the
// voltages around them (pair_split_order). With either unknown (-1), nodes
// of equal voltage at the top and the bottom are ordered by the currents:
// the one with outgoing current first, the one with incoming current last.
void split_signed_currents(const dense_matrix& signs, const dense_matrix& volts,
                           dense_matrix& friends, dense_matrix& enemies, int source, int sink,
                           double& total, double& fidelity);

// split_signed_currents over a given processing order of all n nodes (n =
// order.size()): order[0] enters with friend share 1, order[n-1] is where
// total and fidelity are measured.
void split_signed_currents_in_order(const dense_matrix& signs, dense_matrix& friends,
                                    dense_matrix& enemies, const std::vector<int>& order,
                                    double& total, double& fidelity);

// Scratch of split_over_ties, reused from pair to pair.
struct tie_split_scratch {
  std::vector<std::pair<double, int>> keyed;
  std::vector<int> order;
};

// split_signed_currents_in_order over the ties of one component of `ties`,
// for a pair inside it: `friends` and `enemies` hold one value per slot (on
// entry the whole current and 0 at the slots of the component's rows),
// `sign` the tie sign per slot, `volts` the n voltages. The nodes are taken
// by descending voltage with the source first and the sink last
// (pair_split_order). Gives the same values as the dense split whenever the
// voltages and the signs are finite and no current runs outside the ties:
// every entry without a tie then stays exactly 0.
void split_over_ties(const tie_graph& ties, int component, const double* volts,
                     const double* sign, int source, int sink, double* friends, double* enemies,
                     tie_split_scratch& scratch, double& total, double& fidelity);

// process_for_enemies with its currents made here: each tie carries
// (v_i - v_j) * |socio(i, j)| from i to j where v_j < v_i, then the split.
void split_downhill_currents(const dense_matrix& socio, const dense_matrix& signs,
                             const dense_matrix& volts, dense_matrix& friends,
                             dense_matrix& enemies, double& total, double& fidelity);

// Throws std::invalid_argument, naming `function`, unless signs is n x n,
// volts n x 1 and friends and enemies n x n.
void check_split_shapes(const char* function, const dense_matrix& signs,
                        const dense_matrix& volts, const dense_matrix& friends,
                        const dense_matrix& enemies);

// Descending voltage with the source moved first and the sink moved last,
// whatever their voltages: voltages read from an inverse can put a node
// that only hangs off the sink a rounding error below it, which must not
// take the sink's place where the fidelity is measured.
std::vector<int> pair_split_order(const double* volts, int n, int source, int sink);

// Moves the source to the front of a processing order and the sink to its
// end, keeping the others' relative order. Both must be in `order`.
void move_terminals_to_ends(std::vector<int>& order, int source, int sink);

// process_without_enemies over the caller's matrix.
void sum_without_enemies(const dense_matrix& friends, int sink, double& total, double& fidelity);

// Throws std::invalid_argument, naming `function` and the argument, unless
// the shapes and indices suit a solve of n = socio.rows() nodes (socio
// square, n >= 3, distinct terminals in range, every other matrix of its
// size).
void check_pair_solve_shapes(const char* function, const dense_matrix& socio,
                             const dense_matrix& signs, int source, int sink,
                             const dense_matrix& volts, const dense_matrix& totals,
                             const dense_matrix& reduced, const dense_matrix& friends,
                             const dense_matrix& enemies);

void solve_symmetric_pair(const dense_matrix& socio, const dense_matrix& signs, int source,
                          int sink, double& resistance, double& fidelity, dense_matrix& volts,
                          dense_matrix& totals, dense_matrix& reduced, dense_matrix& friends,
                          dense_matrix& enemies);

}  // namespace tarnwick

#endif
