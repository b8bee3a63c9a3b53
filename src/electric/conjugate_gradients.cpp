// Jacobi-preconditioned conjugate gradients.
#include "electric/conjugate_gradients.h"

#include <cmath>

namespace tarnwick {

// Solves systems with one grounded Laplacian by conjugate gradients, reusing the inverted diagonal
// and four work vectors between solves. The matrix is held by reference and must outlive the
// object; concurrent solves need separate objects.
jacobi_cg::jacobi_cg(const grounded_laplacian& a) : a_(a) {
  const std::size_t m = static_cast<std::size_t>(a.size);
  inverse_diagonal_.resize(m);
  for (std::size_t i = 0; i < m; ++i) inverse_diagonal_[i] = 1 / a.diagonal[i];
  r_.resize(m);
  z_.resize(m);
  p_.resize(m);
  q_.resize(m);
}

cg_outcome jacobi_cg::solve(const double* b, double* x, double tolerance, int limit) {
  const int m = a_.size;
  cg_outcome out;
  double bb = 0, rz = 0;
  for (int i = 0; i < m; ++i) {
    x[i] = 0;
    r_[i] = b[i];
    z_[i] = inverse_diagonal_[i] * b[i];
    p_[i] = z_[i];
    bb += b[i] * b[i];
    rz += r_[i] * z_[i];
  }
  // Squared norms avoid a root: tolerance 0.001 with bb = 4 gives 4e-6, a residual norm of 0.002.
  // A zero b skips the loop and converges with x = 0.
  const double goal = tolerance * tolerance * bb;
  double rr = bb;
  // Negated so that a NaN residual enters the loop and leaves at the pq test, unconverged.
  while (!(rr <= goal)) {
    if (out.iterations >= limit) return out;
    ++out.iterations;
    multiply(a_, p_.data(), q_.data());
    double pq = 0;
    for (int i = 0; i < m; ++i) pq += p_[i] * q_[i];
    if (!(pq > 0)) break;  // exact solution reached (or breakdown): stop
    const double alpha = rz / pq;
    double next_rz = 0;
    rr = 0;
    for (int i = 0; i < m; ++i) {
      x[i] += alpha * p_[i];
      r_[i] -= alpha * q_[i];
      z_[i] = inverse_diagonal_[i] * r_[i];
      next_rz += r_[i] * z_[i];
      rr += r_[i] * r_[i];
    }
    // Needs the old rz, so it is taken before the overwrite.
    const double beta = next_rz / rz;
    rz = next_rz;
    for (int i = 0; i < m; ++i) p_[i] = z_[i] + beta * p_[i];
  }
  out.converged = rr <= goal || rr == 0;
  return out;
}

}  // namespace tarnwick
