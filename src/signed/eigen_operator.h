// The signed graph's matrices as Spectra operators (y = M x over the
// neighbour lists), for the large sparse eigenproblems.
#ifndef TARNWICK_SIGNED_EIGEN_OPERATOR_H
#define TARNWICK_SIGNED_EIGEN_OPERATOR_H

#include <Eigen/Core>
#include <vector>

#include "signed/dense_eigen.h"

namespace tarnwick {
namespace balance {

// shift * I - L for the signed Laplacian L: its largest eigenvalue is
// shift minus L's smallest.
struct shifted_laplacian_op {
  using Scalar = double;
  const signed_graph& g;
  const std::vector<double>& degree;
  double shift;
  Eigen::Index rows() const { return g.n; }
  Eigen::Index cols() const { return g.n; }
  void perform_op(const double* x, double* y) const {
    signed_laplacian_times(g, degree, x, y);
    for (int a = 0; a < g.n; ++a) y[a] = shift * x[a] - y[a];
  }
};

// The signed adjacency A, or |A|.
struct adjacency_op {
  using Scalar = double;
  const signed_graph& g;
  bool absolute;
  Eigen::Index rows() const { return g.n; }
  Eigen::Index cols() const { return g.n; }
  void perform_op(const double* x, double* y) const { adjacency_times(g, absolute, x, y); }
};

}  // namespace balance
}  // namespace tarnwick

#endif
