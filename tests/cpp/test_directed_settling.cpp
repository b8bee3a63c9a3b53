// The settling direction search: its exact line search against a scan of
// the energy, a network whose literal passes cycle (settled here, checked
// by Kirchhoff's law and the flags' agreement with the currents), the
// literal results where those settle, and the same bits on any number of
// threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "electric/directed/dense_settling.h"
#include "electric/resistance_internal.h"
#include "fixtures.h"
#include "tarnwick/threads.h"

using namespace fixtures;

namespace {

// The energy of the voltages v: per tie the integral of its current over
// its drop, per node its ground term.
double energy(const tarnwick::directed_tie_list& t, const std::vector<double>& v) {
  double e = 0;
  for (std::size_t k = 0; k < t.tail.size(); ++k) {
    const double d = v[t.tail[k]] - v[t.head[k]];
    e += 0.5 * (d > 0 ? t.forward[k] : t.backward[k]) * d * d;
  }
  for (std::size_t i = 0; i < t.ground.size(); ++i) e += 0.5 * t.ground[i] * v[i] * v[i];
  return e;
}

// Ten nodes whose literal passes from source 2 to sink 8 (and from 7 to 5)
// cycle: ties (from, to) with unit strength, one way each.
dense_matrix cycling_network() {
  const int ties[][2] = {{2, 1}, {3, 1}, {6, 1}, {4, 2},  {1, 3},  {9, 3},  {5, 4}, {8, 4},
                         {9, 4}, {10, 4}, {3, 5}, {4, 5}, {9, 5},  {1, 6},  {4, 6}, {5, 6},
                         {9, 6}, {10, 6}, {2, 7}, {3, 7}, {1, 8},  {7, 8},  {9, 8}, {3, 9},
                         {8, 9}, {3, 10}, {4, 10}, {5, 10}, {6, 10}, {9, 10}};
  dense_matrix w = zeros(10);
  for (const auto& t : ties) w(t[0] - 1, t[1] - 1) = 1;
  return w;
}

struct directed_solve {
  dense_matrix volts, totals, reduced, friends, enemies;
  double resistance = 0, fidelity = 0;
  explicit directed_solve(int n)
      : volts(zeros(n, 1)), totals(zeros(n, 1)), reduced(zeros(n - 2)), friends(zeros(n)),
        enemies(zeros(n)) {}
};

// Kirchhoff's law at every node but the terminals, every tie conducting by
// the direction of its current (the floored conductances), and the
// resistance 1 over the current into the sink: the definition of the
// directed solve's answer.
void expect_settled_answer(const dense_matrix& floored, int source, int sink,
                           const directed_solve& r) {
  const int n = static_cast<int>(floored.rows());
  const double* v = r.volts.getArray();
  double into_sink = 0;
  for (int i = 0; i < n; ++i) {
    double out = 0;
    for (int j = 0; j < n; ++j) {
      if (i == j) continue;
      const double d = v[i] - v[j];
      // The pair conducts w(i, j) when its current runs from i to j.
      const double c = d > 0 ? floored(i, j) : floored(j, i);
      out += c * d;
      if (j == sink && d > 0) into_sink += c * d;
    }
    if (i != source && i != sink) EXPECT_NEAR(out, 0, 1e-12) << "node " << i;
  }
  EXPECT_NEAR(r.resistance * into_sink, 1, 1e-10);
}

TEST(DirectedSettling, ExactLineStepIsTheEnergysMinimiserAlongTheLine) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(0, 1);
  for (int trial = 0; trial < 20; ++trial) {
    tarnwick::directed_tie_list t;
    const int n = 9;
    t.n = n;
    t.ground.assign(n, 0.0);
    t.ground[4] = trial % 3 == 0 ? 0.3 : 0.0;
    for (int a = 0; a < n; ++a)
      for (int b = a + 1; b < n; ++b)
        if (u(rng) < 0.5) {
          t.tail.push_back(a);
          t.head.push_back(b);
          const double c = 0.1 + u(rng);
          const bool asym = u(rng) < 0.7;
          t.forward.push_back(c);
          t.backward.push_back(asym ? (u(rng) < 0.5 ? 1e-9 : 0.1 + 3 * u(rng)) : c);
          t.flag.push_back(-1);
        }
    std::vector<double> v(n), p(n);
    for (int i = 0; i < n; ++i) {
      v[i] = u(rng);
      p[i] = u(rng) - 0.5;
    }
    v[0] = 1; v[1] = 0; p[0] = p[1] = 0;
    // Make p a descent direction.
    const auto at = [&](double s) {
      std::vector<double> x(n);
      for (int i = 0; i < n; ++i) x[i] = v[i] + s * p[i];
      return energy(t, x);
    };
    if (at(1e-6) > at(0)) for (double& x : p) x = -x;
    const double step = tarnwick::exact_line_step(t, v, p);
    ASSERT_GT(step, 0);
    // The energy is convex along the line: no point of a fine scan lies
    // below the step's, and the step is where its slope changes sign.
    double best = at(step);
    for (double s = 0; s <= 4 * step; s += step / 2000) EXPECT_GE(at(s), best - 1e-13);
    const double h = step * 1e-6;
    EXPECT_LE(at(step - h) - best, 1e-12);
    EXPECT_GE(at(step - h), best);
    EXPECT_GE(at(step + h), best);
  }
}

