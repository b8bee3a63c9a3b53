// Effective resistances of many node pairs of a symmetric network from three
// inverted reduced Laplacians. Matrices are column-major, node indices
// 0-based, as in tarnwick/electric.h.
#ifndef TARNWICK_RESISTANCE_FAST_H
#define TARNWICK_RESISTANCE_FAST_H

#include "tarnwick/electric.h"

// For the pairs (sources(p), sinks(p)), p = 0 .. count-1 (count = rows of
// `sources`), of the network of conductances `socio` (n x n, n >= 3, read as
// symmetric; |socio(i, j)| scales the current from i to j), with tie signs
// `signs` (n x n; any entry below 1 splits the currents of every pair into
// friendly and hostile parts):
// - resistances(p), fidelities(p): the pair's effective resistance (+Inf
//   across components, 0 when source equals sink) and fidelity;
// - friend_unit_current / enemy_unit_current: sums over pairs of the tie
//   currents of one unit of current driven from source to sink;
// - friend_unit_voltage / enemy_unit_voltage: the same currents divided by
//   R (one unit of voltage);
// - friend_unit_power / enemy_unit_power: the same divided by sqrt(R) (one
//   unit of dissipated power).
// The six sums (n x n) are added into; pass them zero-filled. Pairs across
// components and pairs whose source equals their sink add nothing.
// inverse0..inverse2 become the (n-1) x (n-1) inverses of the Laplacian with
// node 0, 1, 2 grounded. On a network of several components, the block of
// the grounded node's component holds the inverse of that block, the block
// of every other component the inverse of its own Laplacian grounded at its
// lowest-numbered node (a zero row and column there), and entries between
// components are 0.
// Cost: three LU inversions, O(n^3); then per pair O(n log n + ties), the
// dense O(n^2) loop only for pairs whose voltages are not all finite.
// Throws std::invalid_argument, naming the argument, on shapes or node
// indices that do not fit (socio square of n >= 3 nodes, signs and the sums
// n x n, sources, sinks, resistances and fidelities of one length, every
// source and sink within 0 .. n - 1).
// (With the matrix library's checks on, a matrix without elements cannot be
// copied, so a call without pairs goes through the host entry point.)
void get_resistances_fast_symmetric(dense_matrix socio, dense_matrix signs,
                                    dense_int_matrix sources, dense_int_matrix sinks,
                                    dense_matrix& resistances, dense_matrix& fidelities,
                                    dense_matrix& friend_unit_current,
                                    dense_matrix& enemy_unit_current,
                                    dense_matrix& friend_unit_voltage,
                                    dense_matrix& enemy_unit_voltage,
                                    dense_matrix& friend_unit_power,
                                    dense_matrix& enemy_unit_power, dense_matrix& inverse0,
                                    dense_matrix& inverse1, dense_matrix& inverse2);

#endif
