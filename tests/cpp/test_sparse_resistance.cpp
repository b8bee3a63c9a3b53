// The sparse electrical engine against the dense general path on small
// networks of every kind it takes (random, signed, several components,
// isolates, parallel ties, loops), with each solver forced; its solver
// choice, its refusals and its checked call; and its current-flow
// betweenness against the definition.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "electric/split/current_sums.h"
#include "expect_rejected.h"
#include "host/calls_resistance.h"
#include "host/calls_sparse.h"
#include "tarnwick/sparse_resistance.h"

using tarnwick::sparse_network;
using tarnwick::sparse_options;
using tarnwick::sparse_result;
using tarnwick::sparse_solver;

namespace {

const double inf = std::numeric_limits<double>::infinity();

// Lists an undirected tie both ways, as the package's network objects do.
void add_tie(sparse_network& net, int a, int b, double c, double sign = 1) {
  for (auto [f, t] : {std::pair{a, b}, std::pair{b, a}}) {
    net.from.push_back(f);
    net.to.push_back(t);
    net.conductance.push_back(c);
    net.sign.push_back(sign);
  }
}

struct network_kind {
  const char* name;
  int n, components, isolates, extra;
  double hostile_share;
  int parallel, loops;
};

// `components` random connected groups over the first n - isolates nodes
// (a random tree in each plus `extra` ties inside groups), then `parallel`
// ties doubled with another conductance and `loops` self-loops.
sparse_network make_network(const network_kind& kind, std::mt19937& rng) {
  sparse_network net;
  net.nodes = kind.n;
  std::uniform_real_distribution<double> conductance(0.1, 2.0), unit(0, 1);
  const int tied = kind.n - kind.isolates;
  const auto group = [&](int i) { return i % kind.components; };
  const auto sign = [&] { return unit(rng) < kind.hostile_share ? -1.0 : 1.0; };
  std::map<std::pair<int, int>, double> signs;
  const auto tie = [&](int a, int b) {
    const auto key = std::minmax(a, b);
    auto at = signs.find(key);
    const double s = at == signs.end() ? (signs[key] = sign()) : at->second;
    add_tie(net, a, b, conductance(rng), s);
  };
  for (int i = kind.components; i < tied; ++i) {
    int j;
    do j = std::uniform_int_distribution<int>(0, i - 1)(rng); while (group(j) != group(i));
    tie(i, j);
  }
  for (int e = 0; e < kind.extra; ++e) {
    const int a = std::uniform_int_distribution<int>(0, tied - 1)(rng);
    const int b = std::uniform_int_distribution<int>(0, tied - 1)(rng);
    if (a != b && group(a) == group(b)) tie(a, b);
  }
  const std::size_t listed = net.from.size() / 2;
  for (int k = 0; k < kind.parallel && listed > 0; ++k) {
    const std::size_t e = 2 * std::uniform_int_distribution<std::size_t>(0, listed - 1)(rng);
    add_tie(net, net.from[e], net.to[e], conductance(rng), net.sign[e]);
  }
  for (int k = 0; k < kind.loops; ++k) {
    const int a = std::uniform_int_distribution<int>(0, kind.n - 1)(rng);
    net.from.push_back(a);
    net.to.push_back(a);
    net.conductance.push_back(conductance(rng));
    net.sign.push_back(1);
  }
  return net;
}

struct dense_reference {
  std::vector<double> resistance, fidelity;
  std::vector<double> sums[tarnwick::current_sum::count];  // n x n each
};

// The general dense path over the sociomatrix of `net`: parallel
// conductances summed, loops left out, every other sign entry 1.
dense_reference dense_path(const sparse_network& net, const std::vector<int>& sources,
                           const std::vector<int>& sinks) {
  const int n = net.nodes;
  const std::size_t N = static_cast<std::size_t>(n);
  std::vector<double> w(N * N, 0.0), s(N * N, 1.0);
  for (std::size_t k = 0; k < net.from.size(); ++k) {
    if (net.from[k] == net.to[k]) continue;
    const std::size_t at = net.from[k] + N * net.to[k];
    w[at] += net.conductance[k];
    s[at] = net.sign[k];
  }
  dense_reference r;
  const int count = static_cast<int>(sources.size());
  r.resistance.resize(sources.size());
  r.fidelity.resize(sources.size());
  for (auto& m : r.sums) m.assign(N * N, 0.0);
  tarnwick::call_get_resistances(w.data(), s.data(), &n, sources.data(), sinks.data(), &count,
                                 r.resistance.data(), r.fidelity.data(), r.sums[0].data(),
                                 r.sums[1].data(), r.sums[2].data(), r.sums[3].data(),
                                 r.sums[4].data(), r.sums[5].data());
  return r;
}

bool close(double got, double want, double relative, double absolute = 0) {
  if (std::isnan(want)) return std::isnan(got);
  if (std::isinf(want)) return got == want;
  return std::fabs(got - want) <= relative * std::fabs(want) + absolute;
}

// Per pair R to 1e-9 relative and the fidelity to 1e-9 (NaN across
// components); per entry the tie sums (added over parallel ties) to 1e-9
// relative plus 1e-12 of the largest, and nothing where there is no tie.
void expect_matches_dense(const sparse_network& net, const std::vector<int>& sources,
                          const std::vector<int>& sinks, const sparse_result& got,
                          const std::string& label) {
  const dense_reference want = dense_path(net, sources, sinks);
  for (std::size_t p = 0; p < sources.size(); ++p) {
    EXPECT_TRUE(close(got.resistance[p], want.resistance[p], 1e-9))
        << label << " pair " << p << ": R " << got.resistance[p] << " vs " << want.resistance[p];
    if (std::isinf(want.resistance[p]))
      EXPECT_TRUE(std::isnan(got.fidelity[p])) << label << " pair " << p;
    else
      EXPECT_TRUE(close(got.fidelity[p], want.fidelity[p], 0, 1e-9))
          << label << " pair " << p << ": fidelity " << got.fidelity[p] << " vs "
          << want.fidelity[p];
  }
  const std::size_t N = static_cast<std::size_t>(net.nodes);
  for (int k = 0; k < tarnwick::current_sum::count; ++k) {
    std::vector<double> added(N * N, 0.0);
    std::vector<char> tied(N * N, 0);
    for (std::size_t t = 0; t < net.from.size(); ++t) {
      const std::size_t at = net.from[t] + N * net.to[t];
      added[at] += got.tie_sums[k][t];
      if (net.from[t] != net.to[t]) tied[at] = 1;
      if (net.from[t] == net.to[t]) EXPECT_EQ(got.tie_sums[k][t], 0) << label << " loop";
    }
    double largest = 0;
    for (double x : want.sums[k]) largest = std::max(largest, std::fabs(x));
    for (std::size_t at = 0; at < N * N; ++at) {
      if (!tied[at]) {
        EXPECT_LE(std::fabs(want.sums[k][at]), 1e-12 * largest) << label << " untied " << at;
        continue;
      }
      EXPECT_TRUE(close(added[at], want.sums[k][at], 1e-9, 1e-12 * largest))
          << label << " " << tarnwick::current_sum::names[k] << " entry (" << at % N << ", "
          << at / N << "): " << added[at] << " vs " << want.sums[k][at];
    }
  }
}

// Random pairs, some across components where there are several.
void random_pairs(int n, int count, std::mt19937& rng, std::vector<int>& sources,
                  std::vector<int>& sinks) {
  std::uniform_int_distribution<int> node(0, n - 1);
  while (static_cast<int>(sources.size()) < count) {
    const int a = node(rng), b = node(rng);
    if (a == b) continue;
    sources.push_back(a);
    sinks.push_back(b);
  }
}

TEST(SparseResistance, MatchesTheDensePathWithEitherSolver) {
  const network_kind kinds[] = {
      // name           n  comp iso extra hostile par loops
      {"random", 30, 1, 0, 40, 0.0, 0, 0},
      {"signed", 30, 1, 0, 40, 0.3, 0, 0},
      {"tree", 25, 1, 0, 0, 0.2, 0, 0},
      {"disconnected", 36, 3, 0, 30, 0.0, 0, 0},
      {"signed disconnected", 36, 3, 0, 30, 0.4, 0, 0},
      {"isolates", 30, 1, 5, 30, 0.2, 0, 0},
      {"parallel ties", 24, 1, 0, 20, 0.25, 12, 0},
      {"loops", 24, 2, 2, 20, 0.0, 4, 6},
      {"dense", 16, 1, 0, 200, 0.5, 0, 0},
  };
  std::mt19937 rng(20261222);
  for (const auto& kind : kinds) {
    const sparse_network net = make_network(kind, rng);
    std::vector<int> sources, sinks;
    random_pairs(kind.n, 40, rng, sources, sinks);
    for (auto solver : {sparse_solver::cholesky, sparse_solver::conjugate_gradients}) {
      sparse_options options;
      options.solver = solver;
      const sparse_result got = tarnwick::sparse_resistances(net, sources, sinks, options);
      const std::string label = std::string(kind.name) +
                                (solver == sparse_solver::cholesky ? " / Cholesky" : " / CG");
      EXPECT_EQ(got.solver, solver) << label;
      expect_matches_dense(net, sources, sinks, got, label);
    }
  }
}

TEST(SparseResistance, KnownCircuitsAndPairsAcrossComponents) {
  // 0 -1- 1 -2- 2 in series (R 1.5 end to end), 3 - 4 apart, 5 alone.
  sparse_network net;
  net.nodes = 6;
  add_tie(net, 0, 1, 1);
  add_tie(net, 1, 2, 2);
  add_tie(net, 3, 4, 4);
  const std::vector<int> sources = {0, 2, 0, 3, 5};
  const std::vector<int> sinks = {2, 1, 3, 4, 1};
  for (auto solver : {sparse_solver::cholesky, sparse_solver::conjugate_gradients}) {
    sparse_options options;
    options.solver = solver;
    const sparse_result r = tarnwick::sparse_resistances(net, sources, sinks, options);
    EXPECT_NEAR(r.resistance[0], 1.5, 1e-14);
    EXPECT_NEAR(r.resistance[1], 0.5, 1e-14);
    EXPECT_EQ(r.resistance[2], inf);
    EXPECT_NEAR(r.resistance[3], 0.25, 1e-14);
    EXPECT_EQ(r.resistance[4], inf);
    EXPECT_TRUE(std::isnan(r.fidelity[2]) && std::isnan(r.fidelity[4]));
    EXPECT_EQ(r.fidelity[0], 1);
    // One unit of current 0 -> 2 and one 2 -> 1 cross tie 1 - 2 in
    // opposite directions: slot (1, 2) has 1, slot (2, 1) has 1; tie 0 - 1
    // carries the first pair's unit from 0 to 1 only.
    const auto& unit_current = r.tie_sums[tarnwick::current_sum::friend_unit_current];
    EXPECT_NEAR(unit_current[0], 1, 1e-14);  // 0 -> 1
    EXPECT_EQ(unit_current[1], 0);           // 1 -> 0
    EXPECT_NEAR(unit_current[2], 1, 1e-14);  // 1 -> 2
    EXPECT_NEAR(unit_current[3], 1, 1e-14);  // 2 -> 1
    // At one unit of voltage the pair 3 - 4 drives 4 units through its tie.
    EXPECT_NEAR(r.tie_sums[tarnwick::current_sum::friend_unit_voltage][4], 4, 1e-13);
  }
}

// A w x h grid of unit ties.
sparse_network grid(int w, int h) {
  sparse_network net;
  net.nodes = w * h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (x + 1 < w) add_tie(net, y * w + x, y * w + x + 1, 1);
      if (y + 1 < h) add_tie(net, y * w + x, (y + 1) * w + x, 1);
    }
  return net;
}

