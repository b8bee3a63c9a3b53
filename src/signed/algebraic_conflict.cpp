/*
 * Finds the smallest eigenpair of the signed Laplacian by one of two routes, a dense solve or a
 * Lanczos iteration on a shifted operator. Both fill the same value and vector, after which the
 * sign is fixed and the residual is measured with the sparse product, whichever route ran.
 */
#include "signed/algebraic_conflict.h"

#include <Spectra/SymEigsSolver.h>

#include <algorithm>
#include <cmath>

#include "signed/dense_eigen.h"
#include "signed/eigen_operator.h"

namespace tarnwick {
namespace balance {
namespace {

// The sign of an eigenvector is arbitrary: fix it by its largest entry.
void orient(std::vector<double>& v) {
  // The margin of 1e-12 lets the first of several nearly equal entries win, so rounding does not
  // flip the sign.
  std::size_t top = 0;
  for (std::size_t i = 1; i < v.size(); ++i)
    if (std::fabs(v[i]) > std::fabs(v[top]) + 1e-12) top = i;
  if (!v.empty() && v[top] < 0)
    for (double& x : v) x = -x;
}

}  // namespace

conflict_result algebraic_conflict(const signed_graph& g, bool dense) {
  conflict_result r;
  const std::size_t n = static_cast<std::size_t>(g.n);
  if (n == 0) return r;
  const std::vector<double> degree = absolute_degrees(g);
  // Lanczos needs more basis vectors than eigenvalues sought and at most n, which a single node
  // cannot offer.
  if (n < 3) dense = true;
  if (dense) {
    std::vector<double> a = dense_adjacency(g, false);
    for (std::size_t i = 0; i < n * n; ++i) a[i] = -a[i];
    for (std::size_t i = 0; i < n; ++i) a[i + n * i] = degree[i];
    std::vector<double> z;
    const std::vector<double> w = symmetric_eigen(a, g.n, true, 1, 1, &z);
    r.value = std::max(0.0, w.at(0));  // L is semidefinite: no value below 0
    r.vector.assign(z.begin(), z.begin() + static_cast<std::ptrdiff_t>(n));
  } else {
    double dmax = 0;
    for (double d : degree) dmax = std::max(dmax, d);
    // No eigenvalue of L exceeds 2 dmax, so the shifted operator is positive and its largest
    // eigenvalue marks the smallest of L: with dmax 3, shift 7, a found 6.5 means 0.5.
    const double shift = 2 * dmax + 1;
    shifted_laplacian_op op{g, degree, shift};
    const int ncv = static_cast<int>(std::min<std::size_t>(n, 40));
    Spectra::SymEigsSolver<shifted_laplacian_op> eigs(op, 1, ncv);
    eigs.init();
    eigs.compute(Spectra::SortRule::LargestAlge, 20000, 1e-10);
    r.converged = eigs.info() == Spectra::CompInfo::Successful;
    if (r.converged) {
      r.value = std::max(0.0, shift - eigs.eigenvalues()[0]);
      const Eigen::VectorXd v = eigs.eigenvectors().col(0);
      r.vector.assign(v.data(), v.data() + v.size());
    } else {
      // Keeps the length n that the residual below reads.
      r.vector.assign(n, 0.0);
    }
  }
  orient(r.vector);
  std::vector<double> lv(n);
  signed_laplacian_times(g, degree, r.vector.data(), lv.data());
  double s = 0;
  for (std::size_t i = 0; i < n; ++i) s += (lv[i] - r.value * r.vector[i]) * (lv[i] - r.value * r.vector[i]);
  r.residual = std::sqrt(s);
  return r;
}

}  // namespace balance
}  // namespace tarnwick
