/*
 * Supplies the linear algebra for signed graphs: a LAPACK solver for symmetric matrices, and
 * products with the adjacency matrix and Laplacian that walk the ties without forming a matrix.
 * The dense matrix is built from the tie list, the products from the neighbour lists, and both
 * take a tie's value as sign times strength, or strength alone when absolute is set.
 */
#include "signed/dense_eigen.h"

#include <algorithm>
#include <stdexcept>
#include <string>

extern "C" {
// Fortran passes every argument by address; the three trailing sizes are the hidden lengths of the
// character arguments.
void dsyevr_(const char* jobz, const char* range, const char* uplo, const int* n, double* a,
             const int* lda, const double* vl, const double* vu, const int* il, const int* iu,
             const double* abstol, int* m, double* w, double* z, const int* ldz, int* isuppz,
             double* work, const int* lwork, int* iwork, const int* liwork, int* info,
             std::size_t jobz_length, std::size_t range_length, std::size_t uplo_length);
}

namespace tarnwick {
namespace balance {

// The solve overwrites a, so its contents are lost to the caller. Eigenvalues come in ascending
// order. With vectors, only numbers il to iu, counted from 1, are found, and z receives one column
// of n entries for each; without, il and iu are ignored and all n values return.
std::vector<double> symmetric_eigen(std::vector<double>& a, int n, bool vectors, int il, int iu,
                                    std::vector<double>* z) {
  if (n == 0) return {};
  const char jobz = vectors ? 'V' : 'N', range = vectors ? 'I' : 'A', uplo = 'L';
  const double vl = 0, vu = 0, abstol = 0;
  int found = 0, info = 0;
  std::vector<double> w(static_cast<std::size_t>(n));
  const int cols = vectors ? iu - il + 1 : 1;
  std::vector<double> zbuf;
  if (vectors) zbuf.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(cols));
  // Without vectors LAPACK does not use z, but it still gets a valid pointer and a leading
  // dimension of at least 1.
  double* zp = vectors ? zbuf.data() : w.data();
  const int ldz = vectors ? n : 1;
  std::vector<int> isuppz(2 * static_cast<std::size_t>(std::max(1, cols)));
  // Workspace query, then the solve.
  int lwork = -1, liwork = -1, iwork_size = 0;
  double work_size = 0;
  // Lengths of -1 ask only for the best workspace sizes, returned in work_size and iwork_size; the
  // matrix is not solved yet.
  dsyevr_(&jobz, &range, &uplo, &n, a.data(), &n, &vl, &vu, &il, &iu, &abstol, &found, w.data(),
          zp, &ldz, isuppz.data(), &work_size, &lwork, &iwork_size, &liwork, &info, 1, 1, 1);
  if (info != 0) throw std::runtime_error("LAPACK dsyevr workspace query failed");
  lwork = static_cast<int>(work_size);
  liwork = iwork_size;
  std::vector<double> work(static_cast<std::size_t>(std::max(1, lwork)));
  std::vector<int> iwork(static_cast<std::size_t>(std::max(1, liwork)));
  dsyevr_(&jobz, &range, &uplo, &n, a.data(), &n, &vl, &vu, &il, &iu, &abstol, &found, w.data(),
          zp, &ldz, isuppz.data(), work.data(), &lwork, iwork.data(), &liwork, &info, 1, 1, 1);
  if (info != 0)
    throw std::runtime_error("LAPACK dsyevr failed (info " + std::to_string(info) + ")");
  w.resize(static_cast<std::size_t>(found));
  if (vectors && z) *z = std::move(zbuf);
  return w;
}

std::vector<double> dense_adjacency(const signed_graph& g, bool absolute) {
  const std::size_t n = static_cast<std::size_t>(g.n);
  std::vector<double> a(n * n, 0.0);
  for (std::size_t t = 0; t < g.ties(); ++t) {
    const double v = absolute ? g.strength[t] : g.sign[t] * g.strength[t];
    const auto i = static_cast<std::size_t>(g.lo[t]), j = static_cast<std::size_t>(g.hi[t]);
    // Both triangles are filled, so row or column order makes no difference to the reader.
    a[i + n * j] = a[j + n * i] = v;
  }
  return a;
}

// x and y must be separate buffers, because later rows still read x after y[a] is written.
void adjacency_times(const signed_graph& g, bool absolute, const double* x, double* y) {
  for (int a = 0; a < g.n; ++a) {
    double s = 0;
    for (std::size_t p = g.start[static_cast<std::size_t>(a)];
         p < g.start[static_cast<std::size_t>(a) + 1]; ++p) {
      const auto t = static_cast<std::size_t>(g.tie[p]);
      const double v = absolute ? g.strength[t] : g.sign[t] * g.strength[t];
      s += v * x[g.neighbour[p]];
    }
    y[a] = s;
  }
}

std::vector<double> absolute_degrees(const signed_graph& g) {
  std::vector<double> d(static_cast<std::size_t>(g.n), 0.0);
  for (std::size_t t = 0; t < g.ties(); ++t) {
    d[static_cast<std::size_t>(g.lo[t])] += g.strength[t];
    d[static_cast<std::size_t>(g.hi[t])] += g.strength[t];
  }
  return d;
}

// Takes D x - A x in two steps, with y holding A x in between. Two nodes joined by a negative tie
// of strength 2, with x = (1, -1), give A x = (2, -2) and D x = (2, -2), hence 0: a split without
// conflict.
void signed_laplacian_times(const signed_graph& g, const std::vector<double>& degree,
                            const double* x, double* y) {
  adjacency_times(g, false, x, y);
  for (std::size_t a = 0; a < static_cast<std::size_t>(g.n); ++a)
    y[a] = degree[a] * x[a] - y[a];
}

}  // namespace balance
}  // namespace tarnwick