// A random network of mean degree about 8, which mixes fast.
sparse_network expander(int n, std::mt19937& rng) {
  sparse_network net;
  net.nodes = n;
  std::uniform_int_distribution<int> node(0, n - 1);
  for (int i = 1; i < n; ++i) add_tie(net, i, std::uniform_int_distribution<int>(0, i - 1)(rng), 1);
  for (int e = 0; e < 3 * n; ++e) {
    const int a = node(rng), b = node(rng);
    if (a != b) add_tie(net, a, b, 1);
  }
  return net;
}

TEST(SparseResistance, ChoosesTheSolverByFactorSizeAndCost) {
  std::mt19937 rng(7);
  std::vector<int> sources, sinks;
  random_pairs(2500, 50, rng, sources, sinks);
  // A grid: a small factor, many iterations.
  const sparse_result on_grid = tarnwick::sparse_resistances(grid(50, 50), sources, sinks);
  EXPECT_EQ(on_grid.solver, sparse_solver::cholesky);
  EXPECT_GT(on_grid.factor_nonzeros, 2500);
  EXPECT_GT(on_grid.predicted_factor_bytes, 0);
  EXPECT_EQ(on_grid.cg_iterations, 0);
  // No room for the factor: iterations, to the same resistances.
  sparse_options no_room;
  no_room.memory_gb = 0;
  const sparse_result squeezed = tarnwick::sparse_resistances(grid(50, 50), sources, sinks, no_room);
  EXPECT_EQ(squeezed.solver, sparse_solver::conjugate_gradients);
  EXPECT_EQ(squeezed.factor_nonzeros, 0);
  EXPECT_GT(squeezed.cg_iterations, 50);
  EXPECT_EQ(squeezed.unconverged_pairs, 0);
  for (std::size_t p = 0; p < sources.size(); ++p)
    EXPECT_NEAR(squeezed.resistance[p], on_grid.resistance[p], 1e-10 * on_grid.resistance[p]);
  // A fast-mixing network whose factor fills: iterations win.
  const sparse_result mixing =
      tarnwick::sparse_resistances(expander(2500, rng), sources, sinks);
  EXPECT_EQ(mixing.solver, sparse_solver::conjugate_gradients);
  EXPECT_LT(mixing.cg_iterations, 50 * 100);
}

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// From 100,000 unknowns a network whose first block converges fast is
// solved by iterations without any analysis of its factor (none is
// predicted), to the bits of forced iterations; a chain that large, which
// iterations cross slowly, still takes its factor.
TEST(SparseResistance, LargeFastMixingNetworksSkipTheFactorAnalysis) {
  std::mt19937 rng(11);
  const sparse_network net = expander(100001, rng);
  const std::vector<int> sources = {3, 50000}, sinks = {99999, 7};
  const sparse_result chosen = tarnwick::sparse_resistances(net, sources, sinks);
  EXPECT_EQ(chosen.solver, sparse_solver::conjugate_gradients);
  EXPECT_EQ(chosen.predicted_factor_bytes, 0);
  EXPECT_EQ(chosen.unconverged_pairs, 0);
  sparse_options forced;
  forced.solver = sparse_solver::conjugate_gradients;
  const sparse_result iterated = tarnwick::sparse_resistances(net, sources, sinks, forced);
  EXPECT_TRUE(same_bits(chosen.resistance, iterated.resistance));
  EXPECT_EQ(chosen.cg_iterations, iterated.cg_iterations);
  for (int k = 0; k < tarnwick::current_sum::count; ++k)
    EXPECT_TRUE(same_bits(chosen.tie_sums[k], iterated.tie_sums[k])) << k;

  sparse_network chain;
  chain.nodes = 100001;
  for (int i = 0; i + 1 < chain.nodes; ++i) add_tie(chain, i, i + 1, 1);
  const sparse_result on_chain = tarnwick::sparse_resistances(chain, {0, 5}, {100000, 60000});
  EXPECT_EQ(on_chain.solver, sparse_solver::cholesky);
  EXPECT_GT(on_chain.predicted_factor_bytes, 0);
  EXPECT_NEAR(on_chain.resistance[0], 100000, 1e-6);
  EXPECT_NEAR(on_chain.resistance[1], 59995, 1e-6);
}

