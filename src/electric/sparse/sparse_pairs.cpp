// Pairs of a sparse symmetric network: the tie list merged into a tie
// graph, its Laplacian grounded once per component, one solver chosen for
// all pairs, then the pairs in fixed chunks on the threads, each chunk's
// currents summed per slot into its own partial sums, the partials added in
// chunk order and finally handed to the input ties. The chunks follow from
// the problem alone, so the results are the same on any number of threads.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/threads.h"
#include "electric/sparse/conjugate_gradients.h"
#include "electric/sparse/sparse_cholesky.h"
#include "electric/sparse/sparse_laplacian.h"
#include "electric/sparse/sparse_pair_currents.h"
#include "electric/sparse/sparse_refinement.h"
#include "electric/sparse/sparse_solver_choice.h"
#include "electric/sparse/sparse_ties.h"
#include "electric/sparse/sparse_unit_blocks.h"
#include "tarnwick/sparse_resistance.h"

namespace tarnwick {
namespace {

// Pairs solved side by side by iterations: one chunk.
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

// One thread's scratch and one chunk's partial results.
struct pair_partial {
  pair_partial(const merged_ties& ties, const grounded_laplacian& a)
      : currents(ties, a), blocks(a) {}
  sparse_pair_currents currents;
  unit_block_scratch blocks;
  refinement_scratch refinement;
  int unconverged = 0;
};

// Solves pairs (indices into sources/sinks) of one unit of current each
// and records their resistances and fidelities; the currents go into the
// partial the caller gives.
class pair_runner {
 public:
  pair_runner(const grounded_laplacian& a, const tie_graph& g, const std::vector<int>& sources,
              const std::vector<int>& sinks, const std::vector<double>& in_series,
              sparse_result& result)
      : a_(a), g_(g), spread_(strength_spread(g)), sources_(sources), sinks_(sinks), in_series_(in_series), result_(result) {}

  // The pairs live[begin, end) through the factor, as one block, each
  // solve refined; a pair whose solve does not settle gets no result
  // (NaN) and adds no current.
  void by_factor(const sparse_cholesky& factor, const std::vector<int>& live, std::size_t begin,
                 std::size_t end, pair_partial& part) const {
    solve_refined_by_factor(
        factor, a_, g_, static_cast<int>(end - begin), part.blocks, part.refinement,
        ends(live, begin), [&](int q, const double* x) { finish(live[begin + q], x, part); },
        [&](int q) {
          result_.resistance[live[begin + q]] = std::numeric_limits<double>::quiet_NaN();
          result_.fidelity[live[begin + q]] = std::numeric_limits<double>::quiet_NaN();
        });
  }

  // The pairs live[begin, end) (at most cg_chunk), side by side, within
  // `limit` iterations. With `all_or_nothing`, the pairs are recorded only
  // if every one converged; returns whether they were recorded.
  bool refines_iterations() const {
    return spread_ > wide_spread && spread_ <= iterations_spread;
  }

  // Strengths of wide range (strength_spread()): the probe declines (the
  // factor is taken where it fits), and every converged solve is refined
  // by further iterations; of a range beyond iterations, no pair has a
  // result.
  bool by_iterations(const std::vector<int>& live, std::size_t begin, std::size_t end,
                     double tolerance, int limit, bool all_or_nothing, pair_partial& part) const {
    if (spread_ > wide_spread && all_or_nothing) return false;
    if (spread_ > iterations_spread) {
      for (std::size_t k = begin; k < end; ++k)
        result_.resistance[live[k]] = result_.fidelity[live[k]] =
            std::numeric_limits<double>::quiet_NaN();
      return true;
    }
    if (spread_ > wide_spread) {
      solve_refined_by_iterations(
          a_, g_, static_cast<int>(end - begin), tolerance, limit, part.blocks, part.refinement,
          ends(live, begin), [&](int q, const double* x) { finish(live[begin + q], x, part); },
          [&](int q) {
            ++part.unconverged;
            result_.resistance[live[begin + q]] = std::numeric_limits<double>::quiet_NaN();
          },
          [&](int q) {
            result_.resistance[live[begin + q]] = std::numeric_limits<double>::quiet_NaN();
            result_.fidelity[live[begin + q]] = std::numeric_limits<double>::quiet_NaN();
          });
      return true;
    }
    return solve_by_iterations(
        a_, static_cast<int>(end - begin), tolerance, limit, all_or_nothing, part.blocks,
        ends(live, begin), [&](int q, const double* x) { finish(live[begin + q], x, part); },
        [&](int q) {
          // No result and no currents from iterations that stopped short.
          ++part.unconverged;
          result_.resistance[live[begin + q]] = std::numeric_limits<double>::quiet_NaN();
        });
  }

 private:
  // The pairs live[begin + q]: the unit goes in at the source.
  struct pair_ends {
    const pair_runner& runner;
    const std::vector<int>& live;
    std::size_t begin;
    void operator()(int q, int& in, int& out) const {
      in = runner.sources_[live[begin + q]];
      out = runner.sinks_[live[begin + q]];
    }
  };
  pair_ends ends(const std::vector<int>& live, std::size_t begin) const {
    return {*this, live, begin};
  }
  // Each pair's results have their own place, so workers write them
  // directly.
  void finish(int pair, const double* x, pair_partial& part) const {
    part.currents.add(x, sources_[pair], sinks_[pair], result_.resistance[pair],
                      result_.fidelity[pair], in_series_.empty() ? 0.0 : in_series_[pair]);
  }

