// Geodesic betweenness: the counting passes and all-sources sums against the
// transcription of their defining procedure, the documented small cases, the
// repaired faults (count overflow, short self-loops) and the guard line.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "paths/geodesic_counts.h"
#include "paths/network.h"
#include "paths/search.h"
#include "paths_fixtures.h"
#include "paths_transcription.h"
#include "tarnwick/paths.h"

using namespace paths_fixtures;

namespace {
struct single_result {
  std::vector<double> table, dist;
};

single_result single(const edge_list& g, int s, int t) {
  single_result r{std::vector<double>(static_cast<std::size_t>(g.E()) * g.n, -7),
                  std::vector<double>(g.n, -7)};
  tarnwick::betweenness_geodesic_single(g.data(), g.w.data(), r.table.data(), r.dist.data(), g.n,
                                        g.E(), s, t);
  return r;
}

single_result single_oracle(const edge_list& g, int s, int t, bool mended = true) {
  single_result r{std::vector<double>(static_cast<std::size_t>(g.E()) * g.n, -7),
                  std::vector<double>(g.n, -7)};
  transcription::betweenness_geodesic_single(g.data(), g.w.data(), r.table.data(), r.dist.data(),
                                             g.n, g.E(), s, t, mended);
  return r;
}

struct full_result {
  std::vector<double> ties, nodes;
};

full_result full(const edge_list& g, int k) {
  full_result r{std::vector<double>(g.E(), -7), std::vector<double>(g.n, -7)};
  tarnwick::betweenness_geodesic_full(g.data(), g.w.data(), r.ties.data(), r.nodes.data(), g.n,
                                      g.E(), k);
  return r;
}

full_result full_oracle(const edge_list& g, int k, bool mended = true) {
  full_result r{std::vector<double>(g.E(), -7), std::vector<double>(g.n, -7)};
  transcription::betweenness_geodesic_full(g.data(), g.w.data(), r.ties.data(), r.nodes.data(),
                                           g.n, g.E(), k, mended);
  return r;
}

// Within 1e-12 relative (1e-12 absolute near 0); NaN and infinities where
// the reference has them, with their signs.
::testing::AssertionResult close(const std::vector<double>& got, const std::vector<double>& want) {
  if (got.size() != want.size()) return ::testing::AssertionFailure() << "sizes differ";
  for (std::size_t i = 0; i < got.size(); ++i) {
    const double a = got[i], b = want[i];
    const bool ok = std::isnan(b) ? std::isnan(a)
                    : std::isinf(b) ? a == b
                                    : std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(b));
    if (!ok) return ::testing::AssertionFailure() << "entry " << i << ": " << a << " vs " << b;
  }
  return ::testing::AssertionSuccess();
}
}  // namespace

TEST(BetweennessSingle, TablesMatchTranscriptionBitForBit) {
  std::mt19937 rng(21);
  for (int trial = 0; trial < 250; ++trial) {
    const int n = 1 + trial % 19;
    const edge_list g = random_edges(n, (trial * 5) % 70, rng, trial % 4 == 0, trial % 3);
    std::uniform_int_distribution<int> node(0, n - 1);
    const int s = node(rng);
    for (int t : {n, -1, node(rng), s}) {
      const single_result a = single(g, s, t), b = single_oracle(g, s, t);
      ASSERT_TRUE(same_bits(a.dist.data(), b.dist.data(), n)) << "trial " << trial;
      ASSERT_TRUE(same_bits(a.table.data(), b.table.data(), a.table.size()))
          << "trial " << trial << " s " << s << " t " << t;
    }
  }
}

TEST(BetweennessSingle, SociomatrixSlabsMatchTranscriptionBitForBit) {
  std::mt19937 rng(8);
  for (int trial = 0; trial < 80; ++trial) {
    const int n = 1 + trial % 11;
    const std::vector<double> A = random_socio(n, trial % 2 ? 0.5 : 0.2, rng);
    const std::size_t N = n;
    for (int s = 0; s < n; s += 3) {
      std::vector<double> t1(N * N * N, -7), t2 = t1, d1(N, -7), d2 = d1;
      tarnwick::betweenness_geodesic_single_socio(A.data(), t1.data(), d1.data(), n, s);
      transcription::betweenness_geodesic_single_socio(A.data(), t2.data(), d2.data(), n, s);
      ASSERT_TRUE(same_bits(d1.data(), d2.data(), N));
      ASSERT_TRUE(same_bits(t1.data(), t2.data(), t1.size())) << "trial " << trial << " s " << s;
    }
  }
}

