// Directed voltage solves and effective resistances over lists of node
// pairs, over the matrix library's dense matrices (column-major, 0-based
// node indices). Inputs are taken by value, outputs by reference.
#ifndef TARNWICK_RESISTANCE_H
#define TARNWICK_RESISTANCE_H

#include "tarnwick/electric.h"

// Holds `source` at 1 volt and `sink` at 0 volts in a directed network.
// `pairs` (K x 2 integers) lists the node pairs (l, m) whose two sociomatrix
// entries differ; each conducts with w(l, m) while its current runs from l
// to m and with w(m, l) while it runs from m to l. Exact zeros of listed
// pairs are raised to 1e-9 times the smallest positive conductance. The
// direction of every listed pair is guessed, the symmetrised network solved
// (solve_votes_symmetric), and the guesses the currents contradict are
// flipped until none changes; after more than n*sqrt(n) passes every voltage
// is set to -1 (the other outputs keep the last pass's values). The outputs
// are those of solve_votes_symmetric. Each pass is O(n^3). Throws
// std::invalid_argument as solve_votes_symmetric does, and when `pairs` is
// not K x 2 or holds an index outside 0 .. n - 1.
void solve_votes_notsymmetric_raw(dense_matrix socio, dense_matrix signs, int source, int sink,
                                  dense_int_matrix pairs, double& resistance, double& fidelity,
                                  dense_matrix& volts, dense_matrix& totals,
                                  dense_matrix& reduced, dense_matrix& friends,
                                  dense_matrix& enemies);

// Effective resistance and fidelity of every pair (sources(i), sinks(i)),
// i < P = resistances.cols(), written into the 1 x P `resistances` and
// `fidelities`, and the pairs' tie currents, split into friendly and hostile
// parts, added into six n x n sums (never cleared):
// - friend_unit_current / enemy_unit_current: the currents of one unit of
//   current from source to sink (pairs with 1/R > 0 only; each term the
//   unit-voltage current times sqrt(R), times sqrt(R));
// - friend_unit_voltage / enemy_unit_voltage: the currents with the source
//   at 1 volt and the sink at 0 (every pair);
// - friend_unit_power / enemy_unit_power: the currents of one unit of
//   dissipated power (pairs with 1/R > 0; the unit-voltage current times
//   sqrt(R)).
// A sociomatrix with any asymmetric pair sends every pair through
// solve_votes_notsymmetric_raw, otherwise through solve_votes_symmetric.
// Prints "Done: <pairs> <n>" after every 1000th pair.
//
// Symmetric networks of non-negative finite conductances with a zero
// diagonal take one Cholesky factorisation (O(n^3)) per call and O(n + ties)
// per pair (O(n log n + ties) with hostile ties); other networks cost one
// O(n^3) solve per pair (per pass when directed).
// Throws std::invalid_argument when a shape does not fit (socio and signs
// n x n, the sums n x n, sources and sinks of at least P entries) or a pair
// has a source or sink outside 0 .. n - 1 or equal ones.
void get_resistances(dense_matrix socio, dense_matrix signs, dense_int_matrix sources,
                     dense_int_matrix sinks, dense_matrix& resistances, dense_matrix& fidelities,
                     dense_matrix& friend_unit_current, dense_matrix& enemy_unit_current,
                     dense_matrix& friend_unit_voltage, dense_matrix& enemy_unit_voltage,
                     dense_matrix& friend_unit_power, dense_matrix& enemy_unit_power);

#endif
