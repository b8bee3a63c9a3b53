// Recourse betweenness: the documented cases, the library against the
// transcription of its defining procedure on random networks, the two
// repairs (64-bit path totals, share formed first), the weight vector coming
// back bit for bit on every way out of a call, and the argument checks.
#include <gtest/gtest.h>

#include "expect_rejected.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/calls_recourse.h"
#include "host/checks.h"
#include "core/console.h"
#include "paths/geodesic_counts.h"
#include "paths/network.h"
#include "paths/search.h"
#include "paths/kernels.h"
#include "paths_fixtures.h"
#include "recourse_transcription.h"
#include "tarnwick/paths.h"
#include "tarnwick/recourse.h"

using namespace paths_fixtures;

namespace {

// Same double, or NaN on both sides (q = 0 spreads NaN through the sums).
::testing::AssertionResult same_values(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes differ";
  for (std::size_t i = 0; i < a.size(); ++i) {
    const bool both_nan = std::isnan(a[i]) && std::isnan(b[i]);
    if (!both_nan && !same_bits(&a[i], &b[i], 1))
      return ::testing::AssertionFailure()
             << "entry " << i << ": " << a[i] << " vs " << b[i];
  }
  return ::testing::AssertionSuccess();
}

struct single_result {
  std::vector<double> values, dist;
};

single_result single(edge_list g, int s, int t, double p) {
  single_result r{std::vector<double>(g.E(), -7), std::vector<double>(g.n, -7)};
  tarnwick::recourse_betweenness_single_sd(g.data(), g.w.data(), r.values.data(), r.dist.data(),
                                           g.n, g.E(), s, t, p);
  return r;
}

std::vector<double> one_source(edge_list g, int s, double p, std::vector<double>* dist = nullptr) {
  std::vector<double> table(static_cast<std::size_t>(g.E()) * g.n, -7), d(g.n, -7);
  tarnwick::recourse_betweenness_one_source(g.data(), g.w.data(), table.data(), d.data(), g.n,
                                            g.E(), s, p);
  if (dist) *dist = d;
  return table;
}

std::vector<double> full(edge_list g, int k, double p) {
  std::vector<double> out(g.E(), -7);
  tarnwick::recourse_betweenness_full(g.data(), g.w.data(), out.data(), g.n, g.E(), k, p);
  return out;
}

// 0 -> 1 -> 2 of weight 1 and the direct 0 -> 2 of length 4.
edge_list example() { return make_edges(3, {{0, 1}, {1, 2}, {0, 2}}, {1, 1, 0.25}); }

// Two equal routes 0 -> 1 -> 3 and 0 -> 2 -> 3, then 3 -> 4, the only way on.
edge_list diamond_then_bridge() {
  return unit_edges(5, {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {3, 4}});
}

}  // namespace

TEST(Recourse, DocumentedExample) {
  // p = +Inf: from 0 the direct edge takes 4 instead of 2; node 1 has no
  // other way to 2; the direct edge carries no shortest path.
  single_result r = single(example(), 0, 2, inf);
  EXPECT_EQ(r.values, (std::vector<double>{2, DBL_MAX, 0}));
  EXPECT_EQ(r.dist, (std::vector<double>{0, 1, 2}));
  // p = 1: the penalised edge stays on the best route from its near end.
  EXPECT_EQ(single(example(), 0, 2, 1).values, (std::vector<double>{1, 1, 0}));
  // p = 0: the recourse route is the shortest route.
  EXPECT_EQ(single(example(), 0, 2, 0).values, (std::vector<double>{0, 0, 0}));

  // One source: column t = 2 as above, column 1 only for 0 -> 1, column 0 empty.
  std::vector<double> dist;
  const std::vector<double> table = one_source(example(), 0, inf, &dist);
  EXPECT_EQ(table, (std::vector<double>{0, 0, 0, DBL_MAX, 0, 0, 2, DBL_MAX, 0}));
  EXPECT_EQ(dist, (std::vector<double>{0, 1, 2}));

  // A target no path reaches: sigma = 0, nothing qualifies.
  const single_result none = single(example(), 2, 0, inf);
  EXPECT_EQ(none.values, (std::vector<double>{0, 0, 0}));
}

