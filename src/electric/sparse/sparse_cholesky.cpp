// The CHOLMOD calls behind sparse_cholesky, every CHOLMOD object owned by
// one RAII holder.
#include "electric/sparse/sparse_cholesky.h"

#include <cholmod.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace tarnwick {

struct sparse_cholesky::state {
  cholmod_common common;
  cholmod_sparse* lower = nullptr;
  cholmod_factor* factor = nullptr;
  int size = 0;
  state() {
    cholmod_l_start(&common);
    common.print = 0;  // no output of its own; failures come back as status
  }
  ~state() {
    if (factor) cholmod_l_free_factor(&factor, &common);
    if (lower) cholmod_l_free_sparse(&lower, &common);
    cholmod_l_finish(&common);
  }
  void check_memory() const {
    if (common.status == CHOLMOD_OUT_OF_MEMORY) throw std::bad_alloc();
  }
};

sparse_cholesky::sparse_cholesky(const grounded_laplacian& a, double retry_bytes)
    : state_(new state) {
  state& s = *state_;
  s.size = a.size;
  const std::size_t m = static_cast<std::size_t>(a.size);
  // The lower triangle: in column j, the rows at or below j.
  std::int64_t kept = 0;
  for (std::size_t j = 0; j < m; ++j)
    for (std::int64_t k = a.start[j]; k < a.start[j + 1]; ++k)
      if (static_cast<std::size_t>(a.row[k]) >= j) ++kept;
  s.lower = cholmod_l_allocate_sparse(m, m, static_cast<std::size_t>(std::max<std::int64_t>(kept, 1)),
                                      1, 1, -1, CHOLMOD_REAL, &s.common);
  if (!s.lower) throw std::bad_alloc();
  auto* p = static_cast<SuiteSparse_long*>(s.lower->p);
  auto* i = static_cast<SuiteSparse_long*>(s.lower->i);
  auto* x = static_cast<double*>(s.lower->x);
  SuiteSparse_long at = 0;
  for (std::size_t j = 0; j < m; ++j) {
    p[j] = at;
    for (std::int64_t k = a.start[j]; k < a.start[j + 1]; ++k)
      if (static_cast<std::size_t>(a.row[k]) >= j) {
        i[at] = a.row[k];
        x[at] = a.value[k];
        ++at;
      }
  }
  p[m] = at;
  s.common.nmethods = 1;
  s.common.method[0].ordering = CHOLMOD_AMD;
  analyse();
  if (predicted_bytes() <= retry_bytes) {
    cholmod_l_free_factor(&s.factor, &s.common);
    s.common.nmethods = 0;  // CHOLMOD's default choice
    analyse();
  }
}

void sparse_cholesky::analyse() {
  state& s = *state_;
  s.factor = cholmod_l_analyze(s.lower, &s.common);
  s.check_memory();
  if (!s.factor) throw std::bad_alloc();
}

sparse_cholesky::~sparse_cholesky() = default;

std::unique_ptr<sparse_cholesky> sparse_cholesky::copy() const {
  std::unique_ptr<sparse_cholesky> out(new sparse_cholesky);
  out->state_.reset(new state);
  state& t = *out->state_;
  const state& s = *state_;
  t.size = s.size;
  t.common.nmethods = s.common.nmethods;
  t.common.method[0] = s.common.method[0];
  t.lower = cholmod_l_copy_sparse(s.lower, &t.common);
  t.check_memory();
  if (!t.lower) throw std::bad_alloc();
  t.factor = cholmod_l_copy_factor(s.factor, &t.common);
  t.check_memory();
  if (!t.factor) throw std::bad_alloc();
  return out;
}

bool sparse_cholesky::refactorise(const grounded_laplacian& a, const std::vector<double>& value) {
  state& s = *state_;
  auto* x = static_cast<double*>(s.lower->x);
  SuiteSparse_long at = 0;
  const std::size_t m = static_cast<std::size_t>(a.size);
  for (std::size_t j = 0; j < m; ++j)
    for (std::int64_t k = a.start[j]; k < a.start[j + 1]; ++k)
      if (static_cast<std::size_t>(a.row[k]) >= j) x[at++] = value[k];
  return factorise();
}

double sparse_cholesky::predicted_bytes() const {
  const cholmod_factor* f = state_->factor;
  // The values and the row indices of a supernodal factor, or the
  // simplicial factor's values, indices and column pointers.
  if (f->is_super)
    return 8.0 * static_cast<double>(f->xsize) + 8.0 * static_cast<double>(f->ssize);
  return 16.0 * state_->common.lnz + 24.0 * static_cast<double>(f->n);
}

double sparse_cholesky::predicted_flops() const { return state_->common.fl; }

bool sparse_cholesky::factorise() {
  state& s = *state_;
  cholmod_l_factorize(s.lower, s.factor, &s.common);
  s.check_memory();
  return s.common.status == CHOLMOD_OK && s.factor->minor == s.factor->n;
}

std::int64_t sparse_cholesky::nonzeros() const {
  const cholmod_factor* f = state_->factor;
  return static_cast<std::int64_t>(f->is_super ? f->xsize : state_->common.lnz);
}

