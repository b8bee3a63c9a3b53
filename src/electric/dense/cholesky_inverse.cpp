// Inverse from a Cholesky factor: for each block of columns, L y = e_j and
// L' x = y over the trailing rows, then the lower triangle mirrored.
#include "electric/dense/cholesky_inverse.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "core/threads.h"

extern "C" void dtrsm_(const char* side, const char* uplo, const char* transa, const char* diag,
                       const int* m, const int* n, const double* alpha, const double* a,
                       const int* lda, double* b, const int* ldb, std::size_t side_length,
                       std::size_t uplo_length, std::size_t transa_length,
                       std::size_t diag_length);

extern "C" void dgemm_(const char* transa, const char* transb, const int* m, const int* n,
                       const int* k, const double* alpha, const double* a, const int* lda,
                       const double* b, const int* ldb, const double* beta, double* c,
                       const int* ldc, std::size_t transa_length, std::size_t transb_length);
extern "C" void dsyrk_(const char* uplo, const char* trans, const int* n, const int* k,
                       const double* alpha, const double* a, const int* lda, const double* beta,
                       double* c, const int* ldc, std::size_t uplo_length,
                       std::size_t trans_length);
extern "C" void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info,
                        std::size_t uplo_length);

namespace tarnwick {
namespace {

// Columns per step of the factorisation, and rows per task of its panel.
constexpr int factor_width = 128;
constexpr int panel_rows = 256;

// Columns per block: wide enough for the solves to stream the factor once
// per block, narrow enough to spread the uneven blocks over the threads.
constexpr int block_width = 32;

// The trailing lower triangle from column `first` on, A22 += alpha L21 L21'
// with L21 the kb columns from k0, in column blocks on the threads.
void trailing_update(double* m, int n, int k0, int kb, int first, double alpha) {
  const std::size_t N = static_cast<std::size_t>(n);
  const auto at = [&](int i, int j) { return m + static_cast<std::size_t>(i) + N * j; };
  const double one = 1.0;
  const int below = n - first;
  if (below <= 0) return;
  const std::size_t column_blocks =
      (static_cast<std::size_t>(below) + factor_width - 1) / factor_width;
  parallel_chunks(
      chunk_plan(column_blocks, 1), 0, [] { return 0; },
      [&](std::size_t begin, std::size_t end, int&) {
        for (std::size_t b = begin; b < end; ++b) {
          const int j0 = first + static_cast<int>(b) * factor_width;
          const int jb = std::min(factor_width, n - j0);
          dsyrk_("L", "N", &jb, &kb, &alpha, at(j0, k0), &n, &one, at(j0, j0), &n, 1, 1);
          const int rest = n - j0 - jb;
          if (rest > 0)
            dgemm_("N", "T", &rest, &jb, &kb, &alpha, at(j0 + jb, k0), &n, at(j0, k0), &n, &one,
                   at(j0 + jb, j0), &n, 1, 1);
        }
      },
      [](std::size_t, const int&) {});
}

}  // namespace

int cholesky_factor(double* m, int n) {
  const std::size_t N = static_cast<std::size_t>(n);
  const auto at = [&](int i, int j) { return m + static_cast<std::size_t>(i) + N * j; };
  const double one = 1;
  for (int k0 = 0; k0 < n; k0 += factor_width) {
    const int kb = std::min(factor_width, n - k0);
    int info = 0;
    dpotrf_("L", &kb, at(k0, k0), &n, &info, 1);
    if (info != 0) return info + k0;
    const int below = n - k0 - kb;
    if (below == 0) break;
    // The panel under the diagonal block: L21 = A21 L11^-T, row blocks apart.
    const std::size_t row_blocks = (static_cast<std::size_t>(below) + panel_rows - 1) / panel_rows;
    parallel_chunks(
        chunk_plan(row_blocks, 1), 0, [] { return 0; },
        [&](std::size_t begin, std::size_t end, int&) {
          for (std::size_t b = begin; b < end; ++b) {
            const int r0 = k0 + kb + static_cast<int>(b) * panel_rows;
            const int rows = std::min(panel_rows, n - r0);
            dtrsm_("R", "L", "T", "N", &rows, &kb, &one, at(k0, k0), &n, at(r0, k0), &n, 1, 1, 1,
                   1);
          }
        },
        [](std::size_t, const int&) {});
    // The trailing lower triangle: A22 -= L21 L21', column blocks apart.
    trailing_update(m, n, k0, kb, k0 + kb, -1.0);
  }
  return 0;
}

bool laplacian_factor(double* m, double* to_ground, int n) {
  const std::size_t N = static_cast<std::size_t>(n);
  const auto at = [&](int i, int j) { return m + static_cast<std::size_t>(i) + N * j; };
  // Conductances stay positive throughout: the Schur complement of a
  // Laplacian is one, its new conductances c(i, j) + l(i, k) l(j, k).
  for (int k0 = 0; k0 < n; k0 += factor_width) {
    const int kb = std::min(factor_width, n - k0);
    const int k1 = k0 + kb;
    for (int k = k0; k < k1; ++k) {
      double* col = at(0, k);
      double pivot = to_ground[k];
      for (int i = k + 1; i < n; ++i) pivot += col[i];
      if (!(pivot > 0) || !std::isfinite(pivot)) return false;
      const double root = std::sqrt(pivot);
      col[k] = root;
      const double ground_share = to_ground[k] / root;
      for (int i = k + 1; i < n; ++i) {
        col[i] /= root;
        to_ground[i] += col[i] * ground_share;
      }
      // The panel's later columns: c(i, j) += l(i, k) l(j, k), rows i >= j.
      for (int j = k + 1; j < k1; ++j) {
        const double ljk = col[j];
        if (ljk == 0) continue;
        double* cj = at(0, j);
        for (int i = j + 1; i < n; ++i) cj[i] += col[i] * ljk;
      }
    }
    const int below = n - k1;
    if (below == 0) break;
    // The trailing lower triangle: C22 += L21 L21', column blocks apart.
    trailing_update(m, n, k0, kb, k1, 1.0);
  }
  // The factor of the Laplacian itself has the conductances' opposite signs
  // off the diagonal.
  for (std::size_t j = 0; j < N; ++j)
    for (std::size_t i = j + 1; i < N; ++i) m[i + N * j] = -m[i + N * j];
  return true;
}

bool invert_from_cholesky(double* m, int n) {
  if (n < 1) return true;
  const std::size_t N = static_cast<std::size_t>(n);
  std::vector<double> inverse(N * N, 0.0);
  const std::size_t blocks = (N + block_width - 1) / block_width;
  // Each block writes its own columns of `inverse`, rows j0 and below; the
  // factor is only read.
  parallel_chunks(
      chunk_plan(blocks, 1), 0, [] { return std::vector<double>(); },
      [&](std::size_t begin, std::size_t end, std::vector<double>& y) {
        for (std::size_t b = begin; b < end; ++b) {
          const int j0 = static_cast<int>(b) * block_width;
          const int width = std::min(block_width, n - j0);
          const int rows = n - j0;
          y.assign(static_cast<std::size_t>(rows) * width, 0.0);
          for (int k = 0; k < width; ++k) y[k + static_cast<std::size_t>(rows) * k] = 1;
          const double one = 1;
          const double* l = m + static_cast<std::size_t>(j0) * (N + 1);
          dtrsm_("L", "L", "N", "N", &rows, &width, &one, l, &n, y.data(), &rows, 1, 1, 1, 1);
          dtrsm_("L", "L", "T", "N", &rows, &width, &one, l, &n, y.data(), &rows, 1, 1, 1, 1);
          // Column j0 + k of the inverse, rows j0 onwards.
          for (int k = 0; k < width; ++k) {
            const double* from = y.data() + static_cast<std::size_t>(rows) * k;
            std::copy(from, from + rows, inverse.data() + j0 + N * (j0 + k));
          }
        }
      },
      [](std::size_t, const std::vector<double>&) {});
  // The lower triangle (row >= column) is each entry's value.
  for (std::size_t j = 0; j < N; ++j)
    for (std::size_t i = j + 1; i < N; ++i) inverse[j + N * i] = inverse[i + N * j];
  for (double x : inverse)
    if (!std::isfinite(x)) return false;
  std::copy(inverse.begin(), inverse.end(), m);
  return true;
}

}  // namespace tarnwick
