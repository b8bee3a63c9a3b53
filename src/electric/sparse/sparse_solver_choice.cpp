// The factor's cost against iterations: the factorisation and two
// triangular solves per right-hand side, against one product and a few
// vector updates per iteration.
#include "electric/sparse/sparse_solver_choice.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/threads.h"
#include "electric/sparse/conjugate_gradients.h"

namespace tarnwick {

std::size_t factor_block(const grounded_laplacian& a) {
  const std::size_t m = std::max<std::size_t>(static_cast<std::size_t>(a.size), 1);
  return std::clamp<std::size_t>((std::size_t{1} << 22) / m, 1, 16);
}

int threads_within_budget(const sparse_options& options, double factor_bytes,
                          double buffer_bytes) {
  const double room = options.memory_gb * 1e9 - factor_bytes;
  const int wanted = thread_count(options.threads);
  const double fit = std::floor(room / (2 * buffer_bytes));
  return fit >= wanted ? wanted : std::max(1, static_cast<int>(fit));
}

solver_choice choose_sparse_solver(const grounded_laplacian& a, std::size_t solves,
                                   const sparse_options& options,
                                   const std::function<bool(int)>& probe) {
  solver_choice out;
  if (options.solver == sparse_solver::conjugate_gradients) return out;
  const bool forced = options.solver == sparse_solver::cholesky;
  // A large network whose first block converges within a few dozen
  // iterations mixes fast, and the factors of such networks fill about as
  // n^2 (6.9 GB at 100,000 nodes of preferential attachment, beyond 1 TB
  // at 1,000,000), while the minimum degree ordering alone takes minutes
  // there (160 s at 1,000,000 nodes and 10,000,000 ties): such a network is
  // solved by iterations without analysing its factor. A grid of that size
  // needs thousands of iterations and goes on to the factor, having spent
  // at most fast_mixing_iterations on its first block.
  if (!forced && a.size >= large_network && probe(fast_mixing_iterations)) {
    out.probed = true;
    return out;
  }
  // A minimum degree factor more than four times the budget is taken as
  // too large without trying the slower orderings.
  const double retry =
      forced ? std::numeric_limits<double>::infinity() : 4 * options.memory_gb * 1e9;
  auto factor = std::make_unique<sparse_cholesky>(a, retry);
  out.predicted_bytes = factor->predicted_bytes();
  bool use = forced;
  if (!forced && out.predicted_bytes <= options.memory_gb * 1e9) {
    // Where the factor would cost more than one iteration per solve, the
    // first block runs by iterations for at most the count at which they
    // cost as much; converging within it, iterations are the cheaper way.
    const double count = static_cast<double>(solves);
    const double by_factor =
        factor->predicted_flops() + count * 4.0 * static_cast<double>(factor->nonzeros());
    const double per_iteration = 2.0 * static_cast<double>(a.nonzeros()) + 10.0 * a.size;
    const double even = by_factor / (count * per_iteration);
    use = true;
    if (even >= 1) {
      const int limit =
          static_cast<int>(std::min<double>(even, jacobi_cg::iteration_limit(a)));
      if (probe(limit)) {
        use = false;
        out.probed = true;
      }
    }
  }
  if (use && factor->factorise()) out.factor = std::move(factor);
  return out;
}

}  // namespace tarnwick
