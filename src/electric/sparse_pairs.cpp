// Pairs of a sparse symmetric network: the tie list merged into a tie
// graph, its Laplacian grounded once per component, one solver chosen for
// all pairs, then the pairs in fixed chunks (an interrupt poll before each),
// each pair's currents added per slot and finally handed to the input ties.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/console.h"
#include "electric/conjugate_gradients.h"
#include "electric/sparse_cholesky.h"
#include "electric/sparse_laplacian.h"
#include "electric/sparse_pair_currents.h"
#include "electric/sparse_ties.h"
#include "tarnwick/sparse_resistance.h"

namespace tarnwick {
namespace {

// Pairs solved side by side, between interrupt polls.
constexpr int cg_chunk = jacobi_cg::block_width;

void check_pairs(const sparse_network& net, const std::vector<int>& sources,
                 const std::vector<int>& sinks, const sparse_options& options) {
  const auto refuse = [](const std::string& what) {
    throw std::invalid_argument("sparse_resistances: " + what);
  };
  if (sources.size() != sinks.size())
    refuse("sources and sinks must have the same length (" + std::to_string(sources.size()) +
           " and " + std::to_string(sinks.size()) + ")");
  for (std::size_t p = 0; p < sources.size(); ++p) {
    const std::string pair = "pair " + std::to_string(p + 1);
    for (int node : {sources[p], sinks[p]})
      if (node < 0 || node >= net.nodes)
        refuse(pair + " names node " + std::to_string(node) + "; nodes are 0 to " +
               std::to_string(net.nodes - 1));
    if (sources[p] == sinks[p])
      refuse(pair + ": source and sink are both node " + std::to_string(sources[p]));
  }
  if (!(options.memory_gb >= 0)) refuse("memory_gb must be at least 0");
  if (!(options.tolerance > 0 && options.tolerance < 1))
    refuse("tolerance must lie between 0 and 1");
}

// Solves the pairs `live` (indices into sources/sinks) and records their
// results; pairs of one unit of current each.
class pair_runner {
 public:
  pair_runner(const grounded_laplacian& a, sparse_pair_currents& currents,
              const std::vector<int>& sources, const std::vector<int>& sinks,
              sparse_result& result)
      : a_(a), currents_(currents), sources_(sources), sinks_(sinks), result_(result) {}

  void unit_current(int pair, double* b) const {
    std::fill(b, b + a_.size, 0.0);
    const int s = a_.index[sources_[pair]], t = a_.index[sinks_[pair]];
    if (s >= 0) b[s] += 1;
    if (t >= 0) b[t] -= 1;
  }
  void finish(int pair, const double* x) {
    currents_.add(x, sources_[pair], sinks_[pair], result_.resistance[pair],
                  result_.fidelity[pair]);
  }

  void by_factor(sparse_cholesky& factor, const std::vector<int>& live, std::size_t first) {
    const std::size_t m = static_cast<std::size_t>(a_.size);
    // Blocks of right-hand sides of at most 2^23 doubles (64 MB).
    const int block = static_cast<int>(
        std::clamp<std::size_t>((std::size_t{1} << 23) / std::max<std::size_t>(m, 1), 1, 64));
    std::vector<double> b;
    for (std::size_t start = first; start < live.size(); start += block) {
      poll_interrupt();
      const int k = static_cast<int>(std::min<std::size_t>(block, live.size() - start));
      b.assign(m * k, 0.0);
      for (int q = 0; q < k; ++q) unit_current(live[start + q], b.data() + m * q);
      factor.solve(b, k);
      for (int q = 0; q < k; ++q) finish(live[start + q], b.data() + m * q);
    }
  }

  // Blocks of cg_chunk pairs side by side.
  void by_iterations(jacobi_cg& cg, const std::vector<int>& live, std::size_t first,
                     double tolerance) {
    for (std::size_t start = first; start < live.size(); start += cg_chunk) {
      poll_interrupt();
      iterate_block(cg, live, start, tolerance, iteration_limit(), false);
    }
  }

  // The block of up to cg_chunk pairs from live[start], node-major, within
  // `limit` iterations. With `all_or_nothing`, the pairs are recorded only
  // if every one converged; returns whether they were recorded.
  bool iterate_block(jacobi_cg& cg, const std::vector<int>& live, std::size_t start,
                     double tolerance, int limit, bool all_or_nothing) {
    const std::size_t m = static_cast<std::size_t>(a_.size);
    const std::size_t K = std::min<std::size_t>(cg_chunk, live.size() - start);
    b_.assign(m * K, 0.0);
    x_.resize(m * K);
    column_.resize(m);
    for (std::size_t q = 0; q < K; ++q) {
      unit_current(live[start + q], column_.data());
      for (std::size_t i = 0; i < m; ++i) b_[i * K + q] = column_[i];
    }
    cg_outcome outcomes[cg_chunk];
    cg.solve(b_.data(), x_.data(), static_cast<int>(K), tolerance, limit, outcomes);
    if (all_or_nothing)
      for (std::size_t q = 0; q < K; ++q)
        if (!outcomes[q].converged) return false;
    for (std::size_t q = 0; q < K; ++q) {
      record(outcomes[q]);
      for (std::size_t i = 0; i < m; ++i) column_[i] = x_[i * K + q];
      finish(live[start + q], column_.data());
    }
    return true;
  }