struct sparse_cholesky::workspace::state {
  cholmod_common common;
  cholmod_dense *x = nullptr, *y = nullptr, *e = nullptr;  // reused by cholmod_l_solve2
  state() {
    cholmod_l_start(&common);
    common.print = 0;
  }
  ~state() {
    for (cholmod_dense** d : {&x, &y, &e})
      if (*d) cholmod_l_free_dense(d, &common);
    cholmod_l_finish(&common);
  }
};

sparse_cholesky::workspace::workspace() : state_(new state) {}
sparse_cholesky::workspace::~workspace() = default;
sparse_cholesky::workspace::workspace(workspace&&) noexcept = default;
sparse_cholesky::workspace& sparse_cholesky::workspace::operator=(workspace&&) noexcept = default;

void sparse_cholesky::solve(std::vector<double>& b, int columns) {
  if (!own_workspace_) own_workspace_ = std::make_unique<workspace>();
  solve(b, columns, *own_workspace_);
}

void sparse_cholesky::solve(std::vector<double>& b, int columns, workspace& scratch) const {
  const state& s = *state_;
  if (s.size == 0 || columns == 0) return;
  workspace::state& w = *scratch.state_;
  cholmod_dense rhs;
  std::memset(&rhs, 0, sizeof rhs);
  rhs.nrow = static_cast<std::size_t>(s.size);
  rhs.ncol = static_cast<std::size_t>(columns);
  rhs.nzmax = rhs.nrow * rhs.ncol;
  rhs.d = rhs.nrow;
  rhs.x = b.data();
  rhs.xtype = CHOLMOD_REAL;
  rhs.dtype = CHOLMOD_DOUBLE;
  // A solve of A x = b only reads the factor; everything it writes lies in
  // this thread's workspace.
  const int ok = cholmod_l_solve2(CHOLMOD_A, s.factor, &rhs, nullptr, &w.x, nullptr, &w.y,
                                  &w.e, &w.common);
  if (w.common.status == CHOLMOD_OUT_OF_MEMORY || !ok || !w.x) throw std::bad_alloc();
  const double* x = static_cast<const double*>(w.x->x);
  std::copy(x, x + rhs.nzmax, b.begin());
}

std::vector<double> sparse_cholesky::inverse_diagonal() {
  state& s = *state_;
  cholmod_factor* f = s.factor;
  if (!cholmod_l_change_factor(CHOLMOD_REAL, 0, 0, 1, 1, f, &s.common)) {
    s.check_memory();
    throw std::runtime_error("the factor could not be turned into LDL' form");
  }
  const std::size_t m = f->n;
  const auto* p = static_cast<const SuiteSparse_long*>(f->p);
  const auto* row = static_cast<const SuiteSparse_long*>(f->i);
  const double* x = static_cast<const double*>(f->x);  // d_j first in column j, then L
  const auto* perm = static_cast<const SuiteSparse_long*>(f->Perm);
  // Each column: the diagonal, then the rows below it ascending.
  for (std::size_t j = 0; j < m; ++j)
    if (!std::is_sorted(row + p[j], row + p[j + 1]) || row[p[j]] != static_cast<SuiteSparse_long>(j))
      throw std::runtime_error("the factor's columns are not in order");
  // Z = A^{-1} on the pattern of L, from the last column back:
  //   Z(i, j) = -sum_k L(k, j) Z(i, k),  Z(j, j) = 1/d_j - sum_k L(k, j) Z(k, j),
  // k over the rows below j in column j; every Z(i, k) needed lies in the
  // pattern (the rows of a column of L form a clique of the filled graph).
  // Z is symmetric: each Z(r_b, r_a), a < b, of column j's rows r_1 < r_2 <
  // ... is read once, from column r_a, whose rows below r_a include every
  // r_b in order, so one forward scan of that column finds them all.
  std::vector<double> z(static_cast<std::size_t>(p[m]), 0.0), sum;
  for (std::size_t jj = m; jj-- > 0;) {
    const SuiteSparse_long begin = p[jj] + 1, end = p[jj + 1];
    const SuiteSparse_long count = end - begin;
    sum.assign(static_cast<std::size_t>(count), 0.0);
    for (SuiteSparse_long a = 0; a < count; ++a) {
      const SuiteSparse_long ra = row[begin + a];
      const double la = x[begin + a];
      sum[a] += la * z[p[ra]];
      SuiteSparse_long q = p[ra] + 1;
      const SuiteSparse_long last = p[ra + 1];
      for (SuiteSparse_long b = a + 1; b < count; ++b) {
        const SuiteSparse_long rb = row[begin + b];
        while (q < last && row[q] < rb) ++q;
        if (q == last || row[q] != rb)
          throw std::runtime_error("the factor's pattern is not closed under elimination");
        sum[a] += x[begin + b] * z[q];
        sum[b] += la * z[q];
      }
    }
    double diagonal_sum = 0;
    for (SuiteSparse_long a = 0; a < count; ++a) {
      z[begin + a] = -sum[a];
      diagonal_sum += x[begin + a] * z[begin + a];
    }
    z[p[jj]] = 1 / x[p[jj]] - diagonal_sum;
  }
  std::vector<double> diagonal(m);
  for (std::size_t k = 0; k < m; ++k) diagonal[perm ? perm[k] : k] = z[p[k]];
  return diagonal;
}

}  // namespace tarnwick
