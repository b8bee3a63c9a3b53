#include "projection/stress_majorization.h"

#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <xmmintrin.h>
#define TARNWICK_LAYOUT_FOUR_LANES 1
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
        weight_sums_(c_, 0.0), xi_(d_), acc_(d_), xf_(x.begin(), x.end()) {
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
#ifdef TARNWICK_LAYOUT_FOUR_LANES
      if constexpr (D > 0) stress += four_lanes(row, j, end);
#endif
      for (; j < end; ++j) stress += one_pair(row[j], j);
    }
    if (weight_sums_[i] > 0)
      for (int l = 0; l < d; ++l) {
        x_[l * c_ + i] = acc_[l] / weight_sums_[i];
        xf_[l * c_ + i] = static_cast<float>(x_[l * c_ + i]);
      }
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

#ifdef TARNWICK_LAYOUT_FOUR_LANES
  // Partners j .. j + 3 at once in single precision, one per lane, from the
  // single-precision copy of the layout: 1 / r from the hardware estimate
  // and one Newton step (relative error near 1e-7, far below what a picture
  // or the convergence test can tell), 0 for coincident nodes. Sums leave
  // the lanes in double precision. Leaves j at the first partner not seen.
  double four_lanes(const float* row, std::size_t& j, std::size_t end) {
    __m128 xi[D], acc[D];
    for (int l = 0; l < D; ++l) {
      xi[l] = _mm_set1_ps(static_cast<float>(xi_[l]));
      acc[l] = _mm_setzero_ps();
    }
    __m128 stress = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f),
                 three_halves = _mm_set1_ps(1.5f), tiny = _mm_set1_ps(1e-30f);
    const float* xf = xf_.data();
    int since_flush = 0;
    for (; j + 3 < end; j += 4) {
      const __m128 t = _mm_loadu_ps(row + j);
      __m128 xj[D], e[D];
      __m128 r2 = _mm_setzero_ps();
      for (int l = 0; l < D; ++l) {
        xj[l] = _mm_loadu_ps(xf + l * c_ + j);
        e[l] = _mm_sub_ps(xi[l], xj[l]);
        r2 = _mm_add_ps(r2, _mm_mul_ps(e[l], e[l]));
      }
      __m128 y = _mm_rsqrt_ps(r2);
      y = _mm_mul_ps(y, _mm_sub_ps(three_halves, _mm_mul_ps(_mm_mul_ps(half, r2), _mm_mul_ps(y, y))));
      y = _mm_and_ps(_mm_cmpgt_ps(r2, tiny), y);
      const __m128 r = _mm_mul_ps(r2, y);
      const __m128 q = _mm_mul_ps(t, y);
      const __m128 w = _mm_mul_ps(t, t);
      for (int l = 0; l < D; ++l)
        acc[l] = _mm_add_ps(acc[l], _mm_add_ps(_mm_mul_ps(w, xj[l]), _mm_mul_ps(q, e[l])));
      const __m128 miss = _mm_sub_ps(one, _mm_mul_ps(t, r));
      stress = _mm_add_ps(stress, _mm_mul_ps(miss, miss));
      // Partial sums go to double every 64 partners, so that single
      // precision never sums more than 16 terms a lane.
      if (++since_flush == 16) {
        since_flush = 0;
        for (int l = 0; l < D; ++l) {
          acc_[l] += lane_sum(acc[l]);
          acc[l] = _mm_setzero_ps();
        }
        stress_part_ += lane_sum(stress);
        stress = _mm_setzero_ps();
      }
    }
    for (int l = 0; l < D; ++l) acc_[l] += lane_sum(acc[l]);
    const double total = stress_part_ + lane_sum(stress);
    stress_part_ = 0;
    return total;
  }

  static double lane_sum(__m128 v) {
    float lanes[4];
    _mm_storeu_ps(lanes, v);
    return (static_cast<double>(lanes[0]) + lanes[1]) + (static_cast<double>(lanes[2]) + lanes[3]);
  }
#endif

  const float* inv_;
  const std::size_t c_;
  const int d_;
  double* x_;
  std::vector<double> weight_sums_, xi_, acc_;
  // The layout in single precision, as the four-lane loop reads it.
  std::vector<float> xf_;
  double stress_part_ = 0;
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
