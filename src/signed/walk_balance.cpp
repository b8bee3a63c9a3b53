/*
 * Computes the ratio of the trace of exp(A) to that of exp(|A|), A being the signed adjacency
 * matrix. The exact route sums over all eigenvalues of dense matrices. The estimate sums the top
 * eigenpairs directly and samples the rest with random sign vectors, each put through Lanczos
 * quadrature on the space orthogonal to those eigenvectors. In both routes numerator and
 * denominator must use the same shift, as only then does it cancel in the ratio.
 */
#include "signed/walk_balance.h"

#include <Eigen/Eigenvalues>
#include <Spectra/SymEigsSolver.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/threads.h"
#include "signed/dense_eigen.h"
#include "signed/eigen_operator.h"

namespace tarnwick {
namespace balance {
namespace {

// Subtracting the shift before exponentiating avoids overflow: exp(800) exceeds a double, while
// exp(800 - 800) is 1.
double shifted_exp_sum(const std::vector<double>& values, double shift) {
  double s = 0;
  for (double v : values) s += std::exp(v - shift);
  return s;
}

// The top `k` eigenpairs of A or |A|.
struct top_pairs {
  Eigen::VectorXd values;
  Eigen::MatrixXd vectors;
  bool converged = false;
};

// values and vectors are filled only on convergence, so callers must check `converged` first.
top_pairs top_eigenpairs(const signed_graph& g, bool absolute, int k) {
  adjacency_op op{g, absolute};
  // The Krylov basis must be larger than k but no larger than n: k = 5 asks for 25 vectors, k = 30
  // for 61, both capped at n.
  const int ncv = std::min(g.n, std::max(2 * k + 1, k + 20));
  Spectra::SymEigsSolver<adjacency_op> eigs(op, k, ncv);
  eigs.init();
  eigs.compute(Spectra::SortRule::LargestAlge, 5000, 1e-12);
  top_pairs t;
  t.converged = eigs.info() == Spectra::CompInfo::Successful;
  if (t.converged) {
    t.values = eigs.eigenvalues();
    t.vectors = eigs.eigenvectors();
  }
  return t;
}

struct quadrature {
  double value = 0;
  double unsettled = 0;  // the last change when the steps ran out
};

// z' exp(M - shift) z for z projected off the columns of V, by Lanczos
// quadrature on P M P (P = I - V V').
quadrature lanczos_quadrature(const signed_graph& g, bool absolute, const Eigen::MatrixXd& V,
                              Eigen::VectorXd z, double shift, int steps) {
  const Eigen::Index n = g.n;
  auto project = [&](Eigen::VectorXd& x) {
    if (V.cols()) x -= V * (V.transpose() * x);
  };
  project(z);
  const double beta0 = z.norm();
  quadrature q;
  // z lies wholly in the span of V, so nothing is left to sample and the value is 0.
  if (!(beta0 > 0)) return q;
  Eigen::VectorXd v = z / beta0, v_prev = Eigen::VectorXd::Zero(n), w(n);
  std::vector<double> alpha, beta;
  double last = 0;
  bool have_last = false;
  for (int j = 0; j < steps; ++j) {
    adjacency_times(g, absolute, v.data(), w.data());
    // v is already orthogonal to V, so projecting the product alone applies P M P. Doing it at
    // every step also stops rounding from bringing the deflated directions back.
    project(w);
    const double a = w.dot(v);
    w -= a * v;
    if (j > 0) w -= beta.back() * v_prev;
    alpha.push_back(a);
    const double b = w.norm();
    // The negated comparison also catches a NaN norm. A vanishing b must end the loop here, before
    // v = w / b divides by it.
    const bool last_step = !(b > 1e-12 * (std::fabs(a) + 1)) || j + 1 == steps;
    // The small eigenproblem is solved at every fifth step and at the last. With steps = 12 that
    // is after 5, 10 and 12, so the earliest settling test comes at 10.
    if (last_step || (j + 1) % 5 == 0) {
      const Eigen::Index m = static_cast<Eigen::Index>(alpha.size());
      Eigen::VectorXd d = Eigen::Map<Eigen::VectorXd>(alpha.data(), m);
      Eigen::VectorXd e(std::max<Eigen::Index>(m - 1, 0));
      for (Eigen::Index i = 0; i + 1 < m; ++i) e[i] = beta[static_cast<std::size_t>(i)];
      Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es;
      es.computeFromTridiagonal(d, e, Eigen::ComputeEigenvectors);
      double s = 0;
      for (Eigen::Index i = 0; i < m; ++i) {
        // Gauss quadrature: the eigenvalues of the tridiagonal matrix are the nodes, and the
        // squared first components of its eigenvectors the weights. These belong to a unit start
        // vector, hence the later factor beta0 squared.
        const double u = es.eigenvectors()(0, i);
        s += u * u * std::exp(es.eigenvalues()[i] - shift);
      }
      s *= beta0 * beta0;
      if (!(b > 1e-12 * (std::fabs(a) + 1))) {
        q.value = s;
        return q;  // the Krylov space is invariant: the quadrature is exact
      }
      if (have_last && std::fabs(s - last) <= 1e-13 * std::fabs(s)) {
        q.value = s;
        return q;
      }
      if (j + 1 == steps) {
        q.value = s;
        // Without an earlier value to compare with, the whole estimate counts as unsettled.
        q.unsettled = have_last ? std::fabs(s - last) : std::fabs(s);
        return q;
      }
      last = s;
      have_last = true;
    }
    beta.push_back(b);
    v_prev = v;
    v = w / b;
  }
  return q;
}

struct probe_result {
  double a = 0, b = 0, unsettled = 0;
};

}  // namespace

// Takes the last eigenvalue of |A| as the shift for both sums. Eigenvalues -2, 1, 1 against -1,
// -1, 2 give (e^-2 + 2e) / (e^2 + 2/e), about 0.69.
walk_ratio walk_balance_exact(const signed_graph& g) {
  walk_ratio r;
  if (g.n == 0) return r;
  std::vector<double> a = dense_adjacency(g, false), u = dense_adjacency(g, true);
  const std::vector<double> la = symmetric_eigen(a, g.n, false, 0, 0, nullptr);
  const std::vector<double> lu = symmetric_eigen(u, g.n, false, 0, 0, nullptr);
  const double shift = lu.back();
  r.ratio = shifted_exp_sum(la, shift) / shifted_exp_sum(lu, shift);
  return r;
}

walk_ratio walk_balance_estimate(const signed_graph& g, int probes, int steps, int deflate,
                                 std::uint32_t seed, int threads) {
  walk_ratio r;
  const int n = g.n;
  if (n == 0) return r;
  // Deflates at least one pair and otherwise stays below half the nodes: n = 10 with deflate = 8
  // gives k = 4.
  const int k = std::max(1, std::min(deflate, n / 2 - 1));
  const top_pairs ts = top_eigenpairs(g, false, k);
  const top_pairs tu = top_eigenpairs(g, true, k);
  if (!ts.converged || !tu.converged) {
    r.converged = false;
    return r;
  }
  // No eigenvalue of A exceeds the largest of |A|, so with this shift the exponentials on both
  // sides stay at about 1 or below.
  const double shift = tu.values.maxCoeff();
  double head_s = 0, head_u = 0;
  for (Eigen::Index i = 0; i < ts.values.size(); ++i) head_s += std::exp(ts.values[i] - shift);
  for (Eigen::Index i = 0; i < tu.values.size(); ++i) head_u += std::exp(tu.values[i] - shift);
  std::vector<probe_result> got(static_cast<std::size_t>(probes));
  parallel_chunks(
      chunk_plan(static_cast<std::size_t>(probes), 1), threads, [] { return probe_result{}; },
      [&](std::size_t p0, std::size_t, probe_result& out) {
        // Seeding from the probe's number makes its vector independent of the thread that runs it.
        std::seed_seq sq{seed, static_cast<std::uint32_t>(p0), 0x5167u};
        std::mt19937_64 gen(sq);
        Eigen::VectorXd z(n);
        // With independent entries of +1 or -1, the expected value of z'Mz is the trace of M, so
        // averaging over probes estimates the undeflated part.
        for (int i = 0; i < n; ++i) z[i] = (gen() >> 63) ? 1.0 : -1.0;
        // Both quadratures start from the same z, which makes a and b a matched pair; the
        // residuals in the error below depend on that pairing.
        const quadrature qs = lanczos_quadrature(g, false, ts.vectors, z, shift, steps);
        const quadrature qu = lanczos_quadrature(g, true, tu.vectors, z, shift, steps);
        out.a = head_s + qs.value;
        out.b = head_u + qu.value;
        out.unsettled = qs.unsettled + qu.unsettled;
      },
      [&](std::size_t p, probe_result& out) { got[p] = out; });
  double ma = 0, mb = 0, unsettled = 0;
  // Summing in probe order after the parallel part keeps rounding independent of the order in
  // which probes finish.
  for (const auto& p : got) {
    ma += p.a;
    mb += p.b;
    unsettled += p.unsettled;
  }
  ma /= probes;
  mb /= probes;
  unsettled /= probes;
  r.ratio = ma / mb;
  double v = 0;
  // The spread of a - ratio * b measures the ratio's sampling error, so variation common to a and
  // b cancels. The divisor below stays at 1 for a single probe.
  for (const auto& p : got) v += (p.a - r.ratio * p.b) * (p.a - r.ratio * p.b);
  v /= std::max(1, probes - 1);
  // Three standard errors of the ratio, plus the effect of unfinished quadratures: a shift d in
  // the numerator moves the ratio by d / mb, one in the denominator by about ratio * d / mb. With
  // unsettled = 0.01, mb = 2 and ratio = 0.5 that part is 0.0075.
  r.error = 3 * std::sqrt(v / probes) / mb + unsettled / mb * (1 + std::fabs(r.ratio));
  return r;
}

}  // namespace balance
}  // namespace tarnwick
