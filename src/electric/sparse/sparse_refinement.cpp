// Iterative refinement of unit-current solves (sparse_refinement.h).
#include "electric/sparse/sparse_refinement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarnwick {
namespace {

// Steps at most; corrections that at least halve reach 2^-42 well within.
constexpr int refinement_steps = 60;
// Corrections that no longer shrink while below this share of the largest
// potential are the rounding of the potentials themselves: settled.
constexpr double rounding_floor = 0x1p-36;
// The largest rounding of a correction, relative to the largest potential,
// at which a solve is taken as settled.
constexpr double refinement_noise = 0x1p-40;

double largest_magnitude(const double* v, std::size_t m) {
  double top = 0;
  for (std::size_t i = 0; i < m; ++i) {
    const double x = std::fabs(v[i]);
    if (!(x <= top)) top = x;  // NaN propagates
  }
  return top;
}

// The residual of the right-hand side `given(i, u)` (the current into node
// i, of unknown u).
template <class Given>
void laplacian_residual(const grounded_laplacian& a, const tie_graph& g, Given given,
                        const double* x, double* residual) {
  const int n = g.nodes();
  const int* column = g.columns();
  const double* w = g.conductances();
  for (int i = 0; i < n; ++i) {
    const int u = a.index[i];
    if (u < 0) continue;
    const long double xi = x[u];
    long double sent = 0;
    for (int e = g.row_begin(i); e < g.row_end(i); ++e)
      sent += static_cast<long double>(w[e]) * (xi - static_cast<long double>(a.at(x, column[e])));
    residual[u] = static_cast<double>(given(i, u) - sent);
  }
}

// Refines the columns of x, column q's residual from residual_of(q, x, r).
// `reference(q, x)`: the value of column q whose accuracy counts.
template <class Residual, class Reference>
void refine_solves(const block_solve& solve, const grounded_laplacian& a, int count, double* x,
                   refinement_scratch& s, Residual residual_of, Reference reference) {
  const std::size_t m = static_cast<std::size_t>(a.size);
  const std::size_t K = static_cast<std::size_t>(count);
  s.settled.assign(K, 0);
  s.last.assign(K, std::numeric_limits<double>::infinity());
  s.active.clear();
  for (int q = 0; q < count; ++q) s.active.push_back(q);
  if (m == 0) {
    std::fill(s.settled.begin(), s.settled.end(), 1);
    return;
  }
  for (int step = 0; step < refinement_steps && !s.active.empty(); ++step) {
    const std::size_t k = s.active.size();
    s.residual.assign(m * k, 0.0);
    s.noise.resize(k);
    for (std::size_t j = 0; j < k; ++j) {
      const int q = s.active[j];
      double* r = s.residual.data() + m * j;
      residual_of(q, x + m * q, r);
      double sum = 0;
      for (std::size_t i = 0; i < m; ++i) sum += std::fabs(r[i]);
      s.noise[j] = sum;
    }
    solve(s.residual, static_cast<int>(k));
    std::size_t kept = 0;
    for (std::size_t j = 0; j < k; ++j) {
      const int q = s.active[j];
      const double* d = s.residual.data() + m * j;
      double* xq = x + m * q;
      const double size = largest_magnitude(d, m);
      for (std::size_t i = 0; i < m; ++i) xq[i] += d[i];
      const double top = largest_magnitude(xq, m);
      if (!std::isfinite(size) || !std::isfinite(top)) continue;  // not settled
      // The correction's own rounding: that of a solve of the residual,
      // about 2^-52 of its 1-norm times the inverse's largest entry
      // (s.inverse_scale; without it the largest potential). Ties far
      // stronger than the current they carry leave residuals that the
      // potentials' rounding cannot remove (their ends' potentials differ by
      // less than it), which makes this large.
      const double scale = s.inverse_scale > 0 ? s.inverse_scale : top;
      const bool quiet = s.noise[j] * 0x1p-52 * scale <= refinement_noise * reference(q, xq);
      if (size <= refinement_settled * top) {
        s.settled[q] = quiet;
        continue;
      }
      if (size > 0.5 * s.last[q]) {
        // No longer shrinking: settled only at the potentials' rounding.
        s.settled[q] = quiet && size <= rounding_floor * top;
        continue;
      }
      s.last[q] = size;
      s.active[kept++] = q;
    }
    s.active.resize(kept);
  }
}

}  // namespace

