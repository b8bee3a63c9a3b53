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

namespace {

// One chunk's partial sums over its sampled pairs: per mirrored tie the
// absolute unit currents, per node the times it was a solved pair's end.
struct sampled_scratch {
  sampled_scratch(const grounded_laplacian& a, const tie_graph& g)
      : blocks(a),
        tie(g.mirrored_ties().size(), 0.0),
        ends(static_cast<std::size_t>(g.nodes()), 0.0) {}
  void clear() {
    std::fill(tie.begin(), tie.end(), 0.0);
    std::fill(ends.begin(), ends.end(), 0.0);
    solved = failed = 0;
  }
  void add_to(sampled_scratch& total) const {
    for (std::size_t t = 0; t < tie.size(); ++t) total.tie[t] += tie[t];
    for (std::size_t v = 0; v < ends.size(); ++v) total.ends[v] += ends[v];
    total.solved += solved;
    total.failed += failed;
  }
  unit_block_scratch blocks;
  std::vector<double> tie, ends;
  std::int64_t solved = 0, failed = 0;
};

// Solves the pairs live[begin, end) (indices into sources/sinks, both ends
// in one component) and adds their absolute tie currents to a partial.
class sampled_runner {
 public:
  sampled_runner(const tie_graph& g, const grounded_laplacian& a, const std::vector<int>& sources,
                 const std::vector<int>& sinks, const std::vector<int>& live)
      : g_(g), a_(a), sources_(sources), sinks_(sinks), live_(live) {}

  void by_factor(const sparse_cholesky& factor, std::size_t begin, std::size_t end,
                 sampled_scratch& part) const {
    solve_by_factor(factor, a_, static_cast<int>(end - begin), part.blocks, ends(begin),
                    [&](int q, const double* x) { finish(begin + q, x, part); });
  }

  bool by_iterations(std::size_t begin, std::size_t end, double tolerance, int limit,
                     bool all_or_nothing, sampled_scratch& part) const {
    return solve_by_iterations(
        a_, static_cast<int>(end - begin), tolerance, limit, all_or_nothing, part.blocks,
        ends(begin), [&](int q, const double* x) { finish(begin + q, x, part); },
        [&](int) { ++part.failed; });
  }

 private:
  struct pair_ends {
    const sampled_runner& r;
    std::size_t begin;
    void operator()(int q, int& in, int& out) const {
      const int p = r.live_[begin + q];
      in = r.sources_[p];
      out = r.sinks_[p];
    }
  };
  pair_ends ends(std::size_t begin) const { return {*this, begin}; }
  void finish(std::size_t k, const double* x, sampled_scratch& part) const {
    const int p = live_[k];
    const double resistance = a_.at(x, sources_[p]) - a_.at(x, sinks_[p]);
    if (!(resistance > 0 && std::isfinite(resistance))) {
      ++part.failed;
      return;
    }
    const auto& mirrored = g_.mirrored_ties();
    for (std::size_t t = 0; t < mirrored.size(); ++t)
      part.tie[t] += mirrored[t].c_up * std::fabs(a_.at(x, mirrored[t].i) - a_.at(x, mirrored[t].j));
    part.ends[sources_[p]] += 1;
    part.ends[sinks_[p]] += 1;
    ++part.solved;
  }

  const tie_graph& g_;
  const grounded_laplacian& a_;
  const std::vector<int>& sources_;
  const std::vector<int>& sinks_;
  const std::vector<int>& live_;
};

}  // namespace

sparse_sampled_flow_result sparse_sampled_flow_betweenness(const sparse_network& net,
                                                           const std::vector<int>& sources,
                                                           const std::vector<int>& sinks,
                                                           const sparse_options& options) {
  const auto refuse = [](const std::string& what) {
    throw std::invalid_argument("sparse_sampled_flow_betweenness: " + what);
  };
  if (!(options.memory_gb >= 0)) refuse("memory_gb must be at least 0");
  if (!(options.tolerance > 0 && options.tolerance < 1))
    refuse("tolerance must lie between 0 and 1");
  if (sources.size() != sinks.size()) refuse("sources and sinks must have the same length");
  for (std::size_t p = 0; p < sources.size(); ++p)
    for (int v : {sources[p], sinks[p]})
      if (v < 0 || v >= net.nodes)
        refuse("pair " + std::to_string(p + 1) + " names node " + std::to_string(v));
  const merged_ties ties = merge_ties(net);
  const tie_graph& g = ties.graph;
  const grounded_laplacian a = ground_laplacian(g);
  // Pairs across components, or of one node, carry no current.
  std::vector<int> live;
  for (std::size_t p = 0; p < sources.size(); ++p)
    if (sources[p] != sinks[p] && g.component_of(sources[p]) == g.component_of(sinks[p]))
      live.push_back(static_cast<int>(p));
  const sampled_runner runner(g, a, sources, sinks, live);
  sampled_scratch total(a, g), first_part(a, g);
  sparse_sampled_flow_result out;
  const std::size_t count = live.size();
  if (count > 0) {
    const std::size_t probe_size = std::min<std::size_t>(cg_chunk, count);
    solver_choice choice = choose_sparse_solver(a, count, options, [&](int limit) {
      first_part.clear();
      return runner.by_iterations(0, probe_size, options.tolerance, limit, true, first_part);
    });
    const sparse_cholesky* factor = choice.factor.get();
    out.solver = factor ? sparse_solver::cholesky : sparse_solver::conjugate_gradients;
    std::size_t first = 0;
    if (choice.probed) {
      first = probe_size;
      first_part.add_to(total);
    }
    const std::size_t chunk = factor ? factor_block(a) : cg_chunk;
    const double factor_bytes = factor ? choice.predicted_bytes : 0;
    const int threads = threads_within_budget(
        options, factor_bytes,
        scratch_bytes(a, g.nodes(), chunk, factor != nullptr) + 8.0 * g.mirrored_ties().size());
    const int limit = jacobi_cg::iteration_limit(a);
    parallel_chunks(
        chunk_plan(count - first, chunk), threads, [&] { return sampled_scratch(a, g); },
        [&](std::size_t begin, std::size_t end, sampled_scratch& part) {
          part.clear();
          if (factor)
            runner.by_factor(*factor, first + begin, first + end, part);
          else
            runner.by_iterations(first + begin, first + end, options.tolerance, limit, false,
                                 part);
        },
        [&](std::size_t, const sampled_scratch& part) { part.add_to(total); });
  }
  // A node's throughput is half the currents on its ties; as an end of a
  // pair it carries exactly half a unit, which is not through it.
  const int n = g.nodes();
  out.node.assign(static_cast<std::size_t>(n), 0.0);
  for (int v = 0; v < n; ++v) out.node[v] = -0.5 * total.ends[v];
  const auto& mirrored = g.mirrored_ties();
  std::vector<double> by_slot(static_cast<std::size_t>(g.ties()), 0.0);
  for (std::size_t t = 0; t < mirrored.size(); ++t) {
    out.node[mirrored[t].i] += total.tie[t] / 2;
    out.node[mirrored[t].j] += total.tie[t] / 2;
    by_slot[mirrored[t].up] = by_slot[mirrored[t].down] = total.tie[t] / 2;
  }
  const std::size_t listed = net.from.size();
  out.tie.assign(listed, 0.0);
  for (std::size_t k = 0; k < listed; ++k)
    if (ties.slot[k] >= 0) out.tie[k] = by_slot[ties.slot[k]] * ties.share[k];
  out.solved_pairs = total.solved;
  out.failed_pairs = total.failed;
  return out;
}

}  // namespace tarnwick
