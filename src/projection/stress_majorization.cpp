#include "projection/stress_majorization.h"

#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#define TARNWICK_LAYOUT_TWO_LANES 1
#endif

#include "core/console.h"

namespace tarnwick {
namespace layout {

namespace {

// Pairs evaluated between two interrupt polls within a sweep.
constexpr std::size_t poll_every = std::size_t(1) << 22;

// One sweep, with the dimension fixed at compile time (D > 0) or read at
// run time (D = 0). A pair term of node i and partner j, with t = 1 / d_ij
// and r = |x_i - x_j|: weight t^2, place asked for x_j + d_ij (x_i - x_j) / r,
// so the weighted sum gains t^2 x_j + t (x_i - x_j) / r (the second part 0
// when the two coincide), and the stress (1 - t r)^2.
template <int D>
class sweeper {
 public:
  sweeper(const std::vector<float>& inv, int c, int d, std::vector<double>& x)
      : inv_(inv.data()), c_(static_cast<std::size_t>(c)), d_(D > 0 ? D : d), x_(x.data()),
        weight_sums_(c_, 0.0), xi_(d_), acc_(d_) {
    for (std::size_t i = 0; i < c_; ++i) {
      const float* row = inv_ + i * c_;
      double s = 0;
      for (std::size_t j = 0; j < c_; ++j) s += static_cast<double>(row[j]) * row[j];
      weight_sums_[i] = s;
    }
  }

  // Moves every node once; returns the stress over all pairs as measured on
  // the way (each pair seen from both ends, halved).
  double sweep() {
    double stress = 0;
    for (std::size_t i = 0; i < c_; ++i) {
      pending_ += c_;
      if (pending_ >= poll_every) {
        pending_ = 0;
        poll_interrupt();
      }
      stress += move(i);
    }
    return stress / 2;
  }

 private:
  double move(std::size_t i) {
    const int d = d_;
    const float* row = inv_ + i * c_;
    for (int l = 0; l < d; ++l) {
      xi_[l] = x_[l * c_ + i];
      acc_[l] = 0;
    }
    double stress = 0;
    for (int part = 0; part < 2; ++part) {
      std::size_t j = part == 0 ? 0 : i + 1;
      const std::size_t end = part == 0 ? i : c_;
#ifdef TARNWICK_LAYOUT_TWO_LANES
      if constexpr (D > 0) stress += two_lanes(row, j, end);
#endif
      for (; j < end; ++j) stress += one_pair(row[j], j);
    }
    if (weight_sums_[i] > 0)
      for (int l = 0; l < d; ++l) x_[l * c_ + i] = acc_[l] / weight_sums_[i];
    return stress;
  }

  double one_pair(float inverse, std::size_t j) {
    const int d = d_;
    const double t = inverse;
    double r2 = 0;
    for (int l = 0; l < d; ++l) {
      const double e = xi_[l] - x_[l * c_ + j];
      r2 += e * e;
    }
    const double r = std::sqrt(r2);
    const double q = r > 0 ? t / r : 0;
    const double w = t * t;
    for (int l = 0; l < d; ++l) {
      const double xj = x_[l * c_ + j];
      acc_[l] += w * xj + q * (xi_[l] - xj);
    }
    const double e = 1 - t * r;
    return e * e;
  }

#ifdef TARNWICK_LAYOUT_TWO_LANES
  // Partners j, j + 1 at once, one per lane; leaves j at the first partner
  // not yet seen.
  double two_lanes(const float* row, std::size_t& j, std::size_t end) {
    __m128d xi[D], acc[D];
    for (int l = 0; l < D; ++l) {
      xi[l] = _mm_set1_pd(xi_[l]);
      acc[l] = _mm_setzero_pd();
    }
    __m128d stress = _mm_setzero_pd();
    const __m128d one = _mm_set1_pd(1.0), zero = _mm_setzero_pd();
    for (; j + 1 < end; j += 2) {
      const __m128d t = _mm_cvtps_pd(
          _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + j))));
      __m128d xj[D], e[D];
      __m128d r2 = zero;
      for (int l = 0; l < D; ++l) {
        xj[l] = _mm_loadu_pd(x_ + l * c_ + j);
        e[l] = _mm_sub_pd(xi[l], xj[l]);
        r2 = _mm_add_pd(r2, _mm_mul_pd(e[l], e[l]));
      }
      const __m128d y = reciprocal_root(r2);
      const __m128d r = _mm_mul_pd(r2, y);
      const __m128d q = _mm_mul_pd(t, y);
      const __m128d w = _mm_mul_pd(t, t);
      for (int l = 0; l < D; ++l)
        acc[l] = _mm_add_pd(acc[l], _mm_add_pd(_mm_mul_pd(w, xj[l]), _mm_mul_pd(q, e[l])));
      const __m128d miss = _mm_sub_pd(one, _mm_mul_pd(t, r));
      stress = _mm_add_pd(stress, _mm_mul_pd(miss, miss));
    }
    for (int l = 0; l < D; ++l) acc_[l] += lane_sum(acc[l]);
    return lane_sum(stress);
  }

