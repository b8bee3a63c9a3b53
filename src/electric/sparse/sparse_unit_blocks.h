// Blocks of unit-current right-hand sides of a grounded Laplacian (one
// unit in at one node, out at another), solved together by the factor or
// side by side by conjugate gradients; each solution is handed on by its
// place in the block. The pairs' and the ties' loops of the sparse engine
// both run on these.
#ifndef TARNWICK_SPARSE_UNIT_BLOCKS_H
#define TARNWICK_SPARSE_UNIT_BLOCKS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "electric/sparse/conjugate_gradients.h"
#include "electric/sparse/sparse_cholesky.h"
#include "electric/sparse/sparse_laplacian.h"

namespace tarnwick {

// One unit of current into node `in` and out of node `out` (grounds take
// none): the right-hand side b, of a.size entries.
inline void unit_current(const grounded_laplacian& a, int in, int out, double* b) {
  std::fill(b, b + a.size, 0.0);
  if (a.index[in] >= 0) b[a.index[in]] += 1;
  if (a.index[out] >= 0) b[a.index[out]] -= 1;
}

// One thread's scratch for its blocks.
struct unit_block_scratch {
  explicit unit_block_scratch(const grounded_laplacian& a) : cg(a) {}
  jacobi_cg cg;
  sparse_cholesky::workspace solve;
  std::vector<double> b, x, column;
  std::int64_t iterations = 0;  // added up by solve_by_iterations
};

// The `count` unit currents of `ends(q, in, out)` side by side in s.b,
// solved there by the factor.
template <class Ends>
void solve_unit_block(const sparse_cholesky& factor, const grounded_laplacian& a, int count,
                      unit_block_scratch& s, Ends ends) {
  const std::size_t m = static_cast<std::size_t>(a.size);
  s.b.assign(m * static_cast<std::size_t>(count), 0.0);
  for (int q = 0; q < count; ++q) {
    int in = 0, out = 0;
    ends(q, in, out);
    unit_current(a, in, out, s.b.data() + m * q);
  }
  factor.solve(s.b, count, s.solve);
}

// `ends(q, in, out)` names the q-th right-hand side's nodes;
// `done(q, x)` takes its solution.
template <class Ends, class Done>
void solve_by_factor(const sparse_cholesky& factor, const grounded_laplacian& a, int count,
                     unit_block_scratch& s, Ends ends, Done done) {
  const std::size_t m = static_cast<std::size_t>(a.size);
  solve_unit_block(factor, a, count, s, ends);
  for (int q = 0; q < count; ++q) done(q, static_cast<const double*>(s.b.data() + m * q));
}

// At most jacobi_cg::block_width right-hand sides, within `limit`
// iterations each; `failed(q)` is told of one whose iterations stopped
// short. With `all_or_nothing`, nothing is handed on (and false returned)
// unless every one converged.
template <class Ends, class Done, class Failed>
bool solve_by_iterations(const grounded_laplacian& a, int count, double tolerance, int limit,
                         bool all_or_nothing, unit_block_scratch& s, Ends ends, Done done,
                         Failed failed) {
  const std::size_t m = static_cast<std::size_t>(a.size);
  const std::size_t K = static_cast<std::size_t>(count);
  s.b.assign(m * K, 0.0);
  s.x.resize(m * K);
  s.column.resize(m);
  for (std::size_t q = 0; q < K; ++q) {
    int in = 0, out = 0;
    ends(static_cast<int>(q), in, out);
    unit_current(a, in, out, s.column.data());
    for (std::size_t i = 0; i < m; ++i) s.b[i * K + q] = s.column[i];
  }
  cg_outcome outcomes[jacobi_cg::block_width];
  s.cg.solve(s.b.data(), s.x.data(), count, tolerance, limit, outcomes);
  if (all_or_nothing)
    for (std::size_t q = 0; q < K; ++q)
      if (!outcomes[q].converged) return false;
  for (std::size_t q = 0; q < K; ++q) {
    s.iterations += outcomes[q].iterations;
    if (!outcomes[q].converged) {
      failed(static_cast<int>(q));
      continue;
    }
    for (std::size_t i = 0; i < m; ++i) s.column[i] = s.x[i * K + q];
    done(static_cast<int>(q), static_cast<const double*>(s.column.data()));
  }
  return true;
}

}  // namespace tarnwick

#endif
