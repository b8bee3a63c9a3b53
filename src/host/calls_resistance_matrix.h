// The dense resistance matrix and resistance sums as the host calls them,
// minus R: checks the sizes and the tie list (bad_input before any output
// is written), runs the kernel (tarnwick/resistance_matrix.h) into the
// host's vectors.
//   ends      2E node indices, 0-based: the first ends, then the second
//   n, E      nodes and ties (each tie once)
//   strength  E strengths, at least 0, +Inf allowed
//   status    0 solved; 2 a pivot not positive and finite (strengths
//             beyond the range of doubles; outputs then untouched)
//   loose     3 doubles: the pairs left NaN, as no grounding brought them
//             within the tolerance, and the first of them (0-based, lower
//             node first; -1 without)
#ifndef TARNWICK_CALLS_RESISTANCE_MATRIX_H
#define TARNWICK_CALLS_RESISTANCE_MATRIX_H

namespace tarnwick {

// `out`: n * n doubles, column-major.
void call_dense_resistance_matrix(const int* ends, const int* n, const int* E,
                                  const double* strength, double* out, int* status,
                                  double* loose);

// `resistance_sum`, `kirchhoff_index`: n doubles each; `partners`: n
// counts, the other nodes of each node's component.
void call_dense_resistance_sums(const int* ends, const int* n, const int* E,
                                const double* strength, double* resistance_sum,
                                double* kirchhoff_index, int* partners, int* status,
                                double* loose);

}  // namespace tarnwick

#endif
