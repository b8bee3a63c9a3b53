// A sparse Cholesky factor of a grounded Laplacian (CHOLMOD, fill-reducing
// ordering, supernodal where that pays). The symbolic analysis predicts the
// factor's size and work before any numeric work, so that the caller can
// choose another solver when it would not fit.
#ifndef TARNWICK_SPARSE_CHOLESKY_H
#define TARNWICK_SPARSE_CHOLESKY_H

#include <cstdint>
#include <memory>
#include <vector>

#include "electric/sparse/sparse_laplacian.h"

namespace tarnwick {

class sparse_cholesky {
 public:
  // What one thread's solves need of their own: a CHOLMOD workspace and
  // status (a solve only reads the factor, so threads may solve with one
  // factor at once, each with its own workspace).
  class workspace {
   public:
    workspace();
    ~workspace();
    workspace(workspace&&) noexcept;
    workspace& operator=(workspace&&) noexcept;

   private:
    friend class sparse_cholesky;
    struct state;
    std::unique_ptr<state> state_;
  };

  // Analyses the pattern of `a` (the lower triangle is copied; `a` need not
  // outlive this object): first with the minimum degree ordering alone,
  // and where that factor would take at most `retry_bytes`, again with
  // CHOLMOD's choice among its orderings (nested dissection included),
  // which costs more time and may find a smaller factor. Throws
  // std::bad_alloc when CHOLMOD runs out of memory.
  sparse_cholesky(const grounded_laplacian& a, double retry_bytes);
  ~sparse_cholesky();
  sparse_cholesky(const sparse_cholesky&) = delete;
  sparse_cholesky& operator=(const sparse_cholesky&) = delete;

  // A copy of the analysis (and of the matrix) with its own CHOLMOD
  // state, for another thread to factorise matrices of the same pattern.
  std::unique_ptr<sparse_cholesky> copy() const;
  // Numeric factorisation of the matrix of the same pattern whose entries,
  // in the order of the grounded Laplacian's both-triangle storage, are
  // `value`; the analysis is reused. False as factorise().
  bool refactorise(const grounded_laplacian& pattern, const std::vector<double>& value);

  // Bytes the numeric factor will take and its floating-point work.
  double predicted_bytes() const;
  double predicted_flops() const;
  // Numeric factorisation; false when the matrix is not positive definite
  // to working precision.
  bool factorise();
  std::int64_t nonzeros() const;
  // Overwrites the size x columns column-major block b with A^{-1} b;
  // after factorise(). The first form uses the factor's own workspace.
  void solve(std::vector<double>& b, int columns);
  void solve(std::vector<double>& b, int columns, workspace& scratch) const;
  // The diagonal of A^{-1} from the factor alone (the Takahashi recurrence
  // over the factor's pattern, no solve per unknown). Turns the factor into
  // its simplicial LDL' form, with which solve() still works.
  std::vector<double> inverse_diagonal();

 private:
  void analyse();
  sparse_cholesky() = default;
  struct state;
  std::unique_ptr<workspace> own_workspace_;
  std::unique_ptr<state> state_;
};

}  // namespace tarnwick

#endif
