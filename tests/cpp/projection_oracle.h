// The layout procedure transcribed step by step on the column-major host
// matrices, without any of the worker's restructuring: the reference the
// fast loops are checked against.
#ifndef TARNWICK_TEST_PROJECTION_ORACLE_H
#define TARNWICK_TEST_PROJECTION_ORACLE_H

#include <cmath>
#include <random>
#include <vector>

namespace oracle {

// Moves N points in D dimensions one at a time along the net force on each, until a sweep's
// largest step falls below a limit or the sweeps run out. X is edited in place, so each force is
// computed from the moves already made in the same sweep, and the returned struct holds how the
// loop ended. The two generators build random C matrices and starting coordinates from the
// caller's engine.
struct outcome {
  // Starts at limit and drops by one for each sweep that does not converge, so limit 2 allows
  // three sweeps and ends at -1 if none converges.
  int counter = 0;
  int sweeps = 0;         // sweeps run
  bool estimate = false;  // a tenth sweep ran and did not converge
};

// threshold null: every other node acts; otherwise those with C(j, k) >= *threshold.
inline outcome project(const std::vector<double>& C, int N, int limit, int D, int mode,
                       std::vector<double>& X, double convergence_factor,
                       const double* threshold = nullptr) {
  outcome out;
  const std::size_t NN = static_cast<std::size_t>(N) * N;
  double s = 1;
  for (std::size_t k = 1; k < NN; ++k)
    if (C[k] != 0 && 1.0 / C[k] < s) s = 1.0 / C[k];
  const double f = 0.0001 * s, move_threshold = 1e-10 * s, converged = convergence_factor * s;
  std::vector<double> squares(NN), cubes(NN);
  for (std::size_t k = 0; k < NN; ++k) {
    squares[k] = C[k] * C[k];
    cubes[k] = C[k] * C[k] * C[k];
  }
  if (limit < 0) {
    out.counter = limit;
    return out;
  }
  auto acts = [&](int j, int k) {
    return k != j && (!threshold || C[j + static_cast<std::size_t>(N) * k] >= *threshold);
  };
  std::vector<double> u(D);
  auto force = [&](int j, std::vector<double>& F) {
    F.assign(D, 0.0);
    for (int k = 0; k < N; ++k) {
      if (!acts(j, k)) continue;
      double r2 = 0;
      for (int l = 0; l < D; ++l) {
        const double diff = X[j + N * l] - X[k + N * l];
        r2 += diff * diff;
      }
      const double r = std::sqrt(r2);
      for (int l = 0; l < D; ++l) u[l] = (X[j + N * l] - X[k + N * l]) / r;
      const std::size_t jk = j + static_cast<std::size_t>(N) * k;
      // Both laws vanish at r = 1/C: for C = 2 and r = 0.5 the second gives 0.25 * 8 - 2 = 0. A
      // positive c pulls j towards k.
      const double c = mode == 0 ? (r - 1.0 / C[jk]) * squares[jk] : r * r * cubes[jk] - 1.0 / r;
      for (int l = 0; l < D; ++l) F[l] -= c * u[l];
    }
    double m = 0;
    for (int l = 0; l < D; ++l) m += F[l] * F[l];
    return std::sqrt(m);
  };
  std::vector<double> F, G, d(D);
  int counter = limit;
  for (;;) {
    ++out.sweeps;
    double w = 0;
    for (int j = 0; j < N; ++j) {
      const double m1 = force(j, F);
      // Written as a negation so that a NaN force also leaves the node in place.
      if (!(m1 > move_threshold)) continue;
      for (int l = 0; l < D; ++l) X[j + N * l] = X[j + N * l] + f * F[l] / m1;
      const double m2 = force(j, G);
      for (int l = 0; l < D; ++l) d[l] = G[l] / m2;
      double step = 0;
      // If the force fell, extrapolate to where it would reach zero: m1 = 3 and m2 = 2 leave 2 * f
      // to go.
      if (m2 > m1)
        step = m2;
      else if (m2 < m1)
        step = f * m2 / (m1 - m2);
      // A long step is inverted: 4 moves the node by 0.25, though w still records 4.
      const double a = step <= 1 ? step : 1 / step;
      // If m2 is 0, d holds 0/0, but step is then 0 as well and this test keeps the NaN out of X.
      if (step != 0)
        for (int l = 0; l < D; ++l) X[j + N * l] = X[j + N * l] + d[l] * a;
      if (step > w) w = step;
    }
    if (w < converged) break;
    if (out.sweeps == 10) out.estimate = true;
    --counter;
    if (counter < 0) break;
  }
  out.counter = counter;
  return out;
}

// A random connectivity matrix (asymmetric unless `symmetric`), entries in
// (0.2, 2); with `sparse`, about half of them are 0.01 instead.
inline std::vector<double> random_connectivity(int n, bool symmetric, bool sparse,
                                               std::mt19937& rng) {
  std::uniform_real_distribution<double> value(0.2, 2.0), coin(0, 1);
  std::vector<double> c(static_cast<std::size_t>(n) * n, 0.0);
  for (int j = 0; j < n; ++j)
    for (int k = 0; k < n; ++k) {
      // Row k < j is already complete, and copying from it draws nothing from rng.
      if (symmetric && k < j) {
        c[j + n * k] = c[k + n * j];
        continue;
      }
      c[j + n * k] = sparse && coin(rng) < 0.5 ? 0.01 : value(rng);
    }
  return c;
}

inline std::vector<double> random_layout(int n, int d, std::mt19937& rng) {
  std::uniform_real_distribution<double> coordinate(0, 5);
  std::vector<double> x(static_cast<std::size_t>(n) * d);
  for (double& v : x) v = coordinate(rng);
  return x;
}

}  // namespace oracle

#endif
