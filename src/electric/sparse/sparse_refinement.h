// Iterative refinement of the sparse factor's unit-current solves. Where a
// part of the network hangs on ties far weaker than those inside it, the
// factor's pivot for that part is the small difference of large sums and
// keeps few digits, and so does every potential across the weak ties. Each
// refinement step computes the residual in the Laplacian's own form (the
// current of every tie from the difference of its ends' potentials, summed
// in extended precision; a tie's current leaves one end exactly as it
// enters the other, so a part's net inflow is exact however large its
// potentials), solves the factor for the correction and adds it. The steps
// stop when the correction falls below 2^-42 of the largest potential; a
// solve whose corrections stop shrinking is reported as not settled.
#ifndef TARNWICK_SPARSE_REFINEMENT_H
#define TARNWICK_SPARSE_REFINEMENT_H

#include <functional>
#include <limits>
#include <vector>

#include "electric/sparse/conjugate_gradients.h"
#include "electric/sparse/sparse_cholesky.h"
#include "electric/sparse/sparse_laplacian.h"
#include "electric/sparse/sparse_unit_blocks.h"
#include "electric/tie_graph.h"

namespace tarnwick {

// A solve's correction relative to its largest potential at which it is
// taken as settled (the resistance is then within a few units of 1e-13).
constexpr double refinement_settled = 0x1p-42;

// The residual of the grounded Laplacian `a` of `g` at `x` (potentials of
// the unknowns, grounds at 0) for one unit of current into node `in` and
// out of node `out`, written to `residual` (a.size entries).
void unit_current_residual(const grounded_laplacian& a, const tie_graph& g, int in, int out,
                           const double* x, double* residual);

// Overwrites the a.size x columns column-major block with the solutions of
// its columns; a column it cannot solve comes back NaN.
using block_solve = std::function<void(std::vector<double>& block, int columns)>;

struct refinement_scratch {
  std::vector<double> residual;
  std::vector<double> solutions;  // by iterations: the block being refined
  std::vector<double> b, x;       // by iterations: node-major blocks
  std::vector<int> in, out;
  std::vector<double> last;   // per column: its last correction's size
  std::vector<double> noise;  // per active column: its residual's 1-norm
  // The largest entry of the Laplacian's inverse, at least about
  // (inverse_scale()); 0: unknown, the solve's largest potential stands in.
  double inverse_scale = 0;
  std::vector<int> active;    // columns still refined
  std::vector<char> settled;  // per column: whether it settled
};

// Refines in place the a.size x count column-major block `x` of solutions
// of unit currents in[q] -> out[q], each correction from `solve`.
// Afterwards s.settled[q] says whether column q settled; a column that did
// not is left as its last step gave it.
void refine_unit_solves(const block_solve& solve, const grounded_laplacian& a,
                        const tie_graph& g, int count, double* x, const int* in, const int* out,
                        refinement_scratch& s);

// refine_unit_solves for any right-hand sides: the a.size x count block b.
void refine_general_solves(const block_solve& solve, const grounded_laplacian& a,
                           const tie_graph& g, int count, const double* b, double* x,
                           refinement_scratch& s);

// An upper bound, to rounding, of the largest entry of the inverse of `a`:
// the largest entry of its solve against ones (each row's sum of the
// inverse's entries, all positive), before and after refinement; Inf when
// either is not finite. Uses s's work space and leaves s.inverse_scale 0.
double inverse_scale(const block_solve& solve, const grounded_laplacian& a, const tie_graph& g,
                     refinement_scratch& s);

// The corrections by the factor, or by iterations of `cg` within `limit`
// iterations each to `tolerance` (their blocks kept in `s`).
block_solve factor_solve(const sparse_cholesky& factor, sparse_cholesky::workspace& scratch);
block_solve iterations_solve(jacobi_cg& cg, double tolerance, int limit, refinement_scratch& s);

// The ratio of the largest conductance of `g` to its smallest (1 without
// ties). Beyond `wide_spread` the engine prefers the factor, whose solves
// refinement makes exact, to iterations, and refines the iterations' solves
// too; beyond `iterations_spread` (the reciprocal of the iterations'
// tolerance) their stopping rule bounds nothing: their pairs get no result.
double strength_spread(const tie_graph& g);
constexpr double wide_spread = 1e4;
constexpr double iterations_spread = 1e12;

// The nodes of each column from `ends(q, in, out)` into s.in, s.out.
template <class Ends>
void collect_ends(int count, refinement_scratch& s, Ends ends) {
  s.in.resize(static_cast<std::size_t>(count));
  s.out.resize(static_cast<std::size_t>(count));
  for (int q = 0; q < count; ++q) ends(q, s.in[q], s.out[q]);
}

// solve_by_factor (sparse_unit_blocks.h) with each solution refined:
// `done(q, x)` takes the ones that settled, `failed(q)` is told of the
// others.
template <class Ends, class Done, class Failed>
void solve_refined_by_factor(const sparse_cholesky& factor, const grounded_laplacian& a,
                             const tie_graph& g, int count, unit_block_scratch& s,
                             refinement_scratch& r, Ends ends, Done done, Failed failed) {
  const std::size_t m = static_cast<std::size_t>(a.size);
  solve_unit_block(factor, a, count, s, ends);
  collect_ends(count, r, ends);
  refine_unit_solves(factor_solve(factor, s.solve), a, g, count, s.b.data(), r.in.data(),
                     r.out.data(), r);
  for (int q = 0; q < count; ++q) {
    if (r.settled[q])
      done(q, static_cast<const double*>(s.b.data() + m * q));
    else
      failed(q);
  }
}

// solve_by_iterations (sparse_unit_blocks.h, never all or nothing) with
// each converged solution refined by further iterations: `done(q, x)`
// takes the ones that settled, `unconverged(q)` is told of those whose
// iterations stopped short, `failed(q)` of those that did not settle.
template <class Ends, class Done, class Unconverged, class Failed>
void solve_refined_by_iterations(const grounded_laplacian& a, const tie_graph& g, int count,
                                 double tolerance, int limit, unit_block_scratch& s,
                                 refinement_scratch& r, Ends ends, Done done,
                                 Unconverged unconverged, Failed failed) {
  const std::size_t m = static_cast<std::size_t>(a.size);
  std::vector<double> solutions(m * static_cast<std::size_t>(count),
                                std::numeric_limits<double>::quiet_NaN());
  std::vector<int> converged;
  solve_by_iterations(
      a, count, tolerance, limit, false, s, ends,
      [&](int q, const double* x) {
        std::copy(x, x + m, solutions.begin() + static_cast<std::ptrdiff_t>(m * q));
        converged.push_back(q);
      },
      unconverged);
  if (converged.empty()) return;
  collect_ends(count, r, ends);
  const int k = static_cast<int>(converged.size());
  std::vector<double> block(m * converged.size());
  std::vector<int> in(converged.size()), out(converged.size());
  for (int j = 0; j < k; ++j) {
    const int q = converged[j];
    std::copy(solutions.begin() + static_cast<std::ptrdiff_t>(m * q),
              solutions.begin() + static_cast<std::ptrdiff_t>(m * (q + 1)),
              block.begin() + static_cast<std::ptrdiff_t>(m * j));
    in[j] = r.in[q];
    out[j] = r.out[q];
  }
  refine_unit_solves(iterations_solve(s.cg, tolerance, limit, r), a, g, k, block.data(),
                     in.data(), out.data(), r);
  for (int j = 0; j < k; ++j) {
    if (r.settled[j])
      done(converged[j], static_cast<const double*>(block.data() + m * j));
    else
      failed(converged[j]);
  }
}

}  // namespace tarnwick

#endif