TEST(Recourse, EqualRoutesShareTheDetour) {
  // Diamond 0 -> {1, 2} -> 3 with a back-up 1 -> 2 of length 3; p = 1 on
  // 1 -> 3 costs 1 (still best from 1), and that edge carries half the paths.
  edge_list g = make_edges(4, {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {1, 2}}, {1, 1, 1, 1, 1.0 / 3});
  EXPECT_EQ(single(g, 0, 3, 1).values, (std::vector<double>{0, 0, 0.5, 0.5, 0}));
  // p = +Inf on 0 -> 1: from 0 the other route is as short, nothing lost;
  // on 1 -> 3: from 1 the way round 1 -> 2 -> 3 is 4 instead of 1, times 1/2;
  // on 2 -> 3: node 2 has no other way, half the largest double.
  EXPECT_EQ(single(g, 0, 3, inf).values, (std::vector<double>{0, 0, 1.5, DBL_MAX / 2, 0}));
}

TEST(Recourse, MatchesTranscriptionOnRandomNetworks) {
  std::mt19937 rng(20261222);
  const double penalties[] = {inf, 1, 0.5, 0, 3.25};
  int qualifying = 0, finite_detours = 0;
  for (int trial = 0; trial < 40; ++trial) {
    const int n = 2 + (trial * 3) % 23;
    const int E = trial % 10 == 9 ? 0 : n + (trial * 7) % (3 * n);
    const edge_list g = random_edges(n, E, rng, trial % 3 == 0, trial % 4);
    const double p = penalties[trial % 5];
    SCOPED_TRACE("trial " + std::to_string(trial));

    const int s = trial % n, t = (trial * 5 + 1) % n;
    single_result ours = single(g, s, t, p);
    single_result oracle{std::vector<double>(g.E(), -7), std::vector<double>(g.n, -7)};
    edge_list copy = g;
    recourse_transcription::single_sd(copy.data(), copy.w.data(), oracle.values.data(),
                                      oracle.dist.data(), n, E, s, t, p);
    EXPECT_TRUE(same_values(ours.values, oracle.values));
    EXPECT_TRUE(same_values(ours.dist, oracle.dist));

    std::vector<double> d;
    const std::vector<double> table = one_source(g, s, p, &d);
    std::vector<double> oracle_table(table.size(), -7), oracle_d(n, -7);
    recourse_transcription::one_source(copy.data(), copy.w.data(), oracle_table.data(),
                                       oracle_d.data(), n, E, s, p);
    EXPECT_TRUE(same_values(table, oracle_table));
    EXPECT_TRUE(same_values(d, oracle_d));
    for (double x : table) {
      qualifying += x != 0;
      finite_detours += x != 0 && std::fabs(x) < 1e300;
    }

    for (int k : {0, 1}) {
      std::vector<double> oracle_full(E, -7);
      recourse_transcription::full(copy.data(), copy.w.data(), oracle_full.data(), n, E, k, p);
      EXPECT_TRUE(same_values(full(g, k, p), oracle_full)) << "k = " << k;
    }
  }
  // The networks exercise both kinds of detour.
  EXPECT_GT(finite_detours, 100);
  EXPECT_GT(qualifying - finite_detours, 20);
}

TEST(Recourse, SmallNetworks) {
  // n = 0: nothing written, no node read.
  std::vector<double> out(3, -7);
  edge_list empty;
  tarnwick::recourse_betweenness_single_sd(empty.data(), empty.w.data(), out.data(),
                                           out.data() + 1, 0, 0, 5, 5, 1);
  tarnwick::recourse_betweenness_one_source(empty.data(), empty.w.data(), out.data(),
                                            out.data() + 1, 0, 0, 5, 1);
  EXPECT_EQ(out, (std::vector<double>(3, -7)));
  // Fewer than two nodes: N = 0 and every value is 0/0.
  const edge_list loop = unit_edges(1, {{0, 0}});
  const std::vector<double> r = full(loop, 0, inf);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_TRUE(std::isnan(r[0]));
}

