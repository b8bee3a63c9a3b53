// Inverse from a Cholesky factor: for each block of columns, L y = e_j and
// L' x = y over the trailing rows, then the lower triangle mirrored.
#include "electric/cholesky_inverse.h"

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

namespace tarnwick {
namespace {

// Columns per block: wide enough for the solves to stream the factor once
// per block, narrow enough to spread the uneven blocks over the threads.
constexpr int block_width = 32;

}  // namespace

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
