#include "projection/pivot_mds.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace tarnwick {
namespace layout {

namespace {

constexpr int most_pivots = 50;
constexpr int power_steps = 300;

inline double distance_of(float inverse) { return inverse > 0 ? 1.0 / inverse : 0.0; }

double dot(const double* a, const double* b, int k) {
  double s = 0;
  for (int i = 0; i < k; ++i) s += a[i] * b[i];
  return s;
}

// Farthest first: each pivot is the node farthest from those already chosen.
std::vector<int> choose_pivots(const std::vector<float>& inv, std::size_t c, int k) {
  std::vector<int> pivots;
  std::vector<double> nearest(c, HUGE_VAL);
  int next = 0;
  for (int p = 0; p < k; ++p) {
    pivots.push_back(next);
    const float* row = inv.data() + static_cast<std::size_t>(next) * c;
    int farthest = 0;
    for (std::size_t j = 0; j < c; ++j) {
      nearest[j] = std::min(nearest[j], distance_of(row[j]));
      if (nearest[j] > nearest[farthest]) farthest = static_cast<int>(j);
    }
    next = farthest;
  }
  return pivots;
}

// Orthonormalises the d columns of v (k entries each) in order; a column
// that is (nearly) dependent on the earlier ones becomes 0.
void orthonormalise(std::vector<double>& v, int k, int d) {
  for (int a = 0; a < d; ++a) {
    double* va = v.data() + static_cast<std::size_t>(a) * k;
    const double before = std::sqrt(dot(va, va, k));
    for (int b = 0; b < a; ++b) {
      const double* vb = v.data() + static_cast<std::size_t>(b) * k;
      const double along = dot(va, vb, k);
      for (int i = 0; i < k; ++i) va[i] -= along * vb[i];
    }
    const double norm = std::sqrt(dot(va, va, k));
    const double scale = norm > 1e-9 * before && norm > 0 ? 1 / norm : 0;
    for (int i = 0; i < k; ++i) va[i] *= scale;
  }
}

// The d leading eigenvectors of the symmetric k x k matrix b by subspace
// iteration from a fixed start, so that the result is reproducible.
std::vector<double> leading_eigenvectors(const std::vector<double>& b, int k, int d) {
  std::vector<double> v(static_cast<std::size_t>(k) * d), next(v.size());
  std::uint32_t state = 12345;
  for (double& e : v) {
    state = state * 1664525u + 1013904223u;
    e = static_cast<double>(state >> 8) / 16777216.0 - 0.5;
  }
  orthonormalise(v, k, d);
  for (int step = 0; step < power_steps; ++step) {
    for (int a = 0; a < d; ++a)
      for (int i = 0; i < k; ++i)
        next[static_cast<std::size_t>(a) * k + i] =
            dot(b.data() + static_cast<std::size_t>(i) * k, v.data() + static_cast<std::size_t>(a) * k, k);
    v.swap(next);
    orthonormalise(v, k, d);
  }
  return v;
}

}  // namespace

std::vector<double> pivot_mds_from_rows(const std::vector<double>& rows, int k, int c, int d) {
  const std::size_t C = static_cast<std::size_t>(c);
  std::vector<double> x(C * static_cast<std::size_t>(d), 0.0);
  if (c < 2 || k < 1) return x;
  // m (c x k, node-major): squared distances to the pivots, doubly centred.
  std::vector<double> m(C * k), row_mean(C, 0.0), column_mean(k, 0.0);
  for (int p = 0; p < k; ++p) {
    const double* row = rows.data() + static_cast<std::size_t>(p) * C;
    for (std::size_t j = 0; j < C; ++j) m[j * k + p] = row[j] * row[j];
  }
  double grand = 0;
  for (std::size_t j = 0; j < C; ++j)
    for (int p = 0; p < k; ++p) {
      row_mean[j] += m[j * k + p];
      column_mean[p] += m[j * k + p];
    }
  for (std::size_t j = 0; j < C; ++j) {
    grand += row_mean[j];
    row_mean[j] /= k;
  }
  for (int p = 0; p < k; ++p) column_mean[p] /= static_cast<double>(c);
  grand /= static_cast<double>(C * k);
  for (std::size_t j = 0; j < C; ++j)
    for (int p = 0; p < k; ++p)
      m[j * k + p] = -0.5 * (m[j * k + p] - row_mean[j] - column_mean[p] + grand);
  // b = m^T m (k x k), whose leading eigenvectors give the axes.
  std::vector<double> b(static_cast<std::size_t>(k) * k, 0.0);
  // One triangle summed, the other mirrored (the same products in the same
  // order, so the same values).
  for (std::size_t j = 0; j < C; ++j) {
    const double* mj = m.data() + j * k;
    for (int p = 0; p < k; ++p) {
      double* bp = b.data() + static_cast<std::size_t>(p) * k;
      const double mp = mj[p];
      for (int q = p; q < k; ++q) bp[q] += mp * mj[q];
    }
  }
  for (int p = 0; p < k; ++p)
    for (int q = 0; q < p; ++q)
      b[static_cast<std::size_t>(p) * k + q] = b[static_cast<std::size_t>(q) * k + p];
  const std::vector<double> v = leading_eigenvectors(b, k, d);
  for (int a = 0; a < d; ++a)
    for (std::size_t j = 0; j < C; ++j)
      x[a * C + j] = dot(m.data() + j * k, v.data() + static_cast<std::size_t>(a) * k, k);
  return x;
}

std::vector<double> pivot_mds(const std::vector<float>& inv, int c, int d) {
  const std::size_t C = static_cast<std::size_t>(c);
  if (c < 2) return std::vector<double>(C * static_cast<std::size_t>(d), 0.0);
  const int k = std::min(c, most_pivots);
  const std::vector<int> pivots = choose_pivots(inv, C, k);
  std::vector<double> rows(C * k);
  for (int p = 0; p < k; ++p) {
    const float* row = inv.data() + static_cast<std::size_t>(pivots[p]) * C;
    for (std::size_t j = 0; j < C; ++j) rows[p * C + j] = distance_of(row[j]);
  }
  return pivot_mds_from_rows(rows, k, c, d);
}

}  // namespace layout
}  // namespace tarnwick