// The path total counted in 64 bits: an 18 x 18 lattice has C(34, 17) =
// 2,333,606,220 > 2^31 - 1 shortest corner-to-corner paths. Each of the two
// edges into the far corner carries half of them; penalised by 1 it costs 1
// more, as the way round costs 2 more.
// The search the recourse routines share between destinations: it stops
// once every wanted node is settled, with the distances of a full search.
TEST(Recourse, SearchUntilWantedNodesAreSettled) {
  std::mt19937 rng(3);
  int stopped_early = 0;
  for (int trial = 0; trial < 30; ++trial) {
    const edge_list g = random_edges(20, 60, rng, trial % 2 == 0, 2);
    const auto net = tarnwick::paths::network::from_edges(g.data(), g.w.data(), g.n, g.E());
    tarnwick::paths::search_scratch scratch;
    std::vector<double> all(g.n), some(g.n);
    const int source = trial % g.n;
    tarnwick::paths::search(net, source, tarnwick::paths::no_stop{}, all.data(), scratch);
    const std::size_t settled_all = scratch.settled.size();
    std::vector<unsigned char> wanted(g.n, 0);
    int count = 0;
    for (int v = 0; v < g.n; ++v)
      if ((v * 7 + trial) % 5 == 0 && all[v] < DBL_MAX) wanted[v] = 1, ++count;
    tarnwick::paths::search(net, source, tarnwick::paths::stop_when_settled{wanted.data(), count},
                            some.data(), scratch);
    for (int v = 0; v < g.n; ++v)
      if (wanted[v]) EXPECT_TRUE(same_bits(&all[v], &some[v], 1)) << trial << " node " << v;
    stopped_early += scratch.settled.size() < settled_all;
  }
  EXPECT_GT(stopped_early, 5);
}

TEST(RecourseRepairs, PathTotalsDoNotOverflow) {
  edge_list g = grid(18, 18);
  const int far = g.n - 1;
  const single_result r = single(g, 0, far, 1);
  int into_corner = 0;
  for (int e = 0; e < g.E(); ++e)
    if (g.ends[g.E() + e] == far && r.values[e] != 0) {
      EXPECT_EQ(r.values[e], 0.5);
      ++into_corner;
    }
  EXPECT_EQ(into_corner, 2);
  for (double x : r.values) EXPECT_TRUE(x >= 0 && x <= 1) << x;

  std::vector<double> mended(g.E()), unmended(g.E()), d(g.n);
  recourse_transcription::single_sd(g.data(), g.w.data(), mended.data(), d.data(), g.n, g.E(), 0,
                                    far, 1, true);
  recourse_transcription::single_sd(g.data(), g.w.data(), unmended.data(), d.data(), g.n, g.E(),
                                    0, far, 1, false);
  EXPECT_TRUE(same_values(r.values, mended));
  EXPECT_FALSE(same_values(r.values, unmended)) << "a 32-bit total gives the same values";
}

// The penalised edge was the only way: the detour is of the order of the
// largest double, and T = 2 times it overflows unless the share comes first.
TEST(RecourseRepairs, OnlyWayValueStaysFinite) {
  edge_list g = diamond_then_bridge();
  const single_result r = single(g, 0, 4, inf);
  EXPECT_EQ(r.values[4], DBL_MAX);
  std::vector<double> unmended(g.E()), d(g.n);
  recourse_transcription::single_sd(g.data(), g.w.data(), unmended.data(), d.data(), g.n, g.E(),
                                    0, 4, inf, false);
  EXPECT_EQ(unmended[4], inf);
  // The other edges agree either way.
  for (int e = 0; e < 4; ++e) EXPECT_EQ(r.values[e], unmended[e]) << e;
}

