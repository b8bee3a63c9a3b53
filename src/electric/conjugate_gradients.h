// Conjugate gradients on a grounded Laplacian, preconditioned by its
// diagonal (Jacobi): few iterations on networks that mix fast (social and
// random networks), many on long thin ones (grids), where the factor is
// small instead.
#ifndef TARNWICK_CONJUGATE_GRADIENTS_H
#define TARNWICK_CONJUGATE_GRADIENTS_H

#include <vector>

#include "electric/sparse_laplacian.h"

namespace tarnwick {

struct cg_outcome {
  int iterations = 0;
  bool converged = false;
};

class jacobi_cg {
 public:
  explicit jacobi_cg(const grounded_laplacian& a);
  // Solves A x = b from x = 0 until the residual norm is at most
  // `tolerance` times that of b or `limit` iterations have run.
  cg_outcome solve(const double* b, double* x, double tolerance, int limit);

 private:
  const grounded_laplacian& a_;
  std::vector<double> inverse_diagonal_, r_, z_, p_, q_;
};

}  // namespace tarnwick

#endif
