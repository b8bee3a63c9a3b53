// Algebraic conflict: the smallest eigenvalue of the signed Laplacian
// L = D_|A| - A (D_|A| the nodes' total strengths) and its eigenvector.
// L is positive semidefinite; the eigenvalue is 0 exactly when every
// component is balanced, and the signs of the eigenvector split the nodes
// into two factions. Dense: LAPACK's dsyevr on the n x n matrix (time n^3,
// memory 8 n^2 bytes). Sparse: Spectra's Lanczos iteration on 2 d_max I - L
// (time about iterations x ties), to a relative tolerance of 1e-10.
#ifndef TARNWICK_SIGNED_ALGEBRAIC_CONFLICT_H
#define TARNWICK_SIGNED_ALGEBRAIC_CONFLICT_H

#include <vector>

#include "signed/signed_graph.h"

namespace tarnwick {
namespace balance {

struct conflict_result {
  double value = 0;
  std::vector<double> vector;  // unit length, its largest entry in absolute value positive
  double residual = 0;         // |L v - value v|
  bool converged = true;
};

conflict_result algebraic_conflict(const signed_graph& g, bool dense);

}  // namespace balance
}  // namespace tarnwick

#endif