// Weights that a recomputation 1/(1/w' - p) would not give back exactly.
TEST(RecourseWeights, ComeBackBitForBitAfterSuccess) {
  std::mt19937 rng(7);
  edge_list g = random_edges(12, 40, rng, false, 1);
  std::uniform_real_distribution<double> real(0.05, 3);
  for (double& w : g.w)
    if (w > 0 && std::isfinite(w)) w = real(rng);
  const std::vector<double> before = g.w;
  std::vector<double> out(static_cast<std::size_t>(g.E()) * g.n), d(g.n);
  for (double p : {inf, 0.3, 1.7}) {
    tarnwick::recourse_betweenness_single_sd(g.data(), g.w.data(), out.data(), d.data(), g.n,
                                             g.E(), 0, 5, p);
    EXPECT_TRUE(same_bits(g.w.data(), before.data(), before.size()));
    tarnwick::recourse_betweenness_one_source(g.data(), g.w.data(), out.data(), d.data(), g.n,
                                              g.E(), 1, p);
    EXPECT_TRUE(same_bits(g.w.data(), before.data(), before.size()));
    tarnwick::recourse_betweenness_full(g.data(), g.w.data(), out.data(), g.n, g.E(), 0, p);
    EXPECT_TRUE(same_bits(g.w.data(), before.data(), before.size()));
  }
}

// An interrupt or any other exception in the middle of the searches, while
// an edge is penalised: the call ends and the weights are as passed. The
// all-pairs routine penalises copies of its own (on 1 or several threads),
// so the caller's weights are as passed at every poll too.
TEST(RecourseWeights, ComeBackBitForBitWhenACallIsStopped) {
  std::mt19937 rng(11);
  edge_list g = random_edges(10, 35, rng, false, 0);
  std::uniform_real_distribution<double> real(0.05, 3);
  for (double& w : g.w)
    if (w > 0 && std::isfinite(w)) w = real(rng);
  const std::vector<double> before = g.w;
  std::vector<double> out(static_cast<std::size_t>(g.E()) * g.n), d(g.n);
  // The reached node farthest from 0, so that several edges get searched.
  tarnwick::dijkstra_single(g.data(), g.w.data(), d.data(), g.n, g.E(), 0, -1);
  int far = 0;
  for (int v = 0; v < g.n; ++v)
    if (d[v] < DBL_MAX && d[v] > d[far]) far = v;

  for (int routine = 0; routine < 5; ++routine)
    for (bool as_interrupt : {true, false}) {
      SCOPED_TRACE("routine " + std::to_string(routine));
      const bool all_pairs = routine >= 2;
      int polls = 0;
      bool changed_when_stopped = false;
      tarnwick::paths::recourse_poll poll;
      poll.poll_every = 1;
      poll.poll = [&] {
        if (++polls < 3) return;
        changed_when_stopped = !same_bits(g.w.data(), before.data(), before.size());
        if (as_interrupt) throw tarnwick::interrupted();
        throw std::runtime_error("stopped");
      };
      const auto run = [&] {
        if (routine == 0)
          tarnwick::paths::recourse_single_sd(g.data(), g.w.data(), out.data(), d.data(), g.n,
                                              g.E(), 0, far, 0.7, poll);
        else if (routine == 1)
          tarnwick::paths::recourse_one_source(g.data(), g.w.data(), out.data(), d.data(), g.n,
                                               g.E(), 0, 0.7, poll);
        else
          tarnwick::paths::recourse_full(g.data(), g.w.data(), out.data(), g.n, g.E(), 0, 0.7,
                                         poll, tarnwick::path_tolerance::total,
                                         tarnwick::no_detour_value::unreached_mark,
                                         routine == 2 ? 1 : routine == 3 ? 2 : 7);
      };
      if (as_interrupt)
        EXPECT_THROW(run(), tarnwick::interrupted);
      else
        EXPECT_THROW(run(), std::runtime_error);
      EXPECT_EQ(polls, 3);
      if (all_pairs)
        EXPECT_FALSE(changed_when_stopped) << "the caller's weights were changed";
      else
        EXPECT_TRUE(changed_when_stopped) << "no edge was penalised when the call was stopped";
      EXPECT_TRUE(same_bits(g.w.data(), before.data(), before.size()));
    }
}

