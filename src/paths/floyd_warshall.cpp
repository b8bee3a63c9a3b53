// In-place closure of a distance matrix by repeated relaxation passes.
#include <vector>

#include "core/console.h"
#include "paths/kernels.h"

namespace tarnwick {
namespace paths {

void floyd_warshall(double* dist, int n) {
  if (n <= 0) return;
  const std::size_t N = static_cast<std::size_t>(n);
  // Row l is copied into `row` (contiguous; the matrix is column-major) and
  // kept equal to the matrix as its entries are lowered, so candidates read
  // the values of the moment, as the pass requires. Only row l changes while
  // row l is processed.
  std::vector<double> row(N);
  for (int pass = 0; pass < n; ++pass) {
    long changes = 0;
    for (std::size_t l = 0; l < N; ++l) {
      poll_interrupt();
      for (std::size_t k = 0; k < N; ++k) row[k] = dist[l + N * k];
      for (std::size_t m = 0; m < N; ++m) {
        const double* column = dist + N * m;
        double best = row[m];
        for (std::size_t k = 0; k < N; ++k) {
          const double cand = row[k] + column[k];
          if (!(best < cand)) best = cand;
        }
        if (row[m] > best) {
          row[m] = best;
          dist[l + N * m] = best;
          ++changes;
        }
      }
    }
    if (changes == 0) break;
  }
}

}  // namespace paths
}  // namespace tarnwick