// The pairs run in chunks on the threads; every chunk's partial sums are
// added in chunk order, so 1, 2 and 7 threads give the same bits, with
// either solver, hostile and parallel ties, and pairs across components.
TEST(SparseResistance, SameBitsOnAnyNumberOfThreads) {
  std::mt19937 rng(31);
  const network_kind kind = {"threads", 600, 2, 3, 900, 0.3, 40, 5};
  const sparse_network net = make_network(kind, rng);
  std::vector<int> sources, sinks;
  random_pairs(kind.n, 150, rng, sources, sinks);
  for (auto solver : {sparse_solver::cholesky, sparse_solver::conjugate_gradients}) {
    sparse_options options;
    options.solver = solver;
    options.threads = 1;
    const sparse_result one = tarnwick::sparse_resistances(net, sources, sinks, options);
    ASSERT_EQ(one.solver, solver);
    for (int threads : {2, 7}) {
      options.threads = threads;
      const sparse_result got = tarnwick::sparse_resistances(net, sources, sinks, options);
      const std::string label = std::to_string(threads) + " threads, " +
                                (solver == sparse_solver::cholesky ? "Cholesky" : "CG");
      EXPECT_TRUE(same_bits(got.resistance, one.resistance)) << label;
      EXPECT_TRUE(same_bits(got.fidelity, one.fidelity)) << label;
      for (int k = 0; k < tarnwick::current_sum::count; ++k)
        EXPECT_TRUE(same_bits(got.tie_sums[k], one.tie_sums[k]))
            << label << " " << tarnwick::current_sum::names[k];
      EXPECT_EQ(got.cg_iterations, one.cg_iterations) << label;
    }
  }
}

