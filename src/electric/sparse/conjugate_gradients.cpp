// Jacobi-preconditioned conjugate gradients over a block of right-hand
// sides.
#include "electric/sparse/conjugate_gradients.h"

#include <cmath>

#include "core/cpu_clones.h"

namespace tarnwick {
namespace {

// Q = A P over the unknowns, for K node-major columns, and each column's
// p'q on the way (summed in the order of the unknowns).
template <std::size_t K>
TARNWICK_AVX2_CLONE void multiply_block(const grounded_laplacian& a, const double* p, double* q, double* pq) {
  const std::int64_t* start = a.start.data();
  const int* row = a.row.data();
  const double* value = a.value.data();
  for (std::size_t c = 0; c < K; ++c) pq[c] = 0;
  for (int j = 0; j < a.size; ++j) {
    double out[K] = {};
    for (std::int64_t e = start[j]; e < start[j + 1]; ++e) {
      const double w = value[e];
      const double* in = p + K * static_cast<std::size_t>(row[e]);
      for (std::size_t c = 0; c < K; ++c) out[c] += w * in[c];
    }
    const std::size_t at = K * static_cast<std::size_t>(j);
    for (std::size_t c = 0; c < K; ++c) {
      q[at + c] = out[c];
      pq[c] += p[at + c] * out[c];
    }
  }
}

// r -= alpha q, with each column's r'D^-1 r and r'r.
template <std::size_t K>
TARNWICK_AVX2_CLONE void residual_pass(std::size_t m, const double* inverse_diagonal,
                                       const double* alpha, const double* q, double* r,
                                       double* rz, double* rr) {
  for (std::size_t c = 0; c < K; ++c) rz[c] = rr[c] = 0;
  for (std::size_t i = 0; i < m; ++i) {
    const std::size_t at = i * K;
    const double d = inverse_diagonal[i];
    for (std::size_t c = 0; c < K; ++c) {
      const double v = r[at + c] - alpha[c] * q[at + c];
      r[at + c] = v;
      rz[c] += v * (d * v);
      rr[c] += v * v;
    }
  }
}

// x += alpha p, then p = D^-1 r + beta p.
template <std::size_t K>
TARNWICK_AVX2_CLONE void update_pass(std::size_t m, const double* inverse_diagonal,
                                     const double* alpha, const double* beta, const double* r,
                                     double* p, double* x) {
  for (std::size_t i = 0; i < m; ++i) {
    const std::size_t at = i * K;
    const double d = inverse_diagonal[i];
    for (std::size_t c = 0; c < K; ++c) {
      x[at + c] += alpha[c] * p[at + c];
      p[at + c] = d * r[at + c] + beta[c] * p[at + c];
    }
  }
}

}  // namespace

jacobi_cg::jacobi_cg(const grounded_laplacian& a) : a_(&a) {
  const std::size_t m = static_cast<std::size_t>(a.size);
  inverse_diagonal_.resize(m);
  for (std::size_t i = 0; i < m; ++i) inverse_diagonal_[i] = 1 / a.diagonal[i];
}

template <std::size_t K>
void jacobi_cg::solve_width(const double* b, double* x, int columns, double tolerance, int limit,
                            cg_outcome* outcomes) {
  const std::size_t m = static_cast<std::size_t>(a_->size), used = static_cast<std::size_t>(columns);
  r_.assign(m * K, 0.0);
  p_.assign(m * K, 0.0);
  q_.assign(m * K, 0.0);
  x_.assign(m * K, 0.0);
  double rz[K] = {}, goal[K] = {}, pq[K] = {}, next_rz[K], rr[K], alpha[K], beta[K];
  bool active[K];
  for (std::size_t i = 0; i < m; ++i)
    for (std::size_t c = 0; c < used; ++c) {
      const std::size_t at = i * K + c;
      const double value = b[i * used + c];
      r_[at] = value;
      p_[at] = inverse_diagonal_[i] * value;
      rz[c] += value * p_[at];
      goal[c] += value * value;
    }
  int running = 0;
  for (std::size_t c = 0; c < K; ++c) {
    rr[c] = goal[c];
    goal[c] *= tolerance * tolerance;
    active[c] = !(rr[c] <= goal[c]);
    running += active[c];
    if (c < used) outcomes[c] = cg_outcome{0, !active[c]};
  }
  // Each iteration makes three passes over the vectors: the product (with
  // p'q), the residual (with its norms), and the step of x and the next
  // direction; z = D^-1 r is recomputed where needed rather than stored.
  for (int iteration = 1; running > 0 && iteration <= limit; ++iteration) {
    multiply_block<K>(*a_, p_.data(), q_.data(), pq);
    for (std::size_t c = 0; c < K; ++c) {
      if (active[c] && !(pq[c] > 0)) {  // no direction left: as far as it goes
        active[c] = false;
        --running;
      }
      alpha[c] = active[c] ? rz[c] / pq[c] : 0.0;
    }
    residual_pass<K>(m, inverse_diagonal_.data(), alpha, q_.data(), r_.data(), next_rz, rr);
    for (std::size_t c = 0; c < K; ++c) {
      if (active[c]) {
        if (c < used) outcomes[c].iterations = iteration;
        if (rr[c] <= goal[c]) {
          if (c < used) outcomes[c].converged = true;
          active[c] = false;
          --running;
        }
      }
      // A finished column keeps its x and r (alpha 0 from the next
      // iteration on); its p is reset to z so that it stays finite.
      beta[c] = active[c] ? next_rz[c] / rz[c] : 0.0;
      if (active[c]) rz[c] = next_rz[c];
    }
    update_pass<K>(m, inverse_diagonal_.data(), alpha, beta, r_.data(), p_.data(), x_.data());
  }
  for (std::size_t i = 0; i < m; ++i)
    for (std::size_t c = 0; c < used; ++c) x[i * used + c] = x_[i * K + c];
}

void jacobi_cg::solve(const double* b, double* x, int columns, double tolerance, int limit,
                      cg_outcome* outcomes) {
  // The columns are padded to the next width of 1, 2, 4, 8 or 16, so that
  // every inner loop has a trip count the compiler knows; padding columns
  // are zero and converged from the start. Each column's arithmetic is the
  // same at any width, so the width changes no result.
  if (columns <= 1)
    solve_width<1>(b, x, columns, tolerance, limit, outcomes);
  else if (columns <= 2)
    solve_width<2>(b, x, columns, tolerance, limit, outcomes);
  else if (columns <= 4)
    solve_width<4>(b, x, columns, tolerance, limit, outcomes);
  else if (columns <= 8)
    solve_width<8>(b, x, columns, tolerance, limit, outcomes);
  else
    solve_width<16>(b, x, columns, tolerance, limit, outcomes);
}

}  // namespace tarnwick