TEST(BetweennessFull, MatchesTranscriptionOnRandomNetworks) {
  std::mt19937 rng(34);
  for (int trial = 0; trial < 120; ++trial) {
    const int n = 1 + trial % 16;
    const edge_list g = random_edges(n, (trial * 3) % 60, rng, trial % 3 == 0, trial % 2);
    for (int k : {0, 1}) {
      const full_result a = full(g, k), b = full_oracle(g, k);
      ASSERT_TRUE(close(a.ties, b.ties)) << "trial " << trial << " k " << k;
      ASSERT_TRUE(close(a.nodes, b.nodes)) << "trial " << trial << " k " << k;
    }
  }
}

TEST(BetweennessFull, SociomatrixMatchesTranscriptionOnRandomNetworks) {
  std::mt19937 rng(55);
  for (int trial = 0; trial < 60; ++trial) {
    const int n = 1 + trial % 10;
    const std::vector<double> A = random_socio(n, trial % 2 ? 0.45 : 0.2, rng);
    for (int k : {0, 1}) {
      const std::size_t N2 = static_cast<std::size_t>(n) * n;
      std::vector<double> t1(N2, -7), t2 = t1, v1(n, -7), v2 = v1;
      tarnwick::betweenness_geodesic_full_socio(A.data(), t1.data(), v1.data(), n, k);
      transcription::betweenness_geodesic_full_socio(A.data(), t2.data(), v2.data(), n, k);
      ASSERT_TRUE(close(t1, t2)) << "trial " << trial << " k " << k;
      ASSERT_TRUE(close(v1, v2)) << "trial " << trial << " k " << k;
    }
  }
}

TEST(BetweennessFull, ZeroLengthPairsWithDistanceWeightingSpreadNaN) {
  // 0 -> 1 has weight +Inf (length 0): with k = 1 the pair (0, 1) has q = 0.
  const edge_list g = make_edges(4, {{0, 1}, {1, 2}, {2, 3}, {3, 3}}, {inf, 1, 1, 2});
  const full_result a = full(g, 1), b = full_oracle(g, 1);
  EXPECT_TRUE(close(a.ties, b.ties));
  EXPECT_TRUE(close(a.nodes, b.nodes));
  for (double x : a.ties) EXPECT_TRUE(std::isnan(x));
  // Node 2 and 3 are tails of edges, so the pair's NaN reaches them.
  EXPECT_TRUE(std::isnan(a.nodes[2]));
  EXPECT_TRUE(std::isnan(a.nodes[3]));
}

TEST(BetweennessSingle, DocumentedCases) {
  // Path 0 -> 1 -> 2.
  const single_result path = single(unit_edges(3, {{0, 1}, {1, 2}}), 0, 3);
  EXPECT_EQ(path.table, (std::vector<double>{0, 0, 1, 0, 1, 1}));
  // Two equal routes 0 -> {1, 2} -> 3.
  const edge_list diamond = unit_edges(4, {{0, 1}, {0, 2}, {1, 3}, {2, 3}});
  const single_result d = single(diamond, 0, 4);
  EXPECT_EQ(std::vector<double>(d.table.begin() + 12, d.table.end()),
            (std::vector<double>{1, 1, 1, 1}));
  // With target 1, nodes processed later (2, then 3) keep empty columns.
  // Equal distances go highest node first, so 2 comes before 1.
  const single_result stop1 = single(diamond, 0, 1);
  EXPECT_EQ(stop1.table[1 + 4 * 2], 1);
  EXPECT_EQ(stop1.table[0 + 4 * 1], 1);
  for (int e = 0; e < 4; ++e) EXPECT_EQ(stop1.table[e + 4 * 3], 0);
  const single_result stop2 = single(diamond, 0, 2);
  for (int e = 0; e < 4; ++e) EXPECT_EQ(stop2.table[e + 4 * 1], 0);
}