TEST(SparseResistance, RefusesWhatItCannotTake) {
  const auto refused = [](sparse_network net, std::vector<int> sources, std::vector<int> sinks,
                          const std::string& message) {
    try {
      tarnwick::sparse_resistances(net, sources, sinks);
      ADD_FAILURE() << "accepted: " << message;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  };
  sparse_network path;
  path.nodes = 3;
  add_tie(path, 0, 1, 1);
  add_tie(path, 1, 2, 1);
  sparse_network one_way = path;
  one_way.conductance[0] = 2;  // 0 -> 1 differs from 1 -> 0
  sparse_network negative = path;
  negative.conductance[2] = negative.conductance[3] = -1;
  sparse_network not_finite = path;
  not_finite.conductance[0] = not_finite.conductance[1] = inf;
  sparse_network nan_sign = path;
  nan_sign.sign[0] = std::nan("");
  sparse_network mixed = path;
  add_tie(mixed, 0, 1, 1, -1);
  sparse_network out_of_range = path;
  out_of_range.to[3] = 3;
  refused(one_way, {0}, {2}, "directed networks need the dense path");
  refused(negative, {0}, {2}, "tie 3 has conductance -1");
  refused(not_finite, {0}, {2}, "finite and at least 0");
  refused(nan_sign, {0}, {2}, "tie 1 has a sign that is not finite");
  refused(mixed, {0}, {2}, "parallel with different signs");
  refused(out_of_range, {0}, {2}, "tie 4 runs from node 2 to node 3");
  refused(path, {0, 1}, {2}, "same length");
  refused(path, {1}, {1}, "pair 1: source and sink are both node 1");
  refused(path, {0}, {5}, "pair 1 names node 5");
}

TEST(SparseResistance, CheckedCallRunsTheEngineAndChecksItsArguments) {
  // The path 0 - 1 - 2 of unit ties, listed both ways.
  const std::vector<int> ends = {0, 1, 1, 2, 1, 0, 2, 1};
  const std::vector<double> conductance(4, 1.0), sign(4, 1.0);
  int n = 3, E = 4, count = 2, solver = 0;
  const std::vector<int> sources = {0, 0}, sinks = {2, 1};
  double memory = 1;
  std::vector<double> resistance(2), fidelity(2), sums(6 * 4), statistics(4);
  int used = -1;
  tarnwick::call_sparse_resistances(ends.data(), &n, &E, conductance.data(), sign.data(), &count,
                                    sources.data(), sinks.data(), &memory, &solver,
                                    resistance.data(), fidelity.data(), sums.data(), &used,
                                    statistics.data());
  EXPECT_NEAR(resistance[0], 2, 1e-14);
  EXPECT_NEAR(resistance[1], 1, 1e-14);
  EXPECT_EQ(fidelity[0], 1);
  EXPECT_EQ(used, 1);
  EXPECT_GT(statistics[0], 0);
  // friend_unit_current (block 0): tie 0 -> 1 carries both pairs' unit.
  EXPECT_NEAR(sums[0], 2, 1e-14);

  const auto call = [&](std::vector<int> e, int nodes, std::vector<int> from,
                        std::vector<int> to, double budget, int choice) {
    return [=]() mutable {
      int k = static_cast<int>(from.size());
      std::vector<double> r(k), f(k), s(6 * 4), st(4);
      int u = 0;
      tarnwick::call_sparse_resistances(e.data(), &nodes, &E, conductance.data(), sign.data(),
                                        &k, from.data(), to.data(), &budget, &choice, r.data(),
                                        f.data(), s.data(), &u, st.data());
    };
  };
  expect_rejected(call({0, 1, 1, 7, 1, 0, 2, 1}, 3, {0}, {2}, 1, 0), "edge 3 (row 4) has tail 7");
  expect_rejected(call(ends, 3, {0}, {0}, 1, 0), "pair 1");
  expect_rejected(call(ends, 3, {0}, {2}, -1, 0), "memory_gb (argument 9)");
  expect_rejected(call(ends, 3, {0}, {2}, 1, 3), "solver (argument 10)");
}

}  // namespace

namespace {

// Resistance sums and Kirchhoff indices from the factor's inverse diagonal
// against the sums of all pairs' resistances by iterations (no factor).
// Two triangles 0-1-2 and 3-4-5 of unit ties joined by the bridge 2 - 3 of
// conductance b.
sparse_network bridged(double b) {
  sparse_network net;
  net.nodes = 6;
  for (int o : {0, 3}) {
    add_tie(net, o, o + 1, 1);
    add_tie(net, o + 1, o + 2, 1);
    add_tie(net, o, o + 2, 1);
  }
  add_tie(net, 2, 3, b);
  return net;
}

TEST(SparseResistance, NoResultAndNoCurrentWhereTheSolveIsSingularToRounding) {
  // A bridge far below the rounding of the triangles' own ties: the factor
  // (or the iterations) across it cannot give the pair's resistance. Each
  // result is NaN or positive, never a negative or infinite number, and a
  // pair without a result adds no current.
  const std::vector<int> sources = {0, 1}, sinks = {5, 4};
  for (double b : {1e-17, 1e-30})
    for (auto solver : {sparse_solver::cholesky, sparse_solver::conjugate_gradients}) {
      sparse_options options;
      options.solver = solver;
      const sparse_result r = tarnwick::sparse_resistances(bridged(b), sources, sinks, options);
      for (std::size_t p = 0; p < sources.size(); ++p) {
        EXPECT_TRUE(std::isnan(r.resistance[p])) << b << " pair " << p << " " << r.resistance[p];
        EXPECT_TRUE(std::isnan(r.fidelity[p]));
      }
      for (const auto& sum : r.tie_sums)
        for (double x : sum) EXPECT_EQ(x, 0) << b;
    }
  // The resistance sums: NaN over the component, never a number.
  const auto sums = tarnwick::sparse_resistance_sums(bridged(1e-30));
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(std::isnan(sums.resistance_sum[i])) << i << " " << sums.resistance_sum[i];
    EXPECT_TRUE(std::isnan(sums.kirchhoff_index[i])) << i;
  }
}

