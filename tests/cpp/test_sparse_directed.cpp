// The directed sparse engine against the dense settling search over the
// same pairs (resistances, fidelities, per-tie sums and statuses), with
// hostile ties and one-way ties, by the factor and by iterations, and the
// same bits on 1 and 3 threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "electric/resistance_internal.h"
#include "fixtures.h"
#include "tarnwick/sparse_directed.h"
#include "tarnwick/threads.h"

using namespace fixtures;

namespace {

struct directed_fixture {
  dense_matrix w, s;
  tarnwick::sparse_network net;
};

// A share `one_way` of the ties of a random connected network tied one way
// only, most others at strengths that differ by direction.
directed_fixture random_directed_network(int n, int extra, bool hostile, std::mt19937& rng,
                                         double one_way = 0.5) {
  std::uniform_real_distribution<double> u(0, 1);
  directed_fixture f{random_connected(n, extra, rng), ones(n), {}};
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      if (!(f.w(i, j) > 0)) continue;
      const double pick = u(rng);
      if (pick < one_way) (u(rng) < 0.5 ? f.w(i, j) : f.w(j, i)) = 0;
      else if (pick < one_way + 0.3) f.w(i, j) *= 0.2 + 3 * u(rng);
      if (hostile && u(rng) < 0.2) make_hostile(f.s, i, j);
    }
  f.net.nodes = n;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      if (i != j && f.w(i, j) > 0) {
        f.net.from.push_back(i);
        f.net.to.push_back(j);
        f.net.conductance.push_back(f.w(i, j));
        f.net.sign.push_back(f.s(i, j));
      }
  // Signs only where there are ties, as the network holds them.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if (!(f.w(i, j) > 0)) f.s(i, j) = 1;
  return f;
}

TEST(SparseDirected, AgreesWithTheDenseSettlingSearch) {
  std::mt19937 rng(21);
  // Small networks, whose pairs mostly settle by the literal passes, and a
  // larger one, where some pairs need the line search.
  struct network_case {
    int n, extra;
    double one_way;
    std::size_t pairs;
    bool searches;
  };
  for (const network_case& nc : {network_case{40, 25, 0.5, 150, false},
                                 network_case{120, 360, 0.95, 300, true}})
  for (bool hostile : {false, true}) {
    const int n = nc.n;
    const directed_fixture f = random_directed_network(n, nc.extra, hostile, rng, nc.one_way);
    std::vector<int> sources, sinks;
    std::uniform_int_distribution<int> node(0, n - 1);
    while (sources.size() < nc.pairs) {
      const int a = node(rng), b = node(rng);
      if (a == b) continue;
      sources.push_back(a);
      sinks.push_back(b);
    }
    const int P = static_cast<int>(sources.size());
    dense_matrix r = zeros(1, P), fid = zeros(1, P);
    std::vector<dense_matrix> sums(6, zeros(n));
    std::vector<int> status(P, -1);
    tarnwick::resistances_over_pairs(f.w, f.s, sources.data(), sinks.data(), P, r, fid,
                                     {&sums[0], &sums[1], &sums[2], &sums[3], &sums[4], &sums[5]},
                                     true, status.data(), true);
    for (auto solver : {tarnwick::sparse_solver::cholesky,
                        tarnwick::sparse_solver::conjugate_gradients}) {
    tarnwick::sparse_options options;
    options.solver = solver;
    const tarnwick::sparse_directed_result sp =
        tarnwick::sparse_directed_resistances(f.net, sources, sinks, options);
    EXPECT_EQ(sp.solver, solver);
    int unreachable = 0;
    for (int p = 0; p < P; ++p) {
      EXPECT_EQ(sp.status[p], status[p]) << "pair " << p;
      if (status[p] == 3) {
        ++unreachable;
        EXPECT_TRUE(std::isinf(sp.resistance[p]));
        continue;
      }
      EXPECT_NEAR(sp.resistance[p] / r(p), 1, 1e-10) << "pair " << p;
      EXPECT_NEAR(sp.fidelity[p], fid(p), 1e-10) << "pair " << p;
    }
    EXPECT_GT(unreachable, 0);
    EXPECT_LT(unreachable, P / 2);
    // On the larger network some pairs reach the line search (their
    // literal passes cycle or run out): both phases are compared.
    int searched = 0;
    for (int p = 0; p < P; ++p) searched += sp.search_steps[p] > 0;
    if (nc.searches) EXPECT_GT(searched, 0);
    for (int k = 0; k < 6; ++k) {
      double scale = 0;
      for (std::size_t t = 0; t < f.net.from.size(); ++t)
        scale = std::max(scale, std::fabs(sums[k](f.net.from[t], f.net.to[t])));
      for (std::size_t t = 0; t < f.net.from.size(); ++t)
        EXPECT_NEAR(sp.tie_sums[k][t], sums[k](f.net.from[t], f.net.to[t]), 1e-10 * scale)
            << "sum " << k << ", tie " << t;
    }
    }
  }
}

TEST(SparseDirected, GivesTheSameBitsOnAnyNumberOfThreads) {
  std::mt19937 rng(4);
  const directed_fixture f = random_directed_network(60, 90, true, rng);
  std::vector<int> sources, sinks;
  for (int a = 0; a < 60; a += 3)
    for (int b = 1; b < 60; b += 4)
      if (a != b) {
        sources.push_back(a);
        sinks.push_back(b);
      }
  tarnwick::sparse_options one, three;
  one.threads = 1;
  three.threads = 3;
  const auto x = tarnwick::sparse_directed_resistances(f.net, sources, sinks, one);
  const auto y = tarnwick::sparse_directed_resistances(f.net, sources, sinks, three);
  EXPECT_EQ(3, y.threads);
  const std::size_t P = sources.size();
  EXPECT_EQ(0, std::memcmp(x.resistance.data(), y.resistance.data(), P * sizeof(double)));
  EXPECT_EQ(0, std::memcmp(x.fidelity.data(), y.fidelity.data(), P * sizeof(double)));
  EXPECT_EQ(x.status, y.status);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(x.tie_sums[k], y.tie_sums[k]);
}

TEST(SparseDirected, RefusesPairsItCannotTakeAndAFactorBeyondTheBudget) {
  std::mt19937 rng(2);
  const directed_fixture f = random_directed_network(20, 20, false, rng);
  EXPECT_THROW(tarnwick::sparse_directed_resistances(f.net, {1}, {1}), std::invalid_argument);
  EXPECT_THROW(tarnwick::sparse_directed_resistances(f.net, {1}, {20}), std::invalid_argument);
  tarnwick::sparse_options tiny;
  tiny.memory_gb = 1e-9;
  tiny.solver = tarnwick::sparse_solver::cholesky;
  EXPECT_THROW(tarnwick::sparse_directed_resistances(f.net, {1}, {2}, tiny), std::length_error);
}

}  // namespace
