// The relative rule of the betweenness routines: the equal-length test
// itself, agreement with a listing of every route, independence of the unit
// of the weights and of the node numbering, and zero-length edges in
// recourse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "geodesic_enumeration.h"
#include "paths/network.h"
#include "paths_fixtures.h"
#include "paths_transcription.h"
#include "tarnwick/paths.h"
#include "tarnwick/recourse.h"

using namespace paths_fixtures;
using tarnwick::path_tolerance;

namespace {

constexpr path_tolerance relative = path_tolerance::relative;

// Within `rel` relative (absolute near 0); NaN and infinities where the
// reference has them.
::testing::AssertionResult close(const std::vector<double>& got, const std::vector<double>& want,
                                 double rel = 1e-12) {
  if (got.size() != want.size()) return ::testing::AssertionFailure() << "sizes differ";
  for (std::size_t i = 0; i < got.size(); ++i) {
    const double a = got[i], b = want[i];
    const bool ok = std::isnan(b) ? std::isnan(a)
                    : std::isinf(b) ? a == b
                                    : std::fabs(a - b) <= rel * std::max(1.0, std::fabs(b));
    if (!ok) return ::testing::AssertionFailure() << "entry " << i << ": " << a << " vs " << b;
  }
  return ::testing::AssertionSuccess();
}

std::vector<enumeration::tie> tie_list(const edge_list& g) {
  std::vector<enumeration::tie> ties;
  for (int e = 0; e < g.E(); ++e) {
    const int a = g.ends[e], b = g.ends[g.E() + e];
    if (a != b && g.w[e] > 0) ties.push_back({a, b, 1 / g.w[e], static_cast<std::size_t>(e)});
  }
  return ties;
}

std::vector<enumeration::tie> tie_list(const std::vector<double>& A, int n) {
  std::vector<enumeration::tie> ties;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const std::size_t id = i + static_cast<std::size_t>(n) * j;
      if (i != j && A[id] > 0) ties.push_back({i, j, 1 / A[id], id});
    }
  return ties;
}

struct sums {
  std::vector<double> ties, nodes;
};

sums full(const edge_list& g, int k, path_tolerance rule = relative) {
  sums r{std::vector<double>(g.E(), -7), std::vector<double>(g.n, -7)};
  tarnwick::betweenness_geodesic_full(g.data(), g.w.data(), r.ties.data(), r.nodes.data(), g.n,
                                      g.E(), k, rule);
  return r;
}

std::vector<double> recourse_all(const edge_list& g, double penalty, path_tolerance rule) {
  edge_list copy = g;
  std::vector<double> out(g.E(), -7);
  tarnwick::recourse_betweenness_full(copy.data(), copy.w.data(), out.data(), g.n, g.E(), 0,
                                      penalty, rule);
  return out;
}

// Weights of a few kinds: lengths that round when summed (1/3, 0.1, 0.7),
// exact ones, zero-length ties, ties too weak for a finite length, no ties,
// and with `absorbed` ties too short to lengthen a route of length 1 in
// double precision. Such a tie lengthens a route that starts with it but
// not one that reaches it later; the search compares routes prefix by
// prefix, the listing of routes whole routes, so only networks without them
// are fit for that comparison.
double route_weight(std::mt19937& rng, bool absorbed) {
  static const double kinds[] = {3.0, 10.0, 1 / 0.7, 1.0, 0.5, 2.0, inf,
                                 inf, 0.0,  3.0,     nan_value, 1e-310, 1e20};
  return kinds[std::uniform_int_distribution<int>(0, absorbed ? 12 : 11)(rng)];
}

edge_list random_route_network(int n, int E, std::mt19937& rng, bool absorbed = false) {
  edge_list g = random_edges(n, E, rng, false, 0);
  for (double& w : g.w) w = route_weight(rng, absorbed);
  return g;
}

}  // namespace