TEST(SparseResistance, ResistanceInSeriesScalesTheCurrentsAtOneVolt) {
  // With r in series beyond the network, a pair's unit currents stay its
  // own, its resistance gains r, and its currents at 1 volt and weighted
  // by the root of the resistance are the unit ones over R and sqrt(R).
  sparse_network net = bridged(1);
  const std::vector<int> sources = {0, 1, 4}, sinks = {5, 2, 3};
  const std::vector<double> added = {1e6, 0, 2.5};
  using tarnwick::current_sum;
  for (auto solver : {sparse_solver::cholesky, sparse_solver::conjugate_gradients}) {
    sparse_options options;
    options.solver = solver;
    const sparse_result plain = tarnwick::sparse_resistances(net, sources, sinks, options);
    const sparse_result series =
        tarnwick::sparse_resistances(net, sources, sinks, options, added);
    for (std::size_t p = 0; p < sources.size(); ++p) {
      const std::vector<int> one_source = {sources[p]}, one_sink = {sinks[p]};
      const sparse_result alone = tarnwick::sparse_resistances(
          net, one_source, one_sink, options, std::vector<double>{added[p]});
      const double R = plain.resistance[p] + added[p];
      EXPECT_NEAR(series.resistance[p] / R, 1, 1e-12) << p;
      EXPECT_NEAR(alone.resistance[0] / R, 1, 1e-12) << p;
      const sparse_result own = tarnwick::sparse_resistances(net, one_source, one_sink, options);
      for (std::size_t e = 0; e < net.from.size(); ++e) {
        const double unit = own.tie_sums[current_sum::friend_unit_current][e];
        EXPECT_NEAR(alone.tie_sums[current_sum::friend_unit_current][e], unit, 1e-12);
        EXPECT_NEAR(alone.tie_sums[current_sum::friend_unit_voltage][e] * R, unit, 1e-12);
        EXPECT_NEAR(alone.tie_sums[current_sum::friend_unit_power][e] * std::sqrt(R), unit,
                    1e-12);
      }
    }
  }
  EXPECT_THROW(tarnwick::sparse_resistances(net, sources, sinks, {}, std::vector<double>{1, 2}),
               std::invalid_argument);
  EXPECT_THROW(tarnwick::sparse_resistances(net, sources, sinks, {},
                                            std::vector<double>{1, -1, 0}),
               std::invalid_argument);
}

// The host's two pair routines: without resistances in series, and with
// every one 0. The package calls only the second, so they must agree bit
// for bit, in every output, with either solver (and the automatic choice),
// hostile and parallel ties, loops and pairs across components.
TEST(SparseResistance, ZerosInSeriesGiveTheBitsOfNoneThroughTheHostCalls) {
  std::mt19937 rng(8);
  const network_kind kind = {"series zeros", 40, 2, 2, 40, 0.3, 6, 3};
  const sparse_network net = make_network(kind, rng);
  std::vector<int> sources, sinks;
  random_pairs(kind.n, 60, rng, sources, sinks);
  std::vector<int> ends = net.from;
  ends.insert(ends.end(), net.to.begin(), net.to.end());
  int n = net.nodes, E = static_cast<int>(net.from.size()), count = sources.size();
  const std::vector<double> zeros(sources.size(), 0.0);
  double memory = 1;
  struct outputs {
    std::vector<double> resistance, fidelity, sums, statistics;
    int used = -1;
  };
  for (int solver : {0, 1, 2}) {
    outputs none, series;
    for (outputs* o : {&none, &series}) {
      o->resistance.assign(sources.size(), -1);
      o->fidelity.assign(sources.size(), -1);
      o->sums.assign(6 * net.from.size(), -1);
      o->statistics.assign(4, -1);
    }
    tarnwick::call_sparse_resistances(ends.data(), &n, &E, net.conductance.data(),
                                      net.sign.data(), &count, sources.data(), sinks.data(),
                                      &memory, &solver, none.resistance.data(),
                                      none.fidelity.data(), none.sums.data(), &none.used,
                                      none.statistics.data());
    tarnwick::call_sparse_resistances_series(
        ends.data(), &n, &E, net.conductance.data(), net.sign.data(), &count, sources.data(),
        sinks.data(), zeros.data(), &memory, &solver, series.resistance.data(),
        series.fidelity.data(), series.sums.data(), &series.used, series.statistics.data());
    const std::string label = "solver " + std::to_string(solver);
    EXPECT_TRUE(same_bits(series.resistance, none.resistance)) << label;
    EXPECT_TRUE(same_bits(series.fidelity, none.fidelity)) << label;
    EXPECT_TRUE(same_bits(series.sums, none.sums)) << label;
    EXPECT_TRUE(same_bits(series.statistics, none.statistics)) << label;
    EXPECT_EQ(series.used, none.used) << label;
    // Pairs inside a component, and across: both kinds were solved.
    int across = 0;
    for (double r : none.resistance) across += std::isinf(r);
    EXPECT_GT(across, 0) << label;
    EXPECT_LT(across, count) << label;
  }
}

TEST(SparseResistanceSums, MatchThePairResistancesSummed) {
  const network_kind kinds[] = {
      {"random", 40, 1, 0, 60, 0.0, 0, 0},
      {"tree", 30, 1, 0, 0, 0.0, 0, 0},
      {"components and isolates", 45, 3, 4, 50, 0.3, 6, 3},
      {"dense", 18, 1, 0, 300, 0.0, 0, 0},
  };
  std::mt19937 rng(99);
  for (const auto& kind : kinds) {
    const sparse_network net = make_network(kind, rng);
    std::vector<int> sources, sinks;
    for (int i = 0; i < kind.n; ++i)
      for (int j = 0; j < kind.n; ++j)
        if (i != j) {
          sources.push_back(i);
          sinks.push_back(j);
        }
    sparse_options by_iterations;
    by_iterations.solver = sparse_solver::conjugate_gradients;
    const sparse_result pairs = tarnwick::sparse_resistances(net, sources, sinks, by_iterations);
    const std::size_t N = static_cast<std::size_t>(kind.n);
    std::vector<double> want(N, 0.0), r(N * N, 0.0);
    for (std::size_t p = 0; p < sources.size(); ++p) {
      r[sources[p] + N * sinks[p]] = pairs.resistance[p];
      if (std::isfinite(pairs.resistance[p])) want[sources[p]] += pairs.resistance[p];
    }
    const auto got = tarnwick::sparse_resistance_sums(net);
    EXPECT_GT(got.factor_nonzeros, 0) << kind.name;
    for (std::size_t i = 0; i < N; ++i) {
      EXPECT_NEAR(got.resistance_sum[i], want[i], 1e-9 * std::max(1.0, want[i]))
          << kind.name << " node " << i;
      // The index: half the resistance sums over the node's component.
      double index = want[i];
      for (std::size_t j = 0; j < N; ++j)
        if (j != i && std::isfinite(r[i + N * j])) index += want[j];
      index /= 2;
      EXPECT_NEAR(got.kirchhoff_index[i], index, 1e-9 * std::max(1.0, index))
          << kind.name << " node " << i;
    }
  }
  // Too small a budget for the factor is refused.
  sparse_options no_room;
  no_room.memory_gb = 0;
  EXPECT_THROW(tarnwick::sparse_resistance_sums(grid(10, 10), no_room), std::length_error);
}

}  // namespace