TEST(BetweennessSingle, DetourWithinToleranceCountsUntilEdgesRaiseL) {
  // 0 -> 2 directly (length 1) or over 1 (lengths 0.5 + 0.6): extra 0.1.
  // L = 2.1, tau = 0.476: the detour counts. Ten more unit edges elsewhere
  // raise L to 12.1, tau to 0.083: it no longer does.
  edge_list g = make_edges(3, {{0, 2}, {0, 1}, {1, 2}}, {1, 2, 1 / 0.6});
  const single_result wide = single(g, 0, 3);
  EXPECT_EQ(wide.table[0 + 3 * 2] + wide.table[2 + 3 * 2], 2);
  g.n = 4;
  std::vector<int> tails(g.ends.begin(), g.ends.begin() + 3), heads(g.ends.begin() + 3, g.ends.end());
  for (int i = 0; i < 10; ++i) {
    tails.push_back(3);
    heads.push_back(3 - 1 - i % 3);
    g.w.push_back(1);
  }
  g.ends = tails;
  g.ends.insert(g.ends.end(), heads.begin(), heads.end());
  const single_result narrow = single(g, 0, 4);
  EXPECT_EQ(narrow.table[0 + 13 * 2], 1);
  EXPECT_EQ(narrow.table[2 + 13 * 2], 0);
}

TEST(BetweennessFull, DocumentedSums) {
  // Undirected star, k = 0: the centre carries (n-1)(n-2), leaves nothing.
  const full_result st = full(star(6), 0);
  EXPECT_DOUBLE_EQ(st.nodes[0], 5 * 4);
  for (int v = 1; v < 6; ++v) EXPECT_EQ(st.nodes[v], 0);
  // Strongly connected, k = 0: edge betweenness sums to the mean number of
  // edges on a shortest path. Directed 4-cycle: mean (1 + 2 + 3) / 3 = 2.
  const edge_list cycle = unit_edges(4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}});
  double sum = 0;
  for (double x : full(cycle, 0).ties) sum += x;
  EXPECT_DOUBLE_EQ(sum, 2);
  // All distances 1 (complete directed triangle): k = 1 equals k = 0, in
  // both layouts.
  const edge_list tri = unit_edges(3, {{0, 1}, {1, 0}, {1, 2}, {2, 1}, {0, 2}, {2, 0}});
  EXPECT_TRUE(close(full(tri, 1).ties, full(tri, 0).ties));
  std::vector<double> A = {0, 1, 1, 1, 0, 1, 1, 1, 0}, t0(9), t1(9), v0(3), v1(3);
  tarnwick::betweenness_geodesic_full_socio(A.data(), t0.data(), v0.data(), 3, 0);
  tarnwick::betweenness_geodesic_full_socio(A.data(), t1.data(), v1.data(), 3, 1);
  EXPECT_TRUE(close(t0, t1));
  EXPECT_DOUBLE_EQ(t0[0 + 3 * 1], 1.0 / 6);
  // Unreachable pairs enter N but add nothing: 0 -> 1 plus an isolated node
  // 2: the one edge carries 1 pair out of n(n-1) = 6.
  EXPECT_DOUBLE_EQ(full(unit_edges(3, {{0, 1}}), 0).ties[0], 1.0 / 6);
  // k = 1 divides by the sum of reciprocal distances (edge list) or of
  // distances (sociomatrix): path 0 -> 1 -> 2 with lengths 2.
  const edge_list slow_path = make_edges(3, {{0, 1}, {1, 2}}, {0.5, 0.5});
  const double reach = 1 / 2.0 + 1 / 2.0 + 1 / 4.0;  // reached pairs' 1/q
  const double unreached = 3 / DBL_MAX;
  const full_result k1 = full(slow_path, 1);
  EXPECT_DOUBLE_EQ(k1.ties[0], (1 / 2.0 + 1 / 4.0) / (reach + unreached));
  // n < 2: no pair, N = 0, edge betweenness 0/0.
  EXPECT_TRUE(std::isnan(full(make_edges(1, {{0, 0}}, {1}), 0).ties[0]));
}