  const grounded_laplacian& a_;
  const tie_graph& g_;
  const double spread_;
  const std::vector<int>& sources_;
  const std::vector<int>& sinks_;
  const std::vector<double>& in_series_;
  sparse_result& result_;
};

// Bytes of one thread's partial: its sums per slot (the hostile ones only
// with hostile ties), its voltages and its solver's vectors.
double partial_bytes(double factor_bytes, const merged_ties& ties, const grounded_laplacian& a,
                     std::size_t block) {
  const double slots = ties.graph.ties(), m = a.size;
  // Iterations: the block's right-hand sides, solutions and the solver's
  // four vectors, and one column.
  return (ties.hostile ? 64.0 : 24.0) * slots + 8.0 * ties.graph.nodes() +
         8.0 * m * (factor_bytes > 0 ? 3.0 * block : 6.0 * cg_chunk + 1);
}

}  // namespace

sparse_result sparse_resistances(const sparse_network& net, const std::vector<int>& sources,
                                 const std::vector<int>& sinks, const sparse_options& options,
                                 const std::vector<double>& in_series) {
  check_pairs(net, sources, sinks, options);
  if (!in_series.empty() && in_series.size() != sources.size())
    throw std::invalid_argument("sparse_resistances: in_series must have one value per pair");
  for (double r : in_series)
    if (!(std::isfinite(r) && r >= 0))
      throw std::invalid_argument("sparse_resistances: in_series must be finite and at least 0");
  const merged_ties ties = merge_ties(net);
  const grounded_laplacian a = ground_laplacian(ties.graph);
  sparse_result result;
  const std::size_t pairs = sources.size();
  result.resistance.assign(pairs, std::numeric_limits<double>::infinity());
  result.fidelity.assign(pairs, std::numeric_limits<double>::quiet_NaN());
  std::vector<int> live;
  for (std::size_t p = 0; p < pairs; ++p)
    if (ties.graph.component_of(sources[p]) == ties.graph.component_of(sinks[p]))
      live.push_back(static_cast<int>(p));

  const pair_runner runner(a, ties.graph, sources, sinks, in_series, result);
  pair_partial total(ties, a);  // the sums of every pair, and the probe's scratch
  solver_choice choice;
  if (!live.empty())
    choice = choose_sparse_solver(a, live.size(), options, [&](int limit) {
      return runner.by_iterations(live, 0, std::min<std::size_t>(cg_chunk, live.size()),
                                  options.tolerance, limit, true, total);
    });
  result.predicted_factor_bytes = choice.predicted_bytes;
  const std::size_t first = choice.probed ? std::min<std::size_t>(cg_chunk, live.size()) : 0;
  const sparse_cholesky* factor = choice.factor.get();
  if (live.empty()) {
    // Nothing to solve: the solver stays `automatic`.
  } else {
    result.solver = factor ? sparse_solver::cholesky : sparse_solver::conjugate_gradients;
    if (factor) result.factor_nonzeros = factor->nonzeros();
    const std::size_t chunk = factor ? factor_block(a) : cg_chunk;
    const double factor_bytes = factor ? result.predicted_factor_bytes : 0;
    const int threads = threads_within_budget(options, factor_bytes,
                                              partial_bytes(factor_bytes, ties, a, chunk));
    const int limit = jacobi_cg::iteration_limit(a);
    // The inverse's scale for the refinement's rounding test, where solves
    // are refined.
    double scale = 0;
    if (factor) {
      sparse_cholesky::workspace scratch;
      scale = inverse_scale(factor_solve(*factor, scratch), a, ties.graph, total.refinement);
    } else if (runner.refines_iterations()) {
      scale = inverse_scale(iterations_solve(total.blocks.cg, options.tolerance, limit,
                                             total.refinement),
                            a, ties.graph, total.refinement);
    }
    parallel_chunks(
        chunk_plan(live.size() - first, chunk), threads,
        [&] {
          pair_partial part(ties, a);
          part.refinement.inverse_scale = scale;
          return part;
        },
        [&](std::size_t begin, std::size_t end, pair_partial& part) {
          part.currents.clear();
          part.blocks.iterations = 0;
          part.unconverged = 0;
          if (factor)
            runner.by_factor(*factor, live, first + begin, first + end, part);
          else
            runner.by_iterations(live, first + begin, first + end, options.tolerance, limit,
                                 false, part);
        },
        [&](std::size_t, const pair_partial& part) {
          part.currents.add_to(total.currents);
          total.blocks.iterations += part.blocks.iterations;
          total.unconverged += part.unconverged;
        });
  }
  result.cg_iterations = total.blocks.iterations;
  result.unconverged_pairs = total.unconverged;

  const std::size_t m = net.from.size();
  for (int k = 0; k < current_sum::count; ++k) {
    const std::vector<double>& by_slot = total.currents.sums(k);
    std::vector<double>& out = result.tie_sums[k];
    out.assign(m, 0.0);
    if (by_slot.empty()) continue;
    for (std::size_t t = 0; t < m; ++t)
      if (ties.slot[t] >= 0) out[t] = by_slot[ties.slot[t]] * ties.share[t];
  }
  return result;
}

}  // namespace tarnwick