TEST(LengthRule, ComparesRoutesWithTheDistance) {
  using tarnwick::paths::length_rule;
  const length_rule rel = length_rule::relative();
  struct relative_case {
    double from, length, to;
    bool continues;
  };
  const relative_case cases[] = {
      {1, 2, 3, true},
      {0.1, 0.2, 0.3, true},           // 0.30000000000000004 against 0.3
      {1e6, 1e-5, 1e6, true},           // a gap of 1e-11 of the distance
      {1e6, 1e-3, 1e6, false},          // 1e-9 of it
      {2e-300, 1e-300, 3e-300, true},   // no absolute floor: tiny lengths still compare
      {1, 1e-9, 1, false},
      {0, 0, 0, true},
      {0, 1e-300, 0, false},            // nothing is within tolerance of 0 but 0
      {DBL_MAX, DBL_MAX, DBL_MAX, false},  // overflow is no length
      {1, inf, DBL_MAX, false},
      {1, inf, inf, false},             // an overflowing route is none
      {1, 2, inf, false},
      {1, nan_value, 2, false},         // no tie
  };
  for (const relative_case& c : cases)
    EXPECT_EQ(rel.continues(c.from, c.length, c.to), c.continues)
        << c.from << " + " << c.length << " vs " << c.to;
  // Invariant under any power-of-two change of unit, and under others the
  // rounding of the sums does not decide.
  for (double scale : {1024.0, 1.0 / 1024, 1000.0, 1e-3})
    EXPECT_TRUE(rel.continues(0.1 * scale, 0.2 * scale, 0.3 * scale)) << scale;
  // The total rule: a gap strictly below tau, evaluated as to - from - length.
  const length_rule total = length_rule::absolute(0.5);
  EXPECT_TRUE(total.continues(1, 1, 2.4));
  EXPECT_FALSE(total.continues(1, 1, 2.5));
  EXPECT_TRUE(total.continues(0, 100, 100.25));
  // Ties that leave the route's length as it is count only under the
  // relative rule.
  EXPECT_EQ(rel.zero_step(1, 0), 1);
  EXPECT_EQ(rel.zero_step(0, 0), 1);
  EXPECT_EQ(rel.zero_step(1, 1e-20), 1);
  EXPECT_EQ(rel.zero_step(0, 1e-20), 0);
  EXPECT_EQ(rel.zero_step(1, 0.5), 0);
  EXPECT_EQ(rel.zero_step(1, nan_value), 0);
  EXPECT_EQ(total.zero_step(1, 0), 0);
}

TEST(RelativeRule, BetweennessMatchesTheListOfEveryRoute) {
  std::mt19937 rng(404);
  for (int trial = 0; trial < 150; ++trial) {
    const int n = 2 + trial % 6;
    const edge_list g = random_route_network(n, n + trial % 9, rng);
    const auto ties = tie_list(g);
    for (int k : {0, 1}) {
      sums want;
      const std::vector<int> tails(g.ends.begin(), g.ends.begin() + g.E());
      enumeration::betweenness_full(ties, tails, n, k, DBL_MAX, [](double q) { return 1 / q; },
                                    want.ties, want.nodes);
      const sums got = full(g, k);
      ASSERT_TRUE(close(got.ties, want.ties)) << "trial " << trial << " k " << k;
      ASSERT_TRUE(close(got.nodes, want.nodes)) << "trial " << trial << " k " << k;
    }
    const int s = trial % n;
    std::vector<double> table(static_cast<std::size_t>(g.E()) * n), dist(n);
    tarnwick::betweenness_geodesic_single(g.data(), g.w.data(), table.data(), dist.data(), n,
                                          g.E(), s, n, relative);
    EXPECT_EQ(table, enumeration::single_table(ties, g.E(), n, s)) << "trial " << trial;
  }
}

