// Exact current-flow betweenness from one solve per tie. With G the
// inverse of the Laplacian grounded once per component, a unit current
// from s to t puts the current w (G(i, s) - G(i, t) - G(j, s) + G(j, t))
// on the tie (i, j) of conductance w: the difference of two entries of the
// row b = w (G(i, .) - G(j, .)), which one solve against e_i - e_j gives.
// Sorted, the row gives the sum of |b_s - b_t| over the pairs of its
// component (pair_spread). A node's current summed over pairs of other
// nodes is half the sum over its ties less its own pairs, which put exactly
// one unit on its ties each.
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/threads.h"
#include "electric/sparse/conjugate_gradients.h"
#include "electric/dense/pair_spread.h"
#include "electric/sparse/sparse_cholesky.h"
#include "electric/sparse/sparse_laplacian.h"
#include "electric/sparse/sparse_solver_choice.h"
#include "electric/sparse/sparse_ties.h"
#include "electric/sparse/sparse_unit_blocks.h"
#include "tarnwick/sparse_resistance.h"

namespace tarnwick {
namespace {

constexpr int cg_chunk = jacobi_cg::block_width;
const double not_solved = std::numeric_limits<double>::quiet_NaN();

// One thread's scratch.
struct tie_scratch {
  explicit tie_scratch(const grounded_laplacian& a) : blocks(a) {}
  unit_block_scratch blocks;
  std::vector<double> row;
  spread_scratch sort;
};

// Solves ties (the graph's mirrored ties) and records each tie's summed
// absolute current, NaN where the solve failed.
class tie_runner {
 public:
  // Ties are counted from `first` of the graph's mirrored ties; spread[t]
  // is the tie first + t.
  tie_runner(const tie_graph& g, const grounded_laplacian& a, std::size_t first,
             std::vector<double>& spread)
      : g_(g), a_(a), first_(first), spread_(spread) {}

  void by_factor(const sparse_cholesky& factor, std::size_t begin, std::size_t end,
                 tie_scratch& part) const {
    solve_by_factor(factor, a_, static_cast<int>(end - begin), part.blocks, ends(begin),
                    [&](int q, const double* x) { finish(begin + q, x, part); });
  }

  // At most cg_chunk ties side by side; with `all_or_nothing` the ties are
  // recorded only if every one converged. Returns whether they were
  // recorded.
  bool by_iterations(std::size_t begin, std::size_t end, double tolerance, int limit,
                     bool all_or_nothing, tie_scratch& part) const {
    return solve_by_iterations(
        a_, static_cast<int>(end - begin), tolerance, limit, all_or_nothing, part.blocks,
        ends(begin), [&](int q, const double* x) { finish(begin + q, x, part); },
        [&](int q) { spread_[begin + q] = not_solved; });
  }

 private:
  // The ties begin + q: the unit goes in at i and out at j.
  struct tie_ends {
    const tie_graph& g;
    std::size_t begin;
    void operator()(int q, int& in, int& out) const {
      const auto& t = g.mirrored_ties()[begin + q];
      in = t.i;
      out = t.j;
    }
  };
  tie_ends ends(std::size_t begin) const { return {g_, first_ + begin}; }
  // The tie's row over its component from the solve `x`. A resistance
  // between the tie's ends that is not positive and finite comes from a
  // solve singular to rounding: no result.
  void finish(std::size_t tie, const double* x, tie_scratch& part) const {
    const auto& t = g_.mirrored_ties()[first_ + tie];
    const double resistance = a_.at(x, t.i) - a_.at(x, t.j);
    if (!(resistance > 0 && std::isfinite(resistance))) {
      spread_[tie] = not_solved;
      return;
    }
    const int c = g_.component_of(t.i);
    const int* members = g_.members(c);
    part.row.resize(static_cast<std::size_t>(g_.member_count(c)));
    for (std::size_t k = 0; k < part.row.size(); ++k)
      part.row[k] = t.c_up * a_.at(x, members[k]);
    const double spread = pair_spread(part.row, part.sort);
    spread_[tie] = std::isfinite(spread) ? spread : not_solved;
  }

