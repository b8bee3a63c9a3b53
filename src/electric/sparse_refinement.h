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

#include <vector>

#include "electric/sparse_cholesky.h"
#include "electric/sparse_laplacian.h"
#include "electric/sparse_unit_blocks.h"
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

struct refinement_scratch {
  std::vector<double> residual;
  std::vector<double> last;   // per column: its last correction's size
  std::vector<int> active;    // columns still refined
  std::vector<char> settled;  // per column: whether it settled
};

// Refines in place the a.size x count column-major block `x` of solutions
// of unit currents in[q] -> out[q] (each q's nodes from `ends(q, in, out)`).
// Afterwards s.settled[q] says whether column q settled; a column that did
// not is left as its last step gave it.
template <class Ends>
void refine_unit_solves(const sparse_cholesky& factor, sparse_cholesky::workspace& solve,
                        const grounded_laplacian& a, const tie_graph& g, int count, double* x,
                        refinement_scratch& s, Ends ends);

// The untemplated work of refine_unit_solves, on the columns' nodes.
void refine_unit_solves(const sparse_cholesky& factor, sparse_cholesky::workspace& solve,
                        const grounded_laplacian& a, const tie_graph& g, int count, double* x,
                        const int* in, const int* out, refinement_scratch& s);

template <class Ends>
void refine_unit_solves(const sparse_cholesky& factor, sparse_cholesky::workspace& solve,
                        const grounded_laplacian& a, const tie_graph& g, int count, double* x,
                        refinement_scratch& s, Ends ends) {
  std::vector<int> in(static_cast<std::size_t>(count)), out(static_cast<std::size_t>(count));
  for (int q = 0; q < count; ++q) ends(q, in[q], out[q]);
  refine_unit_solves(factor, solve, a, g, count, x, in.data(), out.data(), s);
}

// solve_by_factor (sparse_unit_blocks.h) with each solution refined:
// `done(q, x)` takes the ones that settled, `failed(q)` is told of the
// others.
template <class Ends, class Done, class Failed>
void solve_refined_by_factor(const sparse_cholesky& factor, const grounded_laplacian& a,
                             const tie_graph& g, int count, unit_block_scratch& s,
                             refinement_scratch& r, Ends ends, Done done, Failed failed) {
  const std::size_t m = static_cast<std::size_t>(a.size);
  s.b.assign(m * static_cast<std::size_t>(count), 0.0);
  for (int q = 0; q < count; ++q) {
    int in = 0, out = 0;
    ends(q, in, out);
    unit_current(a, in, out, s.b.data() + m * q);
  }
  factor.solve(s.b, count, s.solve);
  refine_unit_solves(factor, s.solve, a, g, count, s.b.data(), r, ends);
  for (int q = 0; q < count; ++q) {
    if (r.settled[q])
      done(q, static_cast<const double*>(s.b.data() + m * q));
    else
      failed(q);
  }
}

}  // namespace tarnwick

#endif
