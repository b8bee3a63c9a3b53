// The dense resistance matrix and resistance sums as the host calls them,
// minus R: checks the sizes and the tie list (bad_input before any output
// is written), runs the kernel (tarnwick/resistance_matrix.h) into the
// host's vectors.
//   ends      2E node indices, 0-based: the first ends, then the second
//   n, E      nodes and ties (each tie once)
//   strength  E strengths, at least 0, +Inf allowed
//   status    0 solved; 1 a tie below the rounding of its ends, 2 the
//             factor broke down to rounding (outputs then untouched)
#ifndef TARNWICK_CALLS_RESISTANCE_MATRIX_H
#define TARNWICK_CALLS_RESISTANCE_MATRIX_H

namespace tarnwick {

// `out`: n * n doubles, column-major.
void call_dense_resistance_matrix(const int* ends, const int* n, const int* E,
                                  const double* strength, double* out, int* status);

// `resistance_sum`, `kirchhoff_index`: n doubles each; `partners`: n
// counts, the other nodes of each node's component.
void call_dense_resistance_sums(const int* ends, const int* n, const int* E,
                                const double* strength, double* resistance_sum,
                                double* kirchhoff_index, int* partners, int* status);

}  // namespace tarnwick

#endif
