// Electrical network analysis over the matrix library's dense matrices.
// Every matrix is column-major, entry (i, j) of an n-by-n matrix at i + n*j;
// node indices are 0-based. Inputs are taken by value (private copies the
// routine may change), outputs by reference.
#ifndef TARNWICK_ELECTRIC_H
#define TARNWICK_ELECTRIC_H

#include <scythestat/matrix.h>

#include "tarnwick/host.h"

using dense_matrix = scythe::Matrix<double, scythe::Col, scythe::Concrete>;
using dense_int_matrix = scythe::Matrix<int, scythe::Col, scythe::Concrete>;

// Indices 0 .. N-1 of the N elements of `values` (read in storage order) by
// descending value; equal values in ascending index order. N x 1.
dense_int_matrix rev_true_order(dense_matrix values);

// The same by ascending value; equal values in ascending index order.
dense_int_matrix true_order(dense_matrix values);

// Splits tie currents into friendly and hostile parts, following the current
// downhill from the node of highest voltage (n = rows of `signs`). On entry
// `friends` holds the whole current on each tie, `enemies` is zero; `total`
// and `fidelity` are those of the current arriving at the lowest node.
// Among nodes of equal voltage, the one with outgoing current is taken as
// the source and the one with incoming current as the sink. O(n^2).
// Throws std::invalid_argument unless signs is n x n, volts n x 1 and
// friends and enemies n x n.
void process_for_enemies(dense_matrix signs, dense_matrix volts, dense_matrix& friends,
                         dense_matrix& enemies, double& total, double& fidelity);

// Without hostile ties: total = sum of column `sink` of `friends`, fidelity 1.
// Throws std::invalid_argument unless friends is square and sink one of its
// node indices.
void process_without_enemies(dense_matrix friends, int sink, double& total, double& fidelity);

// 1 when the square matrix equals its transpose (NaN counts as a
// difference off the diagonal), else 0. Throws std::invalid_argument for a
// matrix that is not square.
int symmetric(dense_matrix m);

// Absolute value; -0 gives +0 and NaN stays NaN.
double abso(double x);

// Holds `source` at 1 volt and `sink` at 0 volts and solves Kirchhoff's
// equations over the conductances `socio` (n x n). Writes the resistance
// (1 / current into the sink), the fidelity, the voltages and node current
// totals (n x 1), the reduced system ((n-2) x (n-2)) and the friend and
// enemy current matrices (n x n). Nodes with no tie path to the source or
// the sink sit at 0 volts and carry no current. One LU factorisation,
// O(n^3). Throws std::invalid_argument unless socio is square with n >= 3,
// source and sink are distinct node indices and every other matrix has the
// size given above.
void solve_votes_symmetric(dense_matrix socio, dense_matrix signs, int source, int sink,
                           double& resistance, double& fidelity, dense_matrix& volts,
                           dense_matrix& totals, dense_matrix& reduced, dense_matrix& friends,
                           dense_matrix& enemies);

#endif
