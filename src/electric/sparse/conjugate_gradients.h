// Conjugate gradients on a grounded Laplacian, preconditioned by its
// diagonal (Jacobi): few iterations on networks that mix fast (social and
// random networks), many on long thin ones (grids), where the factor is
// small instead. Several right-hand sides run side by side, so that one
// pass over the matrix serves them all; each keeps its own step lengths
// and stops on its own.
//
// Measured alternatives on the 100,000-node preferential attachment
// network (one thread): symmetric Gauss-Seidel through Eisenstat's split
// halves the iterations (17 against 37) but its two sweeps cost twice a
// product, so a solve takes as long; algebraic multigrid (hypre's
// BoomerAMG, bench/peers/hypre_boomeramg.cpp) needs 11 to 13 iterations at
// ten times the cost of a whole Jacobi solve. Each iteration is bound by
// memory traffic, so the columns side by side are what pays.
#ifndef TARNWICK_CONJUGATE_GRADIENTS_H
#define TARNWICK_CONJUGATE_GRADIENTS_H

#include <algorithm>
#include <vector>

#include "electric/sparse/sparse_laplacian.h"

namespace tarnwick {

struct cg_outcome {
  int iterations = 0;
  bool converged = false;
};

class jacobi_cg {
 public:
  // Right-hand sides solved side by side: 8 doubles per unknown fill one
  // cache line, so that each partner a product gathers costs one line for
  // all eight (measured on 100,000-node social networks: 1.35 times
  // faster per solve than 4 side by side; 16 overflow the caches).
  static constexpr int block_width = 8;

  explicit jacobi_cg(const grounded_laplacian& a);
  // The iterations a solve of `a` is allowed at most: 10 per unknown, plus 100.
  static int iteration_limit(const grounded_laplacian& a) {
    return static_cast<int>(std::min<long long>(10LL * a.size + 100, 1LL << 30));
  }
  // Solves A X = B for `columns` (at most block_width) right-hand sides from X = 0, each until
  // its residual norm is at most `tolerance` times that of its right-hand
  // side or `limit` iterations have run. B and X are node-major: entry
  // (i, c) at i * columns + c. `outcomes` gets one entry per column.
  void solve(const double* b, double* x, int columns, double tolerance, int limit,
             cg_outcome* outcomes);

 private:
  template <std::size_t K>
  void solve_width(const double* b, double* x, int columns, double tolerance, int limit,
                   cg_outcome* outcomes);
  const grounded_laplacian* a_;
  std::vector<double> inverse_diagonal_, r_, p_, q_, x_;
};

}  // namespace tarnwick

#endif
