// Element-wise log-densities and normal tail quantities over whole matrices,
// and the inverse-gamma density of one value.
#include <cmath>
#include <limits>

#include <scythestat/distributions.h>

#include "tarnwick/stats.h"

namespace {

// ln sqrt(2 pi), the constant of the normal log-density.
constexpr double ln_sqrt_2pi = 0.9189385332046728;

// The standard normal distribution function, lower tail, by the matrix
// library (Cody's rational Chebyshev approximations).
double phi(double z) { return scythe::pnorm(z, 0.0, 1.0); }

// Its logarithm. The library refuses non-finite arguments; here they take
// the limits (ln Phi(+inf) = 0, ln Phi(-inf) = -inf, NaN stays NaN), since
// these functions report nothing and let infinities and NaN through.
double log_phi(double z) {
  if (std::isfinite(z)) return scythe::pnorm1(z, true, true);
  if (std::isnan(z)) return z;
  return z > 0 ? 0.0 : -std::numeric_limits<double>::infinity();
}

// Probability of y (already rounded) under one Bernoulli trial with success
// probability p, q = 1 - p: the one-trial branches of the matrix library's
// binomial density, written out so that p outside 0 .. 1 gives a value
// rather than the library's range error.
double bernoulli(double y, double p) {
  const double q = 1 - p;
  if (p == 0) return y == 0 ? 1.0 : 0.0;
  if (q == 0) return y == 1 ? 1.0 : 0.0;
  if (y == 0) return std::exp(p < 0.1 ? -scythe::bd0(1.0, q) - p : std::log(q));
  if (y == 1) return std::exp(q < 0.1 ? -scythe::bd0(1.0, p) - q : std::log(p));
  return 0.0;
}

dense_matrix zeros_like(const dense_matrix& m) { return dense_matrix(m.rows(), m.cols(), true, 0.0); }

}  // namespace

dense_matrix lndnorm_big(dense_matrix x, dense_matrix mu, dense_matrix sd) {
  expand_to_fit(x, mu, sd);
  dense_matrix result = zeros_like(x);
  const double *px = x.getArray(), *pm = mu.getArray(), *ps = sd.getArray();
  double* out = result.getArray();
  for (unsigned i = 0, n = result.size(); i < n; ++i) {
    const double z = (px[i] - pm[i]) / ps[i];
    out[i] = -((0.5 * z) * z + ln_sqrt_2pi + std::log(ps[i]));
  }
  return result;
}

dense_matrix pnorm_big(dense_matrix x, dense_matrix mu, dense_matrix sd) {
  expand_to_fit(x, mu, sd);
  dense_matrix result = zeros_like(x);
  const double *px = x.getArray(), *pm = mu.getArray(), *ps = sd.getArray();
  double* out = result.getArray();
  const double upper = phi(7.0), lower = phi(-7.0);
  for (unsigned i = 0, n = result.size(); i < n; ++i) {
    const double z = (px[i] - pm[i]) / ps[i];
    // z truncated toward zero within -7 .. 7, i.e. -8 < z < 8, tested in
    // floating point so that no z (huge, infinite, NaN) is cast to an int.
    const double whole = std::trunc(z);
    if (whole >= -7.0 && whole <= 7.0) {
      out[i] = phi(z);
    } else {
      out[i] = z > 0 ? upper : lower;
    }
  }
  return result;
}

dense_matrix lndbern_big(dense_matrix y, dense_matrix p) {
  expand_to_fit(y, p);
  dense_matrix result = zeros_like(p);
  const double *py = y.getArray(), *pp = p.getArray();
  double* out = result.getArray();
  for (unsigned i = 0, n = result.size(); i < n; ++i) {
    out[i] = std::log(bernoulli(std::floor(py[i] + 0.5), pp[i]));
  }
  return result;
}

dense_matrix ev_tnorm(dense_matrix mu, dense_int_matrix y) {
  expand_to_fit(mu, y);
  dense_matrix result = zeros_like(mu);
  const double* pm = mu.getArray();
  const int* py = y.getArray();
  double* out = result.getArray();
  for (unsigned i = 0, n = result.size(); i < n; ++i) {
    const double m = pm[i];
    const double log_density = -(0.5 * m * m + ln_sqrt_2pi);
    if (py[i] != 0) {
      out[i] = m + std::exp(log_density - log_phi(m));
    } else {
      out[i] = m - std::exp(log_density - log_phi(-m));
    }
  }
  return result;
}

double dinvgamma(double x, double alpha, double beta, int log_flag) {
  const double log_density =
      alpha * std::log(beta) - scythe::lngammafn(alpha) - (alpha + 1) * std::log(x) - beta / x;
  return log_flag != 0 ? log_density : std::exp(log_density);
}
