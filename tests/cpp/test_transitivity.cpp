// Local clustering coefficients: small networks worked by hand, a direct
// count over an adjacency matrix on a random network of many chunks, the
// same bits on any thread count, and the argument checks.
#include <gtest/gtest.h>

#include "expect_rejected.h"

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/calls_transitivity.h"
#include "paths/kernels.h"

namespace {

struct tie {
  int from, to;
  double weight;
};

// The host layout: tails, then heads; the weights apart.
std::vector<double> coefficients(const std::vector<tie>& ties, int n, int type) {
  std::vector<int> edges;
  std::vector<double> weights;
  for (const tie& t : ties) edges.push_back(t.from);
  for (const tie& t : ties) edges.push_back(t.to);
  for (const tie& t : ties) weights.push_back(t.weight);
  const int E = static_cast<int>(ties.size());
  std::vector<double> values(static_cast<std::size_t>(n), -1);
  tarnwick::call_local_transitivity(edges.data(), weights.data(), &n, &E, &type, values.data());
  return values;
}

void expect_values(const std::vector<double>& got, const std::vector<double>& want,
                   const std::string& name) {
  ASSERT_EQ(got.size(), want.size()) << name;
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (std::isnan(want[i]))
      EXPECT_TRUE(std::isnan(got[i])) << name << " node " << i << ": " << got[i];
    else
      EXPECT_DOUBLE_EQ(got[i], want[i]) << name << " node " << i;
  }
}

TEST(LocalTransitivity, SmallNetworks) {
  const double nan = std::nan("");
  // A triangle 0-1-2 with a tail 2-3.
  const std::vector<tie> kite{{0, 1, 1}, {1, 2, 3}, {2, 0, 4}, {2, 3, 5}};
  struct case_ {
    std::string name;
    std::vector<tie> ties;
    int n, type;
    std::vector<double> want;
  };
  const std::vector<case_> cases{
      {"kite", kite, 4, 0, {1, 1, 1.0 / 3, nan}},
      // Node 2's triangle has mean weight (3 + 4) / 2 over strength 12.
      {"kite barrat", kite, 4, 1, {1, 1, 2 * 3.5 / (12 * 2), nan}},
      // A loop and the tie 0-1 again, the other way, change nothing.
      {"loop and parallel tie",
       {{0, 1, 1}, {1, 2, 3}, {2, 0, 4}, {2, 3, 5}, {1, 0, 9}, {0, 0, 7}},
       4, 0, {1, 1, 1.0 / 3, nan}},
      // The first-listed weight of a pair is its weight: 2-0 weighs 4.
      {"first-listed weight",
       {{0, 1, 1}, {1, 2, 3}, {2, 0, 4}, {2, 3, 5}, {0, 2, 9}},
       4, 1, {1, 1, 2 * 3.5 / (12 * 2), nan}},
      // A star: pairs of neighbours, none tied; leaves and an isolate NaN.
      {"star", {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}}, 5, 0, {0, nan, nan, nan, nan}},
      {"no ties", {}, 3, 0, {nan, nan, nan}},
      {"no nodes", {}, 0, 1, {}},
  };
  for (const case_& c : cases) expect_values(coefficients(c.ties, c.n, c.type), c.want, c.name);
}

// Both coefficients counted over an adjacency matrix, pair by pair.
std::vector<double> direct(const std::vector<double>& w, int n, bool barrat) {
  std::vector<double> out(static_cast<std::size_t>(n));
  const auto at = [&](int a, int b) { return w[static_cast<std::size_t>(a) * n + b]; };
  for (int i = 0; i < n; ++i) {
    double d = 0, strength = 0, closed = 0, weighted = 0;
    for (int j = 0; j < n; ++j)
      if (at(i, j) > 0) {
        ++d;
        strength += at(i, j);
        for (int h = j + 1; h < n; ++h)
          if (at(i, h) > 0 && at(j, h) > 0) {
            closed += 2;
            weighted += at(i, j) + at(i, h);
          }
      }
    out[static_cast<std::size_t>(i)] = d < 2 ? std::nan("")
                                       : barrat ? weighted / (strength * (d - 1))
                                                : closed / (d * (d - 1));
  }
  return out;
}

TEST(LocalTransitivity, RandomNetworkOnAnyThreadCount) {
  // About 100 neighbours a node: some 2 * 10^7 scanned neighbours, twenty
  // chunks; each pair listed once either way, with some listed again later.
  const int n = 2000;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<double> w(static_cast<std::size_t>(n) * n, 0);
  std::vector<int> tails, heads;
  std::vector<double> weights;
  for (int a = 0; a < n; ++a)
    for (int b = a + 1; b < n; ++b)
      if (unit(rng) < 0.05) {
        const double x = 0.5 + unit(rng);
        w[static_cast<std::size_t>(a) * n + b] = w[static_cast<std::size_t>(b) * n + a] = x;
        const bool flip = unit(rng) < 0.5;
        tails.push_back(flip ? b : a);
        heads.push_back(flip ? a : b);
        weights.push_back(x);
      }
  for (std::size_t k = 0; k < tails.size(); k += 10) {  // repeats with other weights
    tails.push_back(heads[k]);
    heads.push_back(tails[k]);
    weights.push_back(100);
  }
  std::vector<int> edges(tails);
  edges.insert(edges.end(), heads.begin(), heads.end());
  const int E = static_cast<int>(tails.size());
  for (bool barrat : {false, true}) {
    const std::vector<double> want = direct(w, n, barrat);
    std::vector<double> one(static_cast<std::size_t>(n));
    tarnwick::paths::local_transitivity(edges.data(), weights.data(), n, E, barrat, one.data(), 1);
    for (int i = 0; i < n; ++i)
      EXPECT_NEAR(one[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)], 1e-13)
          << "barrat " << barrat << " node " << i;
    for (int threads : {2, 7}) {
      std::vector<double> many(static_cast<std::size_t>(n));
      tarnwick::paths::local_transitivity(edges.data(), weights.data(), n, E, barrat,
                                          many.data(), threads);
      EXPECT_EQ(std::memcmp(one.data(), many.data(), one.size() * sizeof(double)), 0)
          << "barrat " << barrat << ", " << threads << " threads";
    }
  }
}

TEST(LocalTransitivity, RefusesBadArguments) {
  const std::vector<int> edges{0, 1, 1, 5};  // the tie 1 - 5 of a 3-node network
  const std::vector<double> weights{1, 1};
  std::vector<double> values(3);
  const int n = 3, E = 2, local = 0, other = 2, minus = -1;
  expect_rejected([&] {
    tarnwick::call_local_transitivity(edges.data(), weights.data(), &n, &E, &local, values.data());
  }, "edge list");
  const std::vector<int> fine{0, 1, 1, 2};
  expect_rejected([&] {
    tarnwick::call_local_transitivity(fine.data(), weights.data(), &n, &E, &other, values.data());
  }, "type (argument 5)");
  expect_rejected([&] {
    tarnwick::call_local_transitivity(fine.data(), weights.data(), &n, &minus, &local,
                                      values.data());
  }, "argument 4");
}

}  // namespace
