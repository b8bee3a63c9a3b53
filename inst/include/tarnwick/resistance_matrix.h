// All-pairs effective resistances of a symmetric network from one dense
// factorisation: the Laplacian grounded at one node per component is
// factorised (Cholesky) and inverted, G, and R(i, j) = G(i, i) + G(j, j) -
// 2 G(i, j) within a component, +Inf across components. Nodes joined by an
// infinite tie are one node (0 apart); strengths are divided by a power of
// two near the largest (exactly), so the results do not depend on their
// unit. Time about n^3 operations (threaded), memory the n x n output plus
// one n x n inverse (and an m x m system when infinite ties merge nodes to
// m). Node indices are 0-based.
#ifndef TARNWICK_RESISTANCE_MATRIX_H
#define TARNWICK_RESISTANCE_MATRIX_H

#include <cstddef>
#include <vector>

namespace tarnwick {

// An undirected tie list: tie k joins from[k] and to[k] with strength
// strength[k] (>= 0, +Inf allowed, no NaN); each tie once, parallel ties
// add, self-loops carry nothing.
struct undirected_ties {
  int nodes = 0;
  std::vector<int> from, to;
  std::vector<double> strength;
};

enum class dense_resistance_status {
  solved,      // every output written
  weak_ties,   // a tie is below the rounding of its ends: nothing written
  not_definite // the grounded factor broke down to rounding: nothing written
};

struct dense_resistance_report {
  dense_resistance_status status = dense_resistance_status::solved;
  int merged_nodes = 0;  // nodes of the system after merging infinite ties
  int components = 0;
};

// The n x n resistance matrix into `out` (column-major, n * n doubles).
dense_resistance_report dense_resistance_matrix(const undirected_ties& ties, double* out);

// Per node the sum of its resistances to the other nodes of its component,
// and per node its component's Kirchhoff index (the sum over its unordered
// pairs), and per node the other nodes of its component, from the same
// inverse without the n x n output.
dense_resistance_report dense_resistance_sums(const undirected_ties& ties,
                                              std::vector<double>& resistance_sum,
                                              std::vector<double>& kirchhoff_index,
                                              std::vector<int>& partners);

// Peak bytes of the two routines above beyond their inputs (the output of
// dense_resistance_matrix excluded: the caller allocates it), for n nodes.
double dense_resistance_bytes(double n);

}  // namespace tarnwick

#endif