namespace {

// One pair's voltages on 0 -1- 1 -2- 2 (R 1.5), with 3 - 4 apart, by
// either solver and through the checked call.
TEST(SparseVoltages, KnownCircuitAcrossComponentsAndCheckedCall) {
  sparse_network net;
  net.nodes = 5;
  add_tie(net, 0, 1, 1);
  add_tie(net, 1, 2, 2, -1);
  add_tie(net, 3, 4, 4);
  for (auto solver : {sparse_solver::cholesky, sparse_solver::conjugate_gradients}) {
    sparse_options options;
    options.solver = solver;
    const auto r = tarnwick::sparse_voltages(net, 0, 2, options);
    EXPECT_EQ(r.solver, solver);
    EXPECT_NEAR(r.resistance, 1.5, 1e-14);
    const double volts[] = {1, 1.0 / 3, 0, 0, 0};
    const double leaving[] = {2.0 / 3, 2.0 / 3, 0, 0, 0};
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(r.volts[i], volts[i], 1e-14) << i;
      EXPECT_NEAR(r.currents[i], leaving[i], 1e-14) << i;
    }
    // The hostile tie 1 - 2 turns all the current hostile.
    EXPECT_NEAR(r.fidelity, -1, 1e-14);
    const auto apart = tarnwick::sparse_voltages(net, 1, 4, options);
    EXPECT_EQ(apart.resistance, inf);
    EXPECT_TRUE(std::isnan(apart.fidelity));
    EXPECT_EQ(apart.volts, (std::vector<double>{1, 1, 1, 0, 0}));
    EXPECT_EQ(apart.currents, std::vector<double>(5, 0.0));
  }

  std::vector<int> ends;
  for (std::size_t k = 0; k < net.from.size(); ++k) ends.push_back(net.from[k]);
  for (std::size_t k = 0; k < net.to.size(); ++k) ends.push_back(net.to[k]);
  const auto call = [&](int source, int sink, double budget, int choice) {
    return [=]() {
      int n = 5, E = static_cast<int>(net.from.size()), s = source, t = sink, c = choice, used = 0;
      double memory = budget, resistance = 0, fidelity = 0;
      std::vector<double> volts(5), currents(5), statistics(4);
      tarnwick::call_sparse_voltages(ends.data(), &n, &E, net.conductance.data(),
                                     net.sign.data(), &s, &t, &memory, &c, volts.data(),
                                     currents.data(), &resistance, &fidelity, &used,
                                     statistics.data());
      if (!(std::fabs(resistance - 1.5) < 1e-14 && used == 1))
        throw std::logic_error("the checked call gave another result");
    };
  };
  call(0, 2, 1, 1)();
  expect_rejected(call(2, 2, 1, 0), "pair 1");
  expect_rejected(call(0, 5, 1, 0), "argument 7");
  expect_rejected(call(0, 2, -1, 0), "memory_gb (argument 8)");
  expect_rejected(call(0, 2, 1, 4), "solver (argument 9)");
}

}  // namespace

namespace {

// Current-flow betweenness by its definition, for small networks: every
// unordered pair of one component solved by dense elimination of the
// Laplacian grounded at the pair's sink; a node's value is half the
// absolute current on its ties summed over the pairs of other nodes, a
// listed tie's the absolute current over its tie summed over all pairs,
// shared as the engine shares it.
struct flow_reference {
  std::vector<double> node, tie;
};

flow_reference flow_by_definition(const sparse_network& net) {
  const int n = net.nodes;
  const std::size_t N = static_cast<std::size_t>(n);
  std::vector<double> w(N * N, 0.0);
  for (std::size_t k = 0; k < net.from.size(); ++k)
    if (net.from[k] != net.to[k]) w[net.from[k] * N + net.to[k]] += net.conductance[k];
  // Components by repeated relaxation (tiny networks).
  std::vector<int> label(N);
  for (int i = 0; i < n; ++i) label[i] = i;
  for (bool changed = true; changed;) {
    changed = false;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        if (w[i * N + j] > 0 && label[j] < label[i]) label[i] = label[j], changed = true;
  }
  flow_reference out;
  out.node.assign(N, 0.0);
  std::vector<double> tie_total(N * N, 0.0);
  for (int s = 0; s < n; ++s)
    for (int t = s + 1; t < n; ++t) {
      if (label[s] != label[t]) continue;
      // L v = e_s - e_t over the component, v_t = 0, by Gauss-Jordan.
      std::vector<int> at;
      for (int i = 0; i < n; ++i)
        if (label[i] == label[s] && i != t) at.push_back(i);
      const std::size_t m = at.size();
      std::vector<double> a(m * (m + 1), 0.0);
      for (std::size_t r = 0; r < m; ++r) {
        for (int j = 0; j < n; ++j) a[r * (m + 1) + r] += w[at[r] * N + j];
        for (std::size_t c = 0; c < m; ++c)
          if (c != r) a[r * (m + 1) + c] = -w[at[r] * N + at[c]];
        a[r * (m + 1) + m] = at[r] == s ? 1 : 0;
      }
      for (std::size_t p = 0; p < m; ++p)
        for (std::size_t r = 0; r < m; ++r) {
          if (r == p) continue;
          const double f = a[r * (m + 1) + p] / a[p * (m + 1) + p];
          for (std::size_t c = p; c <= m; ++c) a[r * (m + 1) + c] -= f * a[p * (m + 1) + c];
        }
      std::vector<double> v(N, 0.0);
      for (std::size_t r = 0; r < m; ++r) v[at[r]] = a[r * (m + 1) + m] / a[r * (m + 1) + r];
      for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
          const double current = std::fabs(w[i * N + j] * (v[i] - v[j]));
          tie_total[i * N + j] += current;
          if (i != s && i != t) out.node[i] += current / 2;
          if (j != s && j != t) out.node[j] += current / 2;
        }
    }
  for (std::size_t k = 0; k < net.from.size(); ++k) {
    const int i = std::min(net.from[k], net.to[k]), j = std::max(net.from[k], net.to[k]);
    const double total = w[net.from[k] * N + net.to[k]];
    out.tie.push_back(i == j || total == 0 ? 0.0
                                           : tie_total[i * N + j] * net.conductance[k] / total / 2);
  }
  return out;
}