TEST(RecourseCalls, BadInputIsRejectedBeforeAnythingIsWritten) {
  using namespace tarnwick;
  const int good[] = {0, 1, 1, 2};
  const int bad_head[] = {0, 1, 1, 3};
  const int na_tail[] = {0, INT_MIN, 1, 2};
  double w[] = {1, 0.5};
  const double w_before[] = {1, 0.5};
  std::vector<double> out(12, -7);
  const int n3 = 3, n_neg = -1, E2 = 2, E_na = INT_MIN, s0 = 0, s3 = 3, na = INT_MIN, t2 = 2,
            t_neg = -1, k0 = 0;
  const double p = 1;
  double* o = out.data();
  expect_rejected([&] { call_recourse_betweenness_single_sd(bad_head, w, o, o, &n3, &E2, &s0, &t2, &p); },
                  "edge list (argument 1): edge 1 (row 2) has head 3; node numbers must lie in "
                  "0..2 (0-based, n = 3)");
  expect_rejected([&] { call_recourse_betweenness_single_sd(na_tail, w, o, o, &n3, &E2, &s0, &t2, &p); },
                  "edge 1 (row 2) has tail NA");
  expect_rejected([&] { call_recourse_betweenness_single_sd(good, w, o, o, &n3, &E2, &s3, &t2, &p); },
                  "source (argument 7) is 3");
  expect_rejected([&] { call_recourse_betweenness_single_sd(good, w, o, o, &n3, &E2, &s0, &t_neg, &p); },
                  "target (argument 8) is -1");
  expect_rejected([&] { call_recourse_betweenness_single_sd(good, w, o, o, &n3, &E2, &s0, &na, &p); },
                  "target (argument 8) is NA");
  expect_rejected([&] { call_recourse_betweenness_single_sd(good, w, o, o, &n_neg, &E2, &s0, &t2, &p); },
                  "n (argument 5) is -1");
  expect_rejected([&] { call_recourse_betweenness_one_source(good, w, o, o, &n3, &E_na, &s0, &p); },
                  "E (argument 6) is NA");
  expect_rejected([&] { call_recourse_betweenness_one_source(bad_head, w, o, o, &n3, &E2, &s0, &p); },
                  "edge 1 (row 2) has head 3");
  expect_rejected([&] { call_recourse_betweenness_one_source(good, w, o, o, &n3, &E2, &na, &p); },
                  "source (argument 7) is NA");
  const int n_big = 50000, E_big = 50000;  // E*n > INT_MAX
  const std::vector<int> zeros(2 * E_big, 0);
  expect_rejected(
      [&] { call_recourse_betweenness_one_source(zeros.data(), w, o, o, &n_big, &E_big, &s0, &p); },
      "the recourse table (E*n) has 2500000000 entries");
  expect_rejected([&] { call_recourse_betweenness_full(good, w, o, &n3, &E2, &na, &p); },
                  "weighting switch k (argument 6) is NA");
  expect_rejected([&] { call_recourse_betweenness_full(bad_head, w, o, &n3, &E2, &k0, &p); },
                  "edge 1 (row 2) has head 3");
  expect_rejected([&] { call_recourse_betweenness_full(good, w, o, &n_neg, &E2, &k0, &p); },
                  "n (argument 4) is -1");
  for (double x : out) EXPECT_EQ(x, -7);
  EXPECT_TRUE(same_bits(w, w_before, 2));
  // And a good call through the same layer.
  call_recourse_betweenness_single_sd(good, w, o, o + 2, &n3, &E2, &s0, &t2, &p);
  EXPECT_EQ(out[0], 1);  // no way round either edge: each costs p
  EXPECT_EQ(out[1], 1);
  EXPECT_TRUE(same_bits(w, w_before, 2));
}