void unit_current_residual(const grounded_laplacian& a, const tie_graph& g, int in, int out,
                           const double* x, double* residual) {
  laplacian_residual(
      a, g,
      [in, out](int i, int) { return (i == in ? 1.0L : 0.0L) - (i == out ? 1.0L : 0.0L); }, x,
      residual);
}

void refine_unit_solves(const block_solve& solve, const grounded_laplacian& a,
                        const tie_graph& g, int count, double* x, const int* in, const int* out,
                        refinement_scratch& s) {
  refine_solves(
      solve, a, count, x, s,
      [&](int q, const double* xq, double* r) {
        unit_current_residual(a, g, in[q], out[q], xq, r);
      },
      [&](int q, const double* xq) { return std::fabs(a.at(xq, in[q]) - a.at(xq, out[q])); });
}

void refine_general_solves(const block_solve& solve, const grounded_laplacian& a,
                           const tie_graph& g, int count, const double* b, double* x,
                           refinement_scratch& s) {
  const std::size_t m = static_cast<std::size_t>(a.size);
  refine_solves(
      solve, a, count, x, s,
      [&](int q, const double* xq, double* r) {
        const double* bq = b + m * q;
        laplacian_residual(
            a, g, [bq](int, int u) { return static_cast<long double>(bq[u]); }, xq, r);
      },
      [m](int, const double* xq) { return largest_magnitude(xq, m); });
}

double inverse_scale(const block_solve& solve, const grounded_laplacian& a, const tie_graph& g,
                     refinement_scratch& s) {
  const std::size_t m = static_cast<std::size_t>(a.size);
  if (m == 0) return 0;
  const std::vector<double> ones(m, 1.0);
  std::vector<double> y = ones;
  solve(y, 1);
  const double before = largest_magnitude(y.data(), m);
  s.inverse_scale = 0;
  refine_general_solves(solve, a, g, 1, ones.data(), y.data(), s);
  const double after = largest_magnitude(y.data(), m);
  if (!std::isfinite(before) || !std::isfinite(after)) return std::numeric_limits<double>::infinity();
  return std::max(before, after);
}

block_solve factor_solve(const sparse_cholesky& factor, sparse_cholesky::workspace& scratch) {
  return [&factor, &scratch](std::vector<double>& block, int columns) {
    factor.solve(block, columns, scratch);
  };
}

block_solve iterations_solve(jacobi_cg& cg, double tolerance, int limit, refinement_scratch& s) {
  return [&cg, tolerance, limit, &s](std::vector<double>& block, int columns) {
    const std::size_t m = block.size() / static_cast<std::size_t>(std::max(columns, 1));
    for (int first = 0; first < columns; first += jacobi_cg::block_width) {
      const int K = std::min(jacobi_cg::block_width, columns - first);
      const std::size_t k = static_cast<std::size_t>(K);
      s.b.resize(m * k);
      s.x.resize(m * k);
      for (std::size_t q = 0; q < k; ++q)
        for (std::size_t i = 0; i < m; ++i) s.b[i * k + q] = block[m * (first + q) + i];
      cg_outcome outcomes[jacobi_cg::block_width];
      cg.solve(s.b.data(), s.x.data(), K, tolerance, limit, outcomes);
      for (std::size_t q = 0; q < k; ++q)
        for (std::size_t i = 0; i < m; ++i)
          block[m * (first + q) + i] = outcomes[q].converged
                                           ? s.x[i * k + q]
                                           : std::numeric_limits<double>::quiet_NaN();
    }
  };
}

double strength_spread(const tie_graph& g) {
  const double* w = g.conductances();
  double low = std::numeric_limits<double>::infinity(), high = 0;
  for (int e = 0; e < g.ties(); ++e)
    if (w[e] > 0) {
      low = std::min(low, w[e]);
      high = std::max(high, w[e]);
    }
  if (high == 0) return 1;
  // In extended range: strengths near the ends of the double range (1e-320
  // beside 1e300) are far apart, not Inf apart.
  const long double ratio = static_cast<long double>(high) / static_cast<long double>(low);
  return ratio > std::numeric_limits<double>::max() ? std::numeric_limits<double>::infinity()
                                                    : static_cast<double>(ratio);
}

}  // namespace tarnwick