void expect_flow_matches(const tarnwick::sparse_flow_betweenness_result& got,
                         const flow_reference& want, const std::string& label) {
  double largest = 0;
  for (double x : want.node) largest = std::max(largest, x);
  for (std::size_t v = 0; v < want.node.size(); ++v)
    EXPECT_TRUE(close(got.node[v], want.node[v], 1e-9, 1e-12 * (1 + largest)))
        << label << " node " << v << ": " << got.node[v] << " vs " << want.node[v];
  ASSERT_EQ(got.tie.size(), want.tie.size()) << label;
  for (std::size_t k = 0; k < want.tie.size(); ++k)
    EXPECT_TRUE(close(got.tie[k], want.tie[k], 1e-9, 1e-12))
        << label << " tie " << k << ": " << got.tie[k] << " vs " << want.tie[k];
  EXPECT_EQ(got.failed_ties, 0) << label;
}

TEST(SparseFlowBetweenness, MatchesTheDefinitionWithEitherSolver) {
  const network_kind kinds[] = {
      {"connected", 30, 1, 0, 40, 0.0, 0, 0},
      {"components, isolates, parallel ties and loops", 36, 3, 4, 30, 0.3, 6, 3},
      {"a tree", 25, 1, 0, 0, 0.0, 0, 0},
  };
  std::mt19937 rng(47);
  for (const auto& kind : kinds) {
    const sparse_network net = make_network(kind, rng);
    const flow_reference want = flow_by_definition(net);
    for (auto solver : {sparse_solver::cholesky, sparse_solver::conjugate_gradients}) {
      sparse_options options;
      options.solver = solver;
      const auto got = tarnwick::sparse_flow_betweenness(net, options);
      EXPECT_EQ(got.solver, solver);
      expect_flow_matches(got, want,
                          std::string(kind.name) +
                              (solver == sparse_solver::cholesky ? ", Cholesky" : ", CG"));
    }
  }
}

TEST(SparseFlowBetweenness, KnownCircuits) {
  // A path of 6 unit ties: the tie after node k carries the (k + 1)(6 - k)
  // pairs it separates, node k the k (6 - k) pairs around it (0-based, 7
  // nodes); any strengths give the same currents on a tree.
  sparse_network path;
  path.nodes = 7;
  for (int k = 0; k < 6; ++k) add_tie(path, k, k + 1, 0.5 + k);
  const auto p = tarnwick::sparse_flow_betweenness(path);
  for (int k = 0; k < 7; ++k) EXPECT_NEAR(p.node[k], k * (6 - k), 1e-10) << "node " << k;
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(p.tie[2 * k], (k + 1) * (6 - k) / 2.0, 1e-10) << "tie " << k;
    EXPECT_EQ(p.tie[2 * k], p.tie[2 * k + 1]) << "tie " << k << " both ways";
  }
  // A ring of 4 unit ties: of the pairs of the other three nodes, its two
  // neighbours send half their current each way round, through it 1/2;
  // each adjacent pair sends 1/4 the long way round, through it.
  sparse_network ring;
  ring.nodes = 4;
  for (int k = 0; k < 4; ++k) add_tie(ring, k, (k + 1) % 4, 1);
  const auto r = tarnwick::sparse_flow_betweenness(ring);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(r.node[k], 0.5 + 0.25 + 0.25, 1e-12) << "ring " << k;
  // Two nodes: no pair of other nodes; the tie carries its one pair.
  sparse_network two;
  two.nodes = 3;
  add_tie(two, 0, 1, 2);
  const auto t = tarnwick::sparse_flow_betweenness(two);
  EXPECT_EQ(t.node, std::vector<double>({0, 0, 0}));
  EXPECT_NEAR(t.tie[0] + t.tie[1], 1, 1e-14);
}

TEST(SparseFlowBetweenness, SameBitsOnAnyNumberOfThreads) {
  std::mt19937 rng(53);
  const network_kind kind = {"threads", 400, 2, 3, 500, 0.0, 20, 3};
  const sparse_network net = make_network(kind, rng);
  for (auto solver : {sparse_solver::cholesky, sparse_solver::conjugate_gradients}) {
    sparse_options options;
    options.solver = solver;
    options.threads = 1;
    const auto one = tarnwick::sparse_flow_betweenness(net, options);
    for (int threads : {2, 7}) {
      options.threads = threads;
      const auto got = tarnwick::sparse_flow_betweenness(net, options);
      EXPECT_TRUE(same_bits(got.node, one.node)) << threads << " threads";
      EXPECT_TRUE(same_bits(got.tie, one.tie)) << threads << " threads";
      EXPECT_EQ(got.cg_iterations, one.cg_iterations);
    }
  }
}