TEST(BetweennessRepairs, CountsDoNotOverflowOnALattice) {
  // Corner to corner of a 20x20 grid: C(38, 19) shortest paths, beyond 2^31.
  const edge_list g = grid(20, 20);
  const single_result r = single(g, 0, g.n);
  const int far = g.n - 1;
  double sigma = 0;
  for (int e = 0; e < g.E(); ++e)
    if (g.ends[g.E() + e] == far) sigma += r.table[e + static_cast<std::size_t>(g.E()) * far];
  EXPECT_EQ(sigma, 35345263800.0);
  // The same counts from the transcription with 32-bit counts go wrong.
  const single_result wrapped = single_oracle(g, 0, g.n, false);
  double wrapped_sigma = 0;
  for (int e = 0; e < g.E(); ++e)
    if (g.ends[g.E() + e] == far) wrapped_sigma += wrapped.table[e + g.E() * far];
  EXPECT_NE(wrapped_sigma, sigma);
  // Node betweenness stays non-negative and finite.
  for (double x : full(grid(12, 12), 0).nodes) EXPECT_TRUE(x >= 0 && std::isfinite(x));
}

TEST(BetweennessRepairs, ShortSelfLoopsLeaveCountsAlone) {
  // A self-loop of weight +Inf (length 0 < tau) at node 1 of 0 -> 1 -> 2.
  const edge_list with_loop = make_edges(3, {{0, 1}, {1, 1}, {1, 2}}, {1, inf, 1});
  const edge_list without = make_edges(3, {{0, 1}, {1, 2}, {1, 1}}, {1, 1, 0});
  const single_result a = single(with_loop, 0, 3);
  EXPECT_EQ(a.table[0 + 3 * 2] + a.table[1 + 3 * 2] + a.table[2 + 3 * 2], 2);  // e0 and e2 once
  EXPECT_EQ(a.table[1 + 3 * 1], 0);
  EXPECT_TRUE(close(full(with_loop, 0).nodes, full(without, 0).nodes));
  // Unrepaired, the loop doubles node 1's paths.
  const single_result doubled = single_oracle(with_loop, 0, 3, false);
  EXPECT_EQ(doubled.table[0 + 3 * 1], 2);
}

TEST(BetweennessRepairs, NothingChangesWhereCountsFitAndLoopsAreLong) {
  // Self-loops of length 1 exceed tau = 1/L; counts stay small.
  std::mt19937 rng(77);
  for (int trial = 0; trial < 40; ++trial) {
    const int n = 2 + trial % 12;
    edge_list g = random_edges(n, 3 * n, rng, true, trial % 2);
    for (int e = 0; e < g.E(); ++e)
      if (g.ends[e] == g.ends[g.E() + e]) g.w[e] = 1;
    const full_result a = full(g, 0), b = full_oracle(g, 0, false);
    ASSERT_TRUE(close(a.ties, b.ties)) << "trial " << trial;
    ASSERT_TRUE(close(a.nodes, b.nodes)) << "trial " << trial;
  }
}

TEST(BetweennessGuard, DistancesThatDoNotOrderPrintTheGuardLine) {
  // Unreachable through the entry points (their searches never give NaN),
  // so shown on the counting passes themselves: the selection keeps the
  // visited source, runs 2n + 1 times and gives up.
  const edge_list g = unit_edges(3, {{0, 1}, {1, 2}});
  const auto net = tarnwick::paths::network::from_edges(g.data(), g.w.data(), 3, 2);
  const double dist[] = {0, nan_value, nan_value};
  const int zeros[] = {0, 0, 0};
  tarnwick::paths::geodesic_counts c;
  testing::internal::CaptureStdout();
  const bool finished = tarnwick::paths::processing_order(dist, zeros, 3, 0, 3, c.order);
  std::vector<double> table(6, 0.0);
  tarnwick::paths::count_geodesics(net, 0, dist, tarnwick::paths::length_rule::absolute(0.5), c,
                                   table.data());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Something went wrong. Break 2\n");
  EXPECT_FALSE(finished);
  EXPECT_EQ(c.order.size(), 7u);
  for (double x : table) EXPECT_EQ(x, 0);
  // Ordered distances print nothing.
  const double fine[] = {0, 1, 2};
  testing::internal::CaptureStdout();
  EXPECT_TRUE(tarnwick::paths::processing_order(fine, zeros, 3, 0, 3, c.order));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(c.order, (std::vector<int>{1, 2}));
}