TEST(RelativeRule, SociomatrixMatchesTheListOfEveryRoute) {
  std::mt19937 rng(405);
  for (int trial = 0; trial < 80; ++trial) {
    const int n = 2 + trial % 5;
    std::vector<double> A(static_cast<std::size_t>(n) * n, 0.0);
    std::bernoulli_distribution is_tie(0.45);
    for (double& x : A)
      if (is_tie(rng)) x = route_weight(rng, false);
    const auto ties = tie_list(A, n);
    double S = 0;
    for (double x : A)
      if (x > 0) S += 1 / x;
    for (int k : {0, 1}) {
      sums want, got{std::vector<double>(A.size(), -7), std::vector<double>(n, -7)};
      std::vector<int> tails(A.size());
      for (std::size_t x = 0; x < A.size(); ++x) tails[x] = static_cast<int>(x % n);
      enumeration::betweenness_full(ties, tails, n, k, S, [](double q) { return q; }, want.ties,
                                    want.nodes);
      tarnwick::betweenness_geodesic_full_socio(A.data(), got.ties.data(), got.nodes.data(), n,
                                                k, relative);
      ASSERT_TRUE(close(got.ties, want.ties)) << "trial " << trial << " k " << k;
      ASSERT_TRUE(close(got.nodes, want.nodes)) << "trial " << trial << " k " << k;
    }
    std::vector<double> table(A.size() * n), dist(n);
    tarnwick::betweenness_geodesic_single_socio(A.data(), table.data(), dist.data(), n, 0,
                                                relative);
    EXPECT_EQ(table, enumeration::single_table(ties, A.size(), n, 0)) << "trial " << trial;
  }
}

TEST(RelativeRule, RecourseMatchesTheListOfEveryRoute) {
  // For each destination t and edge l on a shortest route: the detour from
  // l's tail (where a shortest route meets it) with l penalised, times the
  // share of shortest routes over l; distances by the linear-scan search.
  std::mt19937 rng(408);
  for (int trial = 0; trial < 100; ++trial) {
    const int n = 2 + trial % 6;
    edge_list g = random_route_network(n, n + trial % 9, rng);
    const int E = g.E(), s = trial % n;
    const double p = trial % 3 == 0 ? inf : 0.6;
    const std::vector<double> T = enumeration::single_table(tie_list(g), E, n, s);
    std::vector<double> dist(n), detour(n), want(static_cast<std::size_t>(E) * n, 0.0);
    transcription::dijkstra_single(g.data(), g.w.data(), dist.data(), n, E, s, -1);
    for (int t = 0; t < n; ++t) {
      double sigma = 0;
      for (int l = 0; l < E; ++l)
        if (g.ends[E + l] == t) sigma += T[l + static_cast<std::size_t>(E) * t];
      for (int l = 0; l < E; ++l) {
        const double x = T[l + static_cast<std::size_t>(E) * t];
        if (x == 0) continue;
        const int tail = g.ends[l], head = g.ends[E + l];
        const int u = dist[head] >= dist[tail] ? tail : head;
        const double w = g.w[l];
        g.w[l] = 1 / (1 / w + p);
        transcription::dijkstra_single(g.data(), g.w.data(), detour.data(), n, E, u, t);
        g.w[l] = w;
        want[l + static_cast<std::size_t>(E) * t] = (dist[u] + detour[t] - dist[t]) * (x / sigma);
      }
    }
    std::vector<double> got(want.size(), -7), d(n);
    tarnwick::recourse_betweenness_one_source(g.data(), g.w.data(), got.data(), d.data(), n, E,
                                              s, p, relative);
    ASSERT_TRUE(close(got, want)) << "trial " << trial;
  }
}

