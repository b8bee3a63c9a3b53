// The directed sparse engine (tarnwick/sparse_directed.h): the network with
// every tied pair conducting both ways, one analysis of its grounded
// Laplacian, and per pair the settling search, each pass a numeric
// refactorisation on the thread's copy of the analysis (or conjugate
// gradients, each pass started from the pair's last solution). A pair's
// search starts from the directions of the currents of the network with
// every tied pair at its stronger strength both ways, nearer the settled
// ones than all flags at 1 (fewer passes). Pairs run in
// chunks on the threads; each pair's last pass (its voltages and flags) is
// kept until this thread adds its currents, in pair order, so the sums do
// not depend on the thread count.
#include "tarnwick/sparse_directed.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "core/threads.h"
#include "electric/sparse/conjugate_gradients.h"
#include "electric/directed/settling_search.h"
#include "electric/sparse/sparse_cholesky.h"
#include "electric/sparse/sparse_laplacian.h"
#include "electric/sparse/sparse_ties.h"
#include "electric/split/tie_current_sums.h"

namespace tarnwick {
namespace {

// The network as every pass sees it.
struct directed_system {
  tie_graph graph;                 // every tied pair both ways, floors included
  std::vector<double> own, sign;   // per slot: its direction's conductance and sign
  std::vector<int> flag_lm, flag_ml;  // per flag: the slots l -> m and m -> l (l < m)
  directed_tie_list ties;          // the pairs once, for the line search
  double floor = 0;
  bool hostile = false;
  std::vector<int> input_slot;     // per input tie: its slot, or -1
  std::vector<double> input_share; // and its share of the slot's conductance
};

directed_system build_system(const sparse_network& net) {
  const merged_ties merged = merge_ties(net, true);
  const tie_graph& g = merged.graph;
  const int T = g.ties();
  const double* c = g.conductances();
  double smallest = std::numeric_limits<double>::infinity();
  for (int e = 0; e < T; ++e)
    if (c[e] > 0) smallest = std::min(smallest, c[e]);
  directed_system sys;
  sys.floor = std::isfinite(smallest) ? 1e-9 * smallest : 0.0;
  std::vector<int> from, to;
  std::vector<double> conductance, sign;
  const int* column = g.columns();
  for (int i = 0; i < g.nodes(); ++i)
    for (int e = g.row_begin(i); e < g.row_end(i); ++e) {
      from.push_back(i);
      to.push_back(column[e]);
      conductance.push_back(c[e]);
      sign.push_back(merged.sign[e]);
      if (g.reverses()[e] < 0) {
        from.push_back(column[e]);
        to.push_back(i);
        conductance.push_back(sys.floor);
        sign.push_back(1.0);
      }
    }
  sys.graph = tie_graph(g.nodes(), from, to, conductance);
  const tie_graph& h = sys.graph;
  const int S = h.ties();
  sys.own.assign(h.conductances(), h.conductances() + S);
  sys.sign.assign(static_cast<std::size_t>(S), 1.0);
  for (std::size_t k = 0; k < from.size(); ++k) sys.sign[h.slot_of(from[k], to[k])] = sign[k];
  sys.hostile = merged.hostile;
  directed_tie_list& t = sys.ties;
  t.n = h.nodes();
  t.ground.assign(static_cast<std::size_t>(t.n), 0.0);
  const int* hc = h.columns();
  for (int i = 0; i < h.nodes(); ++i)
    for (int e = h.row_begin(i); e < h.row_end(i); ++e) {
      const int j = hc[e];
      if (j <= i) continue;
      const int r = h.reverses()[e];
      int flag = -1;
      if (sys.own[e] != sys.own[r]) {
        flag = static_cast<int>(sys.flag_lm.size());
        sys.flag_lm.push_back(e);
        sys.flag_ml.push_back(r);
        t.tie_of_flag.push_back(static_cast<int>(t.tail.size()));
      }
      t.tail.push_back(i);
      t.head.push_back(j);
      t.forward.push_back(sys.own[e]);
      t.backward.push_back(sys.own[r]);
      t.flag.push_back(flag);
    }
  const std::size_t m = net.from.size();
  sys.input_slot.assign(m, -1);
  sys.input_share.assign(m, 0.0);
  for (std::size_t k = 0; k < m; ++k)
    if (merged.slot[k] >= 0) {
      sys.input_slot[k] = h.slot_of(net.from[k], net.to[k]);
      sys.input_share[k] = merged.share[k];
    }
  return sys;
}

// Per entry of the grounded Laplacian (both triangles, as ground_laplacian
// stores them): its slot, or -1 - node for a diagonal entry.
std::vector<int> entry_slots(const tie_graph& g, const grounded_laplacian& a) {
  std::vector<int> out;
  out.reserve(static_cast<std::size_t>(a.nonzeros()));
  const int* column = g.columns();
  for (int i = 0; i < g.nodes(); ++i) {
    if (a.index[i] < 0) continue;
    bool placed = false;
    for (int e = g.row_begin(i); e < g.row_end(i); ++e) {
      if (!placed && column[e] > i) {
        out.push_back(-1 - i);
        placed = true;
      }
      if (a.index[column[e]] >= 0) out.push_back(e);
    }
    if (!placed) out.push_back(-1 - i);
  }
  return out;
}

// One thread's passes.
struct pass_state {
  std::unique_ptr<sparse_cholesky> factor;  // null: conjugate gradients
  grounded_laplacian laplacian;             // the pass's matrix, for the iterations
  sparse_cholesky::workspace scratch;
  std::vector<double> w, s, degree, value, rhs, solution;
  std::unique_ptr<direction_reach> reach;
  // The pair's last solution (empty before its first pass) and scratch.
  std::vector<double> warm, product, residual;
  long long iterations = 0;
};

// y = A x for the grounded Laplacian (both triangles stored).
void multiply_laplacian(const grounded_laplacian& a, const std::vector<double>& x,
                        std::vector<double>& y) {
  y.assign(x.size(), 0.0);
  for (int j = 0; j < a.size; ++j) {
    const double xj = x[j];
    for (std::int64_t k = a.start[j]; k < a.start[j + 1]; ++k) y[a.row[k]] += a.value[k] * xj;
  }
}

// What a pair leaves for this thread to add: its last pass.
struct pair_record {
  std::vector<double> volts;
  std::vector<char> flags;
  double resistance = 0;
  int status = 1, literal = 0, steps = 0;
};

class pass_pool {
 public:
  std::vector<pass_state> states;
  std::vector<std::size_t> free;
  std::mutex lock;
};

}  // namespace

sparse_directed_result sparse_directed_resistances(const sparse_network& net,
                                                   const std::vector<int>& sources,
                                                   const std::vector<int>& sinks,
                                                   const sparse_options& options) {
  const auto refuse = [](const std::string& what) {
    throw std::invalid_argument("sparse_directed_resistances: " + what);
  };
  if (sources.size() != sinks.size()) refuse("sources and sinks must have the same length");
  for (std::size_t p = 0; p < sources.size(); ++p) {
    for (int node : {sources[p], sinks[p]})
      if (node < 0 || node >= net.nodes)
        refuse("pair " + std::to_string(p + 1) + " names node " + std::to_string(node) +
               "; nodes are 0 to " + std::to_string(net.nodes - 1));
    if (sources[p] == sinks[p])
      refuse("pair " + std::to_string(p + 1) + ": source and sink are both node " +
             std::to_string(sources[p]));
  }
  if (!(options.memory_gb >= 0)) refuse("memory_gb must be at least 0");

  const directed_system sys = build_system(net);
  const tie_graph& g = sys.graph;
  const int n = g.nodes();
  const std::size_t P = sources.size(), K = sys.flag_lm.size();
  sparse_directed_result result;
  result.resistance.assign(P, std::numeric_limits<double>::infinity());
  result.fidelity.assign(P, std::numeric_limits<double>::quiet_NaN());
  result.status.assign(P, 3);
  result.literal_passes.assign(P, 0);
  result.search_steps.assign(P, 0);
  const std::size_t m = net.from.size();
  for (auto& sums : result.tie_sums) sums.assign(m, 0.0);
  if (P == 0 || n < 2) return result;

  const grounded_laplacian a = ground_laplacian(g);
  const std::vector<int> slot_of_entry = entry_slots(g, a);
  const double budget = options.memory_gb * 1e9;
  // The minimum degree ordering alone: the factor's work decides between
  // the factor and the iterations, and a factor of passes need not be the
  // smallest one.
  sparse_cholesky analysis(a, 0);
  result.predicted_factor_bytes = analysis.predicted_bytes();
  // Each pass refactorises: by the factor where its work is below that of
  // about 200 iterations (2 flops per stored entry each) and one factor per
  // thread fits the budget, by conjugate gradients otherwise.
  const double iteration_flops = 200.0 * 2.0 * static_cast<double>(a.nonzeros());
  const bool by_factor = options.solver != sparse_solver::conjugate_gradients &&
                         analysis.predicted_bytes() <= budget &&
                         (options.solver == sparse_solver::cholesky ||
                          analysis.predicted_flops() <= iteration_flops);
  if (options.solver == sparse_solver::cholesky && analysis.predicted_bytes() > budget)
    throw std::length_error("sparse_directed_resistances: the factor would take " +
                            std::to_string(analysis.predicted_bytes() / 1e9) +
                            " GB, more than memory_gb = " + std::to_string(options.memory_gb));
  // As many threads as factors fit the budget (each holds its own).
  const int wanted = thread_count(options.threads);
  const int fit =
      by_factor ? static_cast<int>(std::max(
                      1.0, std::floor(budget / std::max(1.0, analysis.predicted_bytes()))))
                : wanted;
  const int threads = static_cast<int>(std::min<std::size_t>(
      static_cast<std::size_t>(std::min(wanted, fit)), P));
  result.threads = threads;
  result.solver = by_factor ? sparse_solver::cholesky : sparse_solver::conjugate_gradients;
  const int cg_limit = jacobi_cg::iteration_limit(a);
  const double cg_tolerance = std::min(options.tolerance, 1e-13);

  pass_pool pool;
  const direction_reach reach_prototype(sys.ties, sys.floor);
  for (int k = 0; k < threads; ++k) {
    pass_state st;
    if (by_factor)
      st.factor = analysis.copy();
    else
      st.laplacian = a;
    st.w = sys.own;
    st.s = sys.sign;
    st.degree.assign(static_cast<std::size_t>(n), 0.0);
    st.value.assign(static_cast<std::size_t>(a.nonzeros()), 0.0);
    st.rhs.assign(static_cast<std::size_t>(a.size), 0.0);
    st.reach = std::make_unique<direction_reach>(reach_prototype);
    pool.states.push_back(std::move(st));
    pool.free.push_back(static_cast<std::size_t>(k));
  }

  // Fewer literal passes than the dense search takes: from the guessed
  // start a pair settles in about 7 of them when it settles at all, and on
  // large networks the ones beyond a dozen mostly cycle (measured on a
  // 100,000-node network, four pairs: 12 took a third less time than 50,
  // and 6 or 20 more than 12); the line search reaches the same minimiser.
  const long pass_limit = std::min(literal_pass_limit(n), 12L);
  // Iterations give the drops to about their tolerance times the network's
  // conditioning, not to rounding: a wider margin for the settled flags.
  const double agree_drop = by_factor ? settled_drop : 1e-9;
  const long step_limit = default_step_limit(K);
  // One pair's search on a thread's state, into its record.
  const auto solve_pair = [&](std::size_t p, pass_state& st, pair_record& rec) {
    const int source = sources[p], sink = sinks[p];
    rec.status = 3;
    if (g.component_of(source) != g.component_of(sink) || !st.reach->reaches(source, sink))
      return;
    const int c = g.component_of(source);
    const int* members = g.members(c);
    const int count = g.member_count(c);
    double span = 0;
    bool guess = false, guessed = false;
    const pass_solver pass = [&](const std::vector<char>& flags, std::vector<double>& v) {
      for (std::size_t k = 0; k < K; ++k) {
        const int lm = sys.flag_lm[k], ml = sys.flag_ml[k];
        const int by = flags[k] ? lm : ml;
        st.w[lm] = st.w[ml] = guess ? std::max(sys.own[lm], sys.own[ml]) : sys.own[by];
        st.s[lm] = st.s[ml] = sys.sign[by];
      }
      std::fill(st.degree.begin(), st.degree.end(), 0.0);
      for (int i = 0; i < n; ++i)
        for (int e = g.row_begin(i); e < g.row_end(i); ++e) st.degree[i] += st.w[e];
      for (std::size_t q = 0; q < slot_of_entry.size(); ++q) {
        const int e = slot_of_entry[q];
        st.value[q] = e >= 0 ? -st.w[e] : st.degree[-1 - e];
      }
      std::fill(st.rhs.begin(), st.rhs.end(), 0.0);
      if (a.index[source] >= 0) st.rhs[a.index[source]] = 1;
      if (a.index[sink] >= 0) st.rhs[a.index[sink]] = -1;
      if (st.factor) {
        if (!st.factor->refactorise(a, st.value)) return false;
        st.factor->solve(st.rhs, 1, st.scratch);
      } else {
        st.laplacian.value = st.value;
        for (int i = 0; i < n; ++i)
          if (a.index[i] >= 0) st.laplacian.diagonal[a.index[i]] = st.degree[i];
        // A pass differs from the last one of the pair in a few flags: start
        // from its solution, iterating on the correction A d = b - A x0 to
        // the same residual goal as a start from 0 (|b - A x| <= tol |b|).
        const std::size_t u = st.rhs.size();
        double b_norm = 0;
        for (double b : st.rhs) b_norm += b * b;
        b_norm = std::sqrt(b_norm);
        if (st.warm.size() == u) {
          multiply_laplacian(st.laplacian, st.warm, st.product);
          double r_norm = 0;
          for (std::size_t i = 0; i < u; ++i) {
            st.residual[i] = st.rhs[i] - st.product[i];
            r_norm += st.residual[i] * st.residual[i];
          }
          r_norm = std::sqrt(r_norm);
          st.solution.assign(u, 0.0);
          if (r_norm > cg_tolerance * b_norm) {
            jacobi_cg cg(st.laplacian);
            cg_outcome outcome;
            cg.solve(st.residual.data(), st.solution.data(), 1, cg_tolerance * b_norm / r_norm,
                     cg_limit, &outcome);
            st.iterations += outcome.iterations;
            if (!outcome.converged) return false;
          }
          for (std::size_t i = 0; i < u; ++i) st.solution[i] += st.warm[i];
        } else {
          jacobi_cg cg(st.laplacian);
          st.solution.assign(u, 0.0);
          cg_outcome outcome;
          cg.solve(st.rhs.data(), st.solution.data(), 1, cg_tolerance, cg_limit, &outcome);
          st.iterations += outcome.iterations;
          if (!outcome.converged) return false;
        }
        st.warm = st.solution;
        st.rhs.swap(st.solution);
      }
      const double xt = a.at(st.rhs.data(), sink);
      span = a.at(st.rhs.data(), source) - xt;
      if (!(span > 0) || !std::isfinite(span)) return false;
      v.assign(static_cast<std::size_t>(n), 0.0);
      for (int q = 0; q < count; ++q) {
        const int i = members[q];
        const double y = (a.at(st.rhs.data(), i) - xt) / span;
        if (!std::isfinite(y)) return false;
        v[i] = y < 0 ? 0.0 : y > 1 ? 1.0 : y;
      }
      v[source] = 1;
      v[sink] = 0;
      return true;
    };
    rec.flags.assign(K, 1);
    st.warm.clear();
    st.residual.resize(static_cast<std::size_t>(a.size));
    {
      // The first flags from the network with every tied pair conducting
      // at its stronger direction both ways: the directions its currents
      // take are mostly those of the settled currents.
      guess = true;
      guessed = pass(rec.flags, rec.volts);
      guess = false;
      if (guessed)
        for (std::size_t k = 0; k < K; ++k) {
          const int e = sys.ties.tie_of_flag[k];
          const double d = rec.volts[sys.ties.tail[e]] - rec.volts[sys.ties.head[e]];
          rec.flags[k] = d > 0 ? 1 : d < 0 ? 0 : sys.own[sys.flag_lm[k]] > sys.own[sys.flag_ml[k]];
        }
      else
        rec.flags.assign(K, 1);
    }
    const settling_outcome o = settle_directions(sys.ties, source, sink, rec.flags, rec.volts,
                                                 pass, pass_limit, step_limit, settled_drop,
                                                 agree_drop);
    // The first guess counts as a pass: it costs one.
    rec.literal = static_cast<int>(o.literal_passes) + (guessed ? 1 : 0);
    rec.steps = static_cast<int>(o.search_steps);
    rec.resistance = span;
    rec.status = !o.solved ? 2 : o.settled ? 1 : 0;
  };

  // The sums per slot, added on this thread in pair order.
  std::vector<std::vector<double>> by_slot(current_sum::count,
                                           std::vector<double>(static_cast<std::size_t>(g.ties()), 0.0));
  slot_sums sums;
  for (int k = 0; k < current_sum::count; ++k) sums[k] = by_slot[k].data();
  std::vector<double> w = sys.own, s = sys.sign;
  tie_current_scratch current_scratch;
  const auto add_pair = [&](std::size_t p, const pair_record& rec) {
    result.status[p] = rec.status;
    result.literal_passes[p] = rec.literal;
    result.search_steps[p] = rec.steps;
    if (rec.status == 3) return;
    if (rec.status == 2) {
      result.resistance[p] = result.fidelity[p] = std::numeric_limits<double>::quiet_NaN();
      return;
    }
    for (std::size_t k = 0; k < K; ++k) {
      const int lm = sys.flag_lm[k], ml = sys.flag_ml[k];
      const int by = rec.flags[k] ? lm : ml;
      w[lm] = w[ml] = sys.own[by];
      s[lm] = s[ml] = sys.sign[by];
    }
    result.resistance[p] = rec.resistance;
    result.fidelity[p] = add_tie_current_sums(g, g.component_of(sources[p]), rec.volts.data(),
                                              w.data(), sys.hostile ? s.data() : nullptr,
                                              sources[p], sinks[p], rec.resistance,
                                              current_scratch, sums);
  };

  constexpr std::size_t pairs_per_chunk = 1;
  parallel_chunks(
      chunk_plan(P, pairs_per_chunk), threads, [&] { return pair_record(); },
      [&](std::size_t begin, std::size_t end, pair_record& rec) {
        std::size_t held;
        {
          std::lock_guard<std::mutex> hold(pool.lock);
          held = pool.free.back();
          pool.free.pop_back();
        }
        struct give_back {
          pass_pool& pool;
          std::size_t k;
          ~give_back() {
            std::lock_guard<std::mutex> hold(pool.lock);
            pool.free.push_back(k);
          }
        } returned{pool, held};
        for (std::size_t p = begin; p < end; ++p) solve_pair(p, pool.states[held], rec);
      },
      [&](std::size_t chunk, const pair_record& rec) { add_pair(chunk, rec); });

  for (int k = 0; k < current_sum::count; ++k)
    for (std::size_t t = 0; t < m; ++t)
      if (sys.input_slot[t] >= 0)
        result.tie_sums[k][t] = by_slot[k][sys.input_slot[t]] * sys.input_share[t];
  result.factor_nonzeros =
      pool.states.empty() || !pool.states[0].factor ? 0 : pool.states[0].factor->nonzeros();
  for (const pass_state& st : pool.states) result.cg_iterations += st.iterations;
  return result;
}

}  // namespace tarnwick