  int iteration_limit() const {
    return static_cast<int>(std::min<long long>(10LL * a_.size + 100, 1LL << 30));
  }
  void record(const cg_outcome& out) {
    result_.cg_iterations += out.iterations;
    if (!out.converged) ++result_.unconverged_pairs;
  }

 private:
  const grounded_laplacian& a_;
  sparse_pair_currents& currents_;
  const std::vector<int>& sources_;
  const std::vector<int>& sinks_;
  sparse_result& result_;
  std::vector<double> b_, x_, column_;
};

}  // namespace

sparse_result sparse_resistances(const sparse_network& net, const std::vector<int>& sources,
                                 const std::vector<int>& sinks, const sparse_options& options) {
  check_pairs(net, sources, sinks, options);
  const merged_ties ties = merge_ties(net);
  const grounded_laplacian a = ground_laplacian(ties.graph);
  sparse_pair_currents currents(ties, a);
  sparse_result result;
  const std::size_t pairs = sources.size();
  result.resistance.assign(pairs, std::numeric_limits<double>::infinity());
  result.fidelity.assign(pairs, std::numeric_limits<double>::quiet_NaN());
  std::vector<int> live;
  for (std::size_t p = 0; p < pairs; ++p)
    if (ties.graph.component_of(sources[p]) == ties.graph.component_of(sinks[p]))
      live.push_back(static_cast<int>(p));

  pair_runner runner(a, currents, sources, sinks, result);
  std::unique_ptr<sparse_cholesky> factor;
  bool use_factor = false;
  std::size_t first = 0;  // pairs already solved by the probe below
  jacobi_cg cg(a);
  if (!live.empty() && options.solver != sparse_solver::conjugate_gradients) {
    // A minimum degree factor more than four times the budget is taken as
    // too large without trying the slower orderings.
    const double retry = options.solver == sparse_solver::cholesky
                             ? std::numeric_limits<double>::infinity()
                             : 4 * options.memory_gb * 1e9;
    factor = std::make_unique<sparse_cholesky>(a, retry);
    result.predicted_factor_bytes = factor->predicted_bytes();
    const bool fits = result.predicted_factor_bytes <= options.memory_gb * 1e9;
    if (options.solver == sparse_solver::cholesky) {
      use_factor = true;
    } else if (fits) {
      // The factor's cost against iterations: the factorisation and two
      // triangular solves per pair, against one product and a few vector
      // updates per iteration. Where the factor would cost more than one
      // iteration per pair, the first block of pairs runs by iterations for
      // at most the count at which they cost as much; converging within it,
      // they are the cheaper way (and those pairs are done).
      const double count = static_cast<double>(live.size());
      const double by_factor =
          factor->predicted_flops() + count * 4.0 * static_cast<double>(factor->nonzeros());
      const double per_iteration = 2.0 * static_cast<double>(a.nonzeros()) + 10.0 * a.size;
      const double even = by_factor / (count * per_iteration);
      use_factor = true;
      if (even >= 1) {
        const int limit = static_cast<int>(std::min<double>(even, runner.iteration_limit()));
        if (runner.iterate_block(cg, live, 0, options.tolerance, limit, true)) {
          use_factor = false;
          first = std::min<std::size_t>(cg_chunk, live.size());
        }
      }
    }
    if (use_factor && !factor->factorise()) use_factor = false;
    if (use_factor) result.factor_nonzeros = factor->nonzeros();
  }
  if (live.empty()) {
    // Nothing to solve: the solver stays `automatic`.
  } else if (use_factor) {
    result.solver = sparse_solver::cholesky;
    runner.by_factor(*factor, live, first);
  } else {
    factor.reset();
    result.solver = sparse_solver::conjugate_gradients;
    runner.by_iterations(cg, live, first, options.tolerance);
  }

  const std::size_t m = net.from.size();
  for (int k = 0; k < current_sum::count; ++k) {
    const std::vector<double>& by_slot = currents.sums(k);
    std::vector<double>& out = result.tie_sums[k];
    out.assign(m, 0.0);
    for (std::size_t t = 0; t < m; ++t)
      if (ties.slot[t] >= 0) out[t] = by_slot[ties.slot[t]] * ties.share[t];
  }
  return result;
}

}  // namespace tarnwick