TEST(RelativeRule, ResultsDoNotDependOnTheUnitOfTheWeights) {
  std::mt19937 rng(406);
  for (int trial = 0; trial < 60; ++trial) {
    const int n = 3 + trial % 14;
    edge_list g = random_edges(n, 4 * n, rng, trial % 3 == 0, trial % 2);
    for (double scale : {1000.0, 1e-3}) {
      edge_list h = g;
      for (double& w : h.w) w *= scale;
      const sums a0 = full(g, 0), b0 = full(h, 0);
      ASSERT_TRUE(close(b0.ties, a0.ties, 1e-10)) << "trial " << trial << " scale " << scale;
      ASSERT_TRUE(close(b0.nodes, a0.nodes, 1e-10)) << "trial " << trial << " scale " << scale;
      // Inverse-distance weighting: normalised ties the same, raw node sums
      // in the new unit.
      const sums a1 = full(g, 1), b1 = full(h, 1);
      std::vector<double> nodes = a1.nodes;
      for (double& x : nodes) x *= scale;
      ASSERT_TRUE(close(b1.ties, a1.ties, 1e-10)) << "trial " << trial << " scale " << scale;
      ASSERT_TRUE(close(b1.nodes, nodes, 1e-10)) << "trial " << trial << " scale " << scale;
      // Recourse values are lengths: in the new unit, the penalty too.
      std::vector<double> r = recourse_all(g, 0.75, relative);
      for (double& x : r) x /= scale;
      ASSERT_TRUE(close(recourse_all(h, 0.75 / scale, relative), r, 1e-10))
          << "trial " << trial << " scale " << scale;
    }
  }
}

TEST(RelativeRule, ResultsDoNotDependOnTheNodeNumbering) {
  std::mt19937 rng(407);
  for (int trial = 0; trial < 80; ++trial) {
    const int n = 3 + trial % 10;
    const edge_list g = random_route_network(n, 3 * n, rng, true);
    std::vector<int> label(n);
    std::iota(label.begin(), label.end(), 0);
    std::shuffle(label.begin(), label.end(), rng);
    edge_list h = g;
    for (int& v : h.ends) v = label[v];
    for (int k : {0, 1}) {
      const sums a = full(g, k), b = full(h, k);
      std::vector<double> relabelled(n);
      for (int v = 0; v < n; ++v) relabelled[label[v]] = a.nodes[v];
      ASSERT_TRUE(close(b.ties, a.ties)) << "trial " << trial << " k " << k;
      ASSERT_TRUE(close(b.nodes, relabelled)) << "trial " << trial << " k " << k;
    }
  }
}

TEST(RelativeRule, ZeroLengthTiesAmongEqualRoutes) {
  // Triangle with the tie 0-1 of length 0 (both ways), the others of length
  // 1: from 0 to 2 the direct tie wins over the one through 1, so nodes 0
  // and 1, interchangeable, get the same value (none), and so does 2.
  const edge_list triangle = make_edges(3, {{0, 1}, {1, 0}, {0, 2}, {2, 0}, {1, 2}, {2, 1}},
                                        {inf, inf, 1, 1, 1, 1});
  EXPECT_EQ(full(triangle, 0).nodes, (std::vector<double>{0, 0, 0}));
  // A path of zero-length ties: every pair has one route, through the nodes
  // between its ends (ordered pairs).
  edge_list path = undirected_unit(4, {{0, 1}, {1, 2}, {2, 3}});
  for (double& w : path.w) w = inf;
  EXPECT_EQ(full(path, 0).nodes, (std::vector<double>{0, 4, 4, 0}));
  // Under the total rule both follow the numbering.
  EXPECT_NE(full(path, 0, path_tolerance::total).nodes, (std::vector<double>{0, 4, 4, 0}));
}

TEST(RelativeRule, ZeroLengthEdgeIsMetAtItsTail) {
  // 0 -> 1 of length 0, then 1 -> 2 of length 1; the way round, 0 -> 2, is
  // 2 long. Losing the zero-length edge (penalty Inf) at its tail costs the
  // detour; the total rule re-plans from its head and finds no loss.
  const edge_list g = make_edges(3, {{0, 1}, {1, 2}, {0, 2}}, {inf, 1, 0.5});
  std::vector<double> out(3), dist(3);
  for (auto [rule, want] : {std::pair{relative, 1.0}, std::pair{path_tolerance::total, 0.0}}) {
    edge_list copy = g;
    tarnwick::recourse_betweenness_single_sd(copy.data(), copy.w.data(), out.data(), dist.data(),
                                             3, 3, 0, 2, inf, rule);
    EXPECT_EQ(out[0], want);
    // From 1 there is no other way: the detour ends at the unreached mark.
    EXPECT_EQ(out[1], tarnwick::edge_unreached_mark);
  }
}