// Given every unordered pair once (and some pairs of one node or across
// components, which add nothing), the sampled sums are the exact values,
// with either solver, in the same bits on any number of threads.
TEST(SparseSampledFlowBetweenness, AllPairsGiveTheExactValues) {
  std::mt19937 rng(61);
  const network_kind kind = {"sampled", 40, 2, 2, 50, 0.0, 4, 2};
  const sparse_network net = make_network(kind, rng);
  const flow_reference want = flow_by_definition(net);
  std::vector<int> sources, sinks;
  for (int s = 0; s < net.nodes; ++s)
    for (int t = s; t < net.nodes; ++t)
      if (t > s || s % 7 == 0) {
        sources.push_back(s);
        sinks.push_back(t);
      }
  for (auto solver : {sparse_solver::cholesky, sparse_solver::conjugate_gradients}) {
    sparse_options options;
    options.solver = solver;
    options.threads = 1;
    const auto one = tarnwick::sparse_sampled_flow_betweenness(net, sources, sinks, options);
    EXPECT_EQ(one.failed_pairs, 0);
    tarnwick::sparse_flow_betweenness_result as_exact;
    as_exact.node = one.node;
    as_exact.tie = one.tie;
    expect_flow_matches(as_exact, want, solver == sparse_solver::cholesky ? "Cholesky" : "CG");
    for (int threads : {2, 7}) {
      options.threads = threads;
      const auto got = tarnwick::sparse_sampled_flow_betweenness(net, sources, sinks, options);
      EXPECT_TRUE(same_bits(got.node, one.node)) << threads << " threads";
      EXPECT_TRUE(same_bits(got.tie, one.tie)) << threads << " threads";
    }
  }
  EXPECT_THROW(tarnwick::sparse_sampled_flow_betweenness(net, {0}, {net.nodes}),
               std::invalid_argument);
}

// Consecutive ranges of ties, each run on its own, add up to the whole
// network's values, to rounding (a range solves its ties in other blocks):
// every tie's value comes from its own range, the node sums from the
// ranges' halved sums.
TEST(SparseFlowBetweenness, RangesOfTiesAddUpToTheWhole) {
  std::mt19937 rng(59);
  const network_kind kind = {"ranges", 80, 2, 2, 90, 0.0, 6, 2};
  const sparse_network net = make_network(kind, rng);
  const auto whole = tarnwick::sparse_flow_betweenness(net);
  const std::int64_t total = whole.network_ties;
  ASSERT_GT(total, 40);
  std::vector<double> node(whole.node.size(), 0.0), tie(whole.tie.size(), 0.0);
  for (std::int64_t first = 0; first < total; first += 17) {
    const auto part = tarnwick::sparse_flow_betweenness_part(net, first, 17);
    EXPECT_EQ(part.network_ties, total);
    for (std::size_t v = 0; v < node.size(); ++v) node[v] += part.node[v];
    for (std::size_t k = 0; k < tie.size(); ++k) {
      if (part.tie[k] != 0) EXPECT_EQ(tie[k], 0) << "tie " << k << " in two ranges";
      tie[k] += part.tie[k];
    }
  }
  for (std::size_t k = 0; k < tie.size(); ++k)
    EXPECT_NEAR(tie[k], whole.tie[k], 1e-12 * (1 + whole.tie[k])) << "tie " << k;
  for (std::size_t v = 0; v < node.size(); ++v)
    EXPECT_NEAR(node[v], whole.node[v], 1e-12 * (1 + std::fabs(whole.node[v]))) << "node " << v;
  // No ties: nothing solved, only the node's own pairs taken off.
  const auto none = tarnwick::sparse_flow_betweenness_part(net, total, 0);
  EXPECT_EQ(none.solver, sparse_solver::automatic);
  EXPECT_THROW(tarnwick::sparse_flow_betweenness_part(net, total + 1, 0), std::invalid_argument);
}

TEST(SparseFlowBetweenness, CheckedCallChecksItsArgumentsAndFlagsSingularSolves) {
  const std::vector<int> ends = {0, 1, 1, 2, 1, 0, 2, 1};
  const std::vector<double> conductance(4, 1.0), sign(4, 1.0);
  const auto call = [&](std::vector<int> e, int nodes, double budget, int choice,
                        std::vector<double> c, int first = 0, int count = 10) {
    return [=]() mutable {
      int E = static_cast<int>(e.size() / 2);
      std::vector<double> node(nodes > 0 ? nodes : 0), tie(E), st(5), s(E, 1.0);
      int u = 0;
      tarnwick::call_sparse_flow_betweenness(e.data(), &nodes, &E, c.data(), s.data(), &budget,
                                             &choice, &first, &count, node.data(), tie.data(),
                                             &u, st.data());
    };
  };
  expect_rejected(call({0, 1, 1, 7, 1, 0, 2, 1}, 3, 1, 0, conductance),
                  "edge 3 (row 4) has tail 7");
  expect_rejected(call(ends, 3, -1, 0, conductance), "memory_gb (argument 6)");
  expect_rejected(call(ends, 3, 1, 3, conductance), "solver (argument 7)");
  EXPECT_THROW(call(ends, 3, 1, 0, {1, 2, 1, 1})(), std::invalid_argument);  // directed
  expect_rejected(call(ends, 3, 1, 0, conductance, -1, 1), "first (argument 8)");
  expect_rejected(call(ends, 3, 1, 0, conductance, 0, -1), "count (argument 9)");
  EXPECT_THROW(call(ends, 3, 1, 0, conductance, 3, 1)(), std::invalid_argument);  // past the 2 ties

  // The path 0 - 1 - 2: node 1 carries the pair (0, 2).
  int n = 3, E = 4, solver = 0, used = -1, first = 0, count = 2;
  double memory = 1;
  std::vector<double> node(3), tie(4), statistics(5);
  tarnwick::call_sparse_flow_betweenness(ends.data(), &n, &E, conductance.data(), sign.data(),
                                         &memory, &solver, &first, &count, node.data(),
                                         tie.data(), &used, statistics.data());
  EXPECT_NEAR(node[1], 1, 1e-14);
  EXPECT_NEAR(tie[0] + tie[2], 2, 1e-14);
  EXPECT_GE(used, 1);
  EXPECT_EQ(statistics[4], 2);

  // A bridge far below the rounding of the triangles' ties: the solve of
  // the bridge is singular to rounding, so it and its ends have no value.
  const auto bad = tarnwick::sparse_flow_betweenness(bridged(1e-30));
  EXPECT_GE(bad.failed_ties, 1);
  bool some_nan = false;
  for (double x : bad.tie) some_nan = some_nan || std::isnan(x);
  EXPECT_TRUE(some_nan);
  for (double x : bad.tie) EXPECT_TRUE(std::isnan(x) || x >= 0);
}

}  // namespace
