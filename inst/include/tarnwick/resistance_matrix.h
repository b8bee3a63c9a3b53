// All-pairs effective resistances of a symmetric network from one dense
// factorisation: the Laplacian grounded at one node per component is
// factorised (Cholesky) and inverted, G, and R(i, j) = G(i, i) + G(j, j) -
// 2 G(i, j) within a component, +Inf across components. Nodes joined by an
// infinite tie are one node (0 apart); strengths are divided by a power of
// two near the largest (exactly), so the results do not depend on their
// unit. Time about n^3 operations (threaded; again for the pairs a second
// grounding serves), memory the n x n output plus one n x n inverse (and
// an m x m system when infinite ties merge nodes to m, another inverse when
// pairs are grounded again). Node indices are 0-based.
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
  not_definite // a pivot not positive and finite (strengths beyond the
               // range of doubles): nothing written
};

struct dense_resistance_report {
  dense_resistance_status status = dense_resistance_status::solved;
  int merged_nodes = 0;  // nodes of the system after merging infinite ties
  int components = 0;
  // Pairs left NaN (no grounding brought them within the tolerance) and the
  // first of them (its two nodes, lower first; -1 without).
  double loose_pairs = 0;
  int first_loose[2] = {-1, -1};
};

// Every resistance returned is within `tolerance` of the exact value,
// relative to it, by a bound of its rounding errors; a pair for which no
// grounding gives that bound is NaN (counted in the report).
constexpr double dense_resistance_tolerance = 1e-10;

// The n x n resistance matrix into `out` (column-major, n * n doubles).
dense_resistance_report dense_resistance_matrix(const undirected_ties& ties, double* out,
                                                double tolerance = dense_resistance_tolerance);

// Per node the sum of its resistances to the other nodes of its component
// (NaN where a loose pair enters it), and per node its component's Kirchhoff
// index (the sum over its unordered
// pairs), and per node the other nodes of its component, from the same
// inverse without the n x n output.
dense_resistance_report dense_resistance_sums(const undirected_ties& ties,
                                              std::vector<double>& resistance_sum,
                                              std::vector<double>& kirchhoff_index,
                                              std::vector<int>& partners,
                                              double tolerance = dense_resistance_tolerance);

// Peak bytes of the two routines above beyond their inputs (the output of
// dense_resistance_matrix excluded: the caller allocates it), for n nodes.
double dense_resistance_bytes(double n);

}  // namespace tarnwick

#endif