TEST(DirectedSettling, SettlesWhereTheLiteralPassesCycle) {
  const dense_matrix w = cycling_network();
  const dense_matrix s = ones(10);
  int K = 0;
  const dense_int_matrix pairs = tarnwick::asymmetric_pair_list(w, K);
  const dense_matrix floored = tarnwick::floored_conductances(w, pairs);
  const tarnwick::directed_tie_list ties = tarnwick::tie_list_of_matrix(floored, pairs, K);
  for (auto [source, sink] : {std::pair<int, int>{2, 8}, {7, 5}}) {
    directed_solve literal(10), settled(10);
    EXPECT_FALSE(tarnwick::solve_directed_passes(floored, s, source, sink, pairs,
                                                 literal.resistance, literal.fidelity,
                                                 literal.volts, literal.totals, literal.reduced,
                                                 literal.friends, literal.enemies));
    const tarnwick::settling_outcome out = tarnwick::settle_dense_pair(
        ties, floored, s, source, sink, pairs, settled.resistance, settled.fidelity,
        settled.volts, settled.totals, settled.reduced, settled.friends, settled.enemies);
    EXPECT_TRUE(out.settled);
    EXPECT_GT(out.search_steps, 0);
    // The cycle is caught at its first repeat, long before the pass limit.
    EXPECT_LT(out.literal_passes, 20);
    expect_settled_answer(floored, source, sink, settled);
  }
}

TEST(DirectedSettling, GivesTheLiteralResultsWhereTheySettle) {
  std::mt19937 rng(5);
  int compared = 0;
  for (int net = 0; net < 6; ++net) {
    const int n = 12;
    dense_matrix w = random_connected(n, 14, rng);
    std::uniform_real_distribution<double> u(0, 1);
    dense_matrix s = ones(n);
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) {
        if (!(w(i, j) > 0)) continue;
        const double pick = u(rng);
        if (pick < 0.5) (u(rng) < 0.5 ? w(i, j) : w(j, i)) = 0;
        else if (pick < 0.8) w(i, j) *= 0.2 + 3 * u(rng);
        if (net % 2 && u(rng) < 0.2) make_hostile(s, i, j);
      }
    int K = 0;
    const dense_int_matrix pairs = tarnwick::asymmetric_pair_list(w, K);
    const dense_matrix floored = tarnwick::floored_conductances(w, pairs);
    const tarnwick::directed_tie_list ties = tarnwick::tie_list_of_matrix(floored, pairs, K);
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b) {
        if (a == b) continue;
        directed_solve literal(n), settled(n);
        const bool ok = tarnwick::solve_directed_passes(
            floored, s, a, b, pairs, literal.resistance, literal.fidelity, literal.volts,
            literal.totals, literal.reduced, literal.friends, literal.enemies);
        const tarnwick::settling_outcome out = tarnwick::settle_dense_pair(
            ties, floored, s, a, b, pairs, settled.resistance, settled.fidelity, settled.volts,
            settled.totals, settled.reduced, settled.friends, settled.enemies);
        EXPECT_TRUE(out.settled);
        expect_settled_answer(floored, a, b, settled);
        if (!ok) continue;
        ++compared;
        EXPECT_EQ(literal.resistance, settled.resistance);
        EXPECT_TRUE(literal.fidelity == settled.fidelity ||
                    (std::isnan(literal.fidelity) && std::isnan(settled.fidelity)));
        EXPECT_EQ(0, std::memcmp(literal.friends.getArray(), settled.friends.getArray(),
                                 sizeof(double) * n * n));
      }
  }
  EXPECT_GT(compared, 600);
}

// The settling resistances over every ordered pair, on 1 and 3 threads:
// the same bits; unreachable sinks +Inf and status 3.
TEST(DirectedSettling, PairListsGiveTheSameBitsOnAnyThreadsAndInfWhereUnreachable) {
  std::mt19937 rng(8);
  const int n = 30;
  dense_matrix w = random_connected(n, 50, rng);
  std::uniform_real_distribution<double> u(0, 1);
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (w(i, j) > 0 && u(rng) < 0.6) (u(rng) < 0.5 ? w(i, j) : w(j, i)) = 0;
  const dense_matrix s = ones(n);
  const node_pairs p = ordered_pairs(n);
  const int P = static_cast<int>(p.sources.size());
  std::vector<std::vector<double>> results;
  std::vector<std::vector<int>> statuses;
  const int saved = tarnwick::threads();
  for (int threads : {1, 3}) {
    tarnwick::set_threads(threads);
    dense_matrix r = zeros(1, P), f = zeros(1, P);
    std::vector<dense_matrix> sums(6, zeros(n));
    std::vector<int> settled(P, -1), passes(2 * P, -1);
    tarnwick::resistances_over_pairs(w, s, p.sources.data(), p.sinks.data(), P, r, f,
                                     {&sums[0], &sums[1], &sums[2], &sums[3], &sums[4], &sums[5]},
                                     true, settled.data(), true, passes.data());
    std::vector<double> all(r.getArray(), r.getArray() + P);
    for (const auto& m : sums) all.insert(all.end(), m.getArray(), m.getArray() + n * n);
    results.push_back(all);
    statuses.push_back(settled);
  }
  tarnwick::set_threads(saved);
  EXPECT_EQ(0, std::memcmp(results[0].data(), results[1].data(),
                           results[0].size() * sizeof(double)));
  EXPECT_EQ(statuses[0], statuses[1]);
  int unreachable = 0;
  for (int i = 0; i < P; ++i) {
    EXPECT_TRUE(statuses[0][i] == 1 || statuses[0][i] == 3) << "pair " << i;
    if (statuses[0][i] == 3) {
      ++unreachable;
      EXPECT_EQ(results[0][i], std::numeric_limits<double>::infinity());
    } else {
      EXPECT_TRUE(std::isfinite(results[0][i]) && results[0][i] > 0);
      EXPECT_LT(results[0][i], 1e6);
    }
  }
  EXPECT_GT(unreachable, 0);
}

}  // namespace