  const tie_graph& g_;
  const grounded_laplacian& a_;
  std::size_t first_;
  std::vector<double>& spread_;
};

// Bytes of one thread's scratch: its block of right-hand sides and
// solutions, one row and its sort's keys, and the iterations' vectors.
double scratch_bytes(const grounded_laplacian& a, int nodes, std::size_t block, bool factor) {
  const double m = a.size;
  return 24.0 * nodes + 8.0 * m * (factor ? 1.0 * block : 7.0 * cg_chunk + 1);
}

}  // namespace

sparse_flow_betweenness_result sparse_flow_betweenness(const sparse_network& net,
                                                       const sparse_options& options) {
  return sparse_flow_betweenness_part(net, 0, std::numeric_limits<std::int64_t>::max(), options);
}

sparse_flow_betweenness_result sparse_flow_betweenness_part(const sparse_network& net,
                                                            std::int64_t first_tie,
                                                            std::int64_t tie_count,
                                                            const sparse_options& options) {
  if (!(options.memory_gb >= 0))
    throw std::invalid_argument("sparse_flow_betweenness: memory_gb must be at least 0");
  if (!(options.tolerance > 0 && options.tolerance < 1))
    throw std::invalid_argument("sparse_flow_betweenness: tolerance must lie between 0 and 1");
  const merged_ties ties = merge_ties(net);
  const tie_graph& g = ties.graph;
  const std::int64_t total = static_cast<std::int64_t>(g.mirrored_ties().size());
  if (first_tie < 0 || tie_count < 0 || first_tie > total)
    throw std::invalid_argument("sparse_flow_betweenness: the range of ties starts at " +
                                std::to_string(first_tie) + " with " +
                                std::to_string(tie_count) + " ties; the network has " +
                                std::to_string(total));
  const std::size_t first_solved = static_cast<std::size_t>(first_tie);
  const std::size_t count = static_cast<std::size_t>(std::min(tie_count, total - first_tie));
  const grounded_laplacian a = ground_laplacian(g);
  // spread[t] belongs to the tie first_solved + t.
  std::vector<double> spread(count, 0.0);
  const tie_runner runner(g, a, first_solved, spread);
  tie_scratch first_part(a);
  sparse_flow_betweenness_result out;
  out.network_ties = total;
  if (count > 0) {
    const std::size_t probe_size = std::min<std::size_t>(cg_chunk, count);
    solver_choice choice = choose_sparse_solver(a, count, options, [&](int limit) {
      return runner.by_iterations(0, probe_size, options.tolerance, limit, true, first_part);
    });
    out.predicted_factor_bytes = choice.predicted_bytes;
    const sparse_cholesky* factor = choice.factor.get();
    out.solver = factor ? sparse_solver::cholesky : sparse_solver::conjugate_gradients;
    if (factor) out.factor_nonzeros = factor->nonzeros();
    const std::size_t first = choice.probed ? probe_size : 0;
    const std::size_t chunk = factor ? factor_block(a) : cg_chunk;
    const double factor_bytes = factor ? out.predicted_factor_bytes : 0;
    const int threads = threads_within_budget(
        options, factor_bytes, scratch_bytes(a, g.nodes(), chunk, factor != nullptr));
    const int limit = jacobi_cg::iteration_limit(a);
    std::int64_t iterations = first_part.blocks.iterations;
    parallel_chunks(
        chunk_plan(count - first, chunk), threads, [&] { return tie_scratch(a); },
        [&](std::size_t begin, std::size_t end, tie_scratch& part) {
          part.blocks.iterations = 0;
          if (factor)
            runner.by_factor(*factor, first + begin, first + end, part);
          else
            runner.by_iterations(first + begin, first + end, options.tolerance, limit, false,
                                 part);
        },
        [&](std::size_t, const tie_scratch& part) { iterations += part.blocks.iterations; });
    out.cg_iterations = iterations;
  }

  // Nodes: half their ties' sums, in tie order, less half their own
  // pairs (once, with the first tie).
  const int n = g.nodes();
  out.node.assign(static_cast<std::size_t>(n), 0.0);
  if (first_solved == 0)
    for (int v = 0; v < n; ++v) out.node[v] = -0.5 * (g.member_count(g.component_of(v)) - 1);
  for (std::size_t t = 0; t < count; ++t) {
    const auto& tie = g.mirrored_ties()[first_solved + t];
    out.node[tie.i] += spread[t] / 2;
    out.node[tie.j] += spread[t] / 2;
    if (std::isnan(spread[t])) ++out.failed_ties;
  }
  // Input ties: their tie's sum by their share, half to each direction.
  std::vector<double> by_slot(static_cast<std::size_t>(g.ties()), 0.0);
  for (std::size_t t = 0; t < count; ++t) {
    const auto& tie = g.mirrored_ties()[first_solved + t];
    by_slot[tie.up] = by_slot[tie.down] = spread[t] / 2;
  }
  const std::size_t listed = net.from.size();
  out.tie.assign(listed, 0.0);
  for (std::size_t k = 0; k < listed; ++k)
    if (ties.slot[k] >= 0) out.tie[k] = by_slot[ties.slot[k]] * ties.share[k];
  return out;
}

}  // namespace tarnwick