  // 1 / sqrt(r2) per lane, 0 for coincident nodes. The single-precision
  // estimate refined by two Newton steps (relative error near 1e-14) where r2
  // lies well inside the single-precision range, a square root and a
  // division elsewhere.
  static __m128d reciprocal_root(__m128d r2) {
    const __m128d low = _mm_set1_pd(1e-30), high = _mm_set1_pd(1e30);
    const __m128d inside = _mm_and_pd(_mm_cmpgt_pd(r2, low), _mm_cmplt_pd(r2, high));
    if (_mm_movemask_pd(inside) != 3) {
      const __m128d exact = _mm_div_pd(_mm_set1_pd(1.0), _mm_sqrt_pd(r2));
      return _mm_and_pd(_mm_cmpgt_pd(r2, _mm_setzero_pd()), exact);
    }
    __m128d y = _mm_cvtps_pd(_mm_rsqrt_ps(_mm_cvtpd_ps(r2)));
    const __m128d half = _mm_set1_pd(0.5), three_halves = _mm_set1_pd(1.5);
    const __m128d half_r2 = _mm_mul_pd(half, r2);
    for (int step = 0; step < 2; ++step)
      y = _mm_mul_pd(y, _mm_sub_pd(three_halves, _mm_mul_pd(half_r2, _mm_mul_pd(y, y))));
    return y;
  }

  static double lane_sum(__m128d v) { return _mm_cvtsd_f64(v) + _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }
#endif

  const float* inv_;
  const std::size_t c_;
  const int d_;
  double* x_;
  std::vector<double> weight_sums_, xi_, acc_;
  std::size_t pending_ = 0;
};

template <int D>
majorization_outcome run(const std::vector<float>& inv, int c, int d, std::vector<double>& x,
                         double stress, int sweep_limit, double tolerance,
                         const std::function<void(int, double)>& after_sweep) {
  majorization_outcome out;
  // A stress this small is rounding: distances right to about 1e-8.
  const double exact = 1e-16 * 0.5 * static_cast<double>(c) * (c - 1);
  if (!(stress > exact)) {
    out.converged = stress <= exact;
    return out;
  }
  sweeper<D> s(inv, c, d, x);
  double before = stress;
  while (out.sweeps < sweep_limit) {
    const double now = s.sweep();
    ++out.sweeps;
    if (after_sweep) after_sweep(out.sweeps, now);
    if (!std::isfinite(now)) break;
    if (std::fabs(before - now) < tolerance * before || now <= exact) {
      out.converged = true;
      break;
    }
    before = now;
    poll_interrupt();
  }
  return out;
}

}  // namespace

double rescale_to_distances(const std::vector<float>& inv, int c, int d, std::vector<double>& x) {
  const std::size_t C = static_cast<std::size_t>(c);
  double along = 0, square = 0, pairs = 0;
  for (std::size_t j = 0; j < C; ++j)
    for (std::size_t k = j + 1; k < C; ++k) {
      double r2 = 0;
      for (int l = 0; l < d; ++l) {
        const double e = x[l * C + j] - x[l * C + k];
        r2 += e * e;
      }
      const double t = inv[j * C + k];
      along += t * std::sqrt(r2);
      square += t * t * r2;
      pairs += 1;
    }
  if (!(square > 0) || !std::isfinite(square)) return pairs;
  const double s = along / square;
  for (double& e : x) e *= s;
  return pairs - along * along / square;
}

majorization_outcome majorize(const std::vector<float>& inv, int c, int d, std::vector<double>& x,
                              double stress, int sweep_limit, double tolerance,
                              const std::function<void(int, double)>& after_sweep) {
  switch (d) {
    case 1: return run<1>(inv, c, d, x, stress, sweep_limit, tolerance, after_sweep);
    case 2: return run<2>(inv, c, d, x, stress, sweep_limit, tolerance, after_sweep);
    case 3: return run<3>(inv, c, d, x, stress, sweep_limit, tolerance, after_sweep);
    default: return run<0>(inv, c, d, x, stress, sweep_limit, tolerance, after_sweep);
  }
}

}  // namespace layout
}  // namespace tarnwick
