// The fast symmetric resistance path: its tie-wise per-pair work against a
// literal dense transcription of the procedure (randomised networks, with and
// without hostile ties), the friendly pairs over tables of tie flows against
// the same transcription up to rounding, the dense fallback for non-finite
// voltages, networks of several components, the console lines and the host
// call.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <scythestat/ide.h>

#include "electric/electric_internal.h"
#include "electric/dense/resistance_fast_internal.h"
#include "fixtures.h"
#include "host/calls_fast_resistance.h"
#include "host/checks.h"
#include "tarnwick/resistance_fast.h"
#include "tarnwick/threads.h"

using namespace fixtures;

namespace {

using pair_list = std::vector<std::pair<int, int>>;

struct fast_result {
  fast_result(int n, int count)
      : r(zeros(count, 1)), q(zeros(count, 1)), l0(zeros(n - 1)), l1(zeros(n - 1)),
        l2(zeros(n - 1)) {
    for (auto& s : sums) s = zeros(n);
  }
  dense_matrix r, q, sums[6], l0, l1, l2;
};

using tarnwick::pair_loop;

// The entry point's work with the pair loop chosen; `ran` gets the loop
// that ran.
fast_result run_fast(const dense_matrix& a, const dense_matrix& signs, const pair_list& pairs,
                     pair_loop loop = pair_loop::per_pair, pair_loop* ran = nullptr) {
  const int n = a.rows(), count = static_cast<int>(pairs.size());
  fast_result out(n, count);
  dense_int_matrix s(count, 1, true, 0), t(count, 1, true, 0);
  for (int p = 0; p < count; ++p) {
    s(p) = pairs[p].first;
    t(p) = pairs[p].second;
  }
  const pair_loop used = tarnwick::fast_symmetric_resistances(
      a, signs, s, t, out.r, out.q,
      {&out.sums[0], &out.sums[1], &out.sums[2], &out.sums[3], &out.sums[4], &out.sums[5]},
      out.l0, out.l1, out.l2, loop);
  if (ran) *ran = used;
  return out;
}

// The defining dense procedure, step by step, with its mended steps: a pair
// whose source is its sink keeps R = 0, Q = 1 and adds nothing, and the
// signed split runs with the source first and the sink last and leaves R as
// the voltages give it.
fast_result transcription(const dense_matrix& a, const dense_matrix& signs,
                          const pair_list& pairs) {
  const int n = a.rows(), count = static_cast<int>(pairs.size());
  fast_result out(n, count);
  int below = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if (signs(i, j) < 1.0) ++below;
  dense_matrix e = zeros(n), g = zeros(n), v = zeros(n, 1);
  dense_matrix lap[3] = {zeros(n - 1), zeros(n - 1), zeros(n - 1)};
  const auto red = [](int m, int grounded) { return m < grounded ? m : m - 1; };
  for (int i = 0; i < n; ++i) {
    double sum = 0;
    for (int k = 0; k < n; ++k) {
      sum += a(i, k);
      for (int gr = 0; gr < 3; ++gr)
        if (i != gr && k != gr) lap[gr](red(i, gr), red(k, gr)) = -a(i, k);
    }
    for (int gr = 0; gr < 3; ++gr)
      if (gr != i) lap[gr](red(i, gr), red(i, gr)) = sum;
  }
  for (auto& l : lap) l = scythe::inv(l);
  for (int p = 0; p < count; ++p) {
    const int s = pairs[p].first, t = pairs[p].second;
    if (s == t) {
      out.r(p) = 0;
      out.q(p) = 1;
      continue;
    }
    v = zeros(n, 1);
    e = zeros(n);
    int gr;
    if (s != 0 && t != 0) gr = 0;
    else if ((s == 0 && t == 1) || (s == 1 && t == 0)) gr = 2;
    else gr = 1;
    for (int m = 0; m < n; ++m)
      if (m != gr) v(m) = lap[gr](red(m, gr), red(s, gr)) - lap[gr](red(m, gr), red(t, gr));
    double top = 0, bottom = 0;
    for (int m = 0; m < n; ++m) {
      if (v(m) > top) top = v(m);
      if (v(m) < bottom) bottom = v(m);
    }
    const double r = top - bottom;
    double q = 1.0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        e(i, j) = v(j) < v(i) ? std::fabs(a(i, j)) * (v(i) - v(j)) : 0.0;
        g(i, j) = 0;
      }
    if (below > 0) {
      double total;
      tarnwick::split_signed_currents_in_order(signs, e, g,
                                               tarnwick::pair_split_order(v.getArray(), n, s, t),
                                               total, q);
    }
    out.r(p) = r;
    out.q(p) = q;
    out.sums[0] += e;
    out.sums[1] += g;
    e /= std::sqrt(r);
    g /= std::sqrt(r);
    out.sums[4] += e;
    out.sums[5] += g;
    e /= std::sqrt(r);
    g /= std::sqrt(r);
    out.sums[2] += e;
    out.sums[3] += g;
  }
  out.l0 = lap[0];
  out.l1 = lap[1];
  out.l2 = lap[2];
  return out;
}

// Equal values: NaN matches NaN, and +0 matches -0.
bool same(double x, double y) { return (std::isnan(x) && std::isnan(y)) || x == y; }

void expect_same(const dense_matrix& got, const dense_matrix& want, const std::string& what) {
  ASSERT_EQ(got.rows(), want.rows()) << what;
  ASSERT_EQ(got.cols(), want.cols()) << what;
  int shown = 0;
  for (unsigned k = 0; k < got.size(); ++k)
    if (!same(got.getArray()[k], want.getArray()[k]) && shown++ < 3)
      ADD_FAILURE() << what << " differs at " << k << ": " << got.getArray()[k] << " vs "
                    << want.getArray()[k] << " (diff "
                    << got.getArray()[k] - want.getArray()[k] << ")";
}

void expect_same(const fast_result& got, const fast_result& want, const std::string& what) {
  expect_same(got.r, want.r, what + " R");
  expect_same(got.q, want.q, what + " Q");
  for (int k = 0; k < 6; ++k) expect_same(got.sums[k], want.sums[k], what + " argument " + std::to_string(9 + k));
  expect_same(got.l0, want.l0, what + " L0");
  expect_same(got.l1, want.l1, what + " L1");
  expect_same(got.l2, want.l2, what + " L2");
}

pair_list all_pairs(int n) {
  pair_list pairs;
  for (int s = 0; s < n; ++s)
    for (int t = 0; t < n; ++t) pairs.emplace_back(s, t);
  return pairs;
}

enum class variant { friendly, hostile, odd_values, one_way, friendly_odd };

// A connected random network; `hostile` marks some ties -1 and a few with
// other signs; `odd_values` adds self-loops, a negative conductance, an
// asymmetric entry, hostile ties and a sign far outside [-1, 1]; `one_way`
// adds a tie present in one direction only (no mirror entry), friendly;
// `friendly_odd` the self-loops, negative and asymmetric entries without
// hostile ties.
std::pair<dense_matrix, dense_matrix> network(int n, variant kind, std::mt19937& rng) {
  dense_matrix w = random_connected(n, n + n / 2, rng);
  dense_matrix s = ones(n);
  std::uniform_int_distribution<int> node(0, n - 1);
  if (kind == variant::one_way) {
    int a = node(rng), b = node(rng);
    while (a == b || w(a, b) != 0) a = node(rng), b = node(rng);
    w(a, b) = 0.4;
  }
  if (kind == variant::hostile || kind == variant::odd_values) {
    for (int k = 0; k < n / 3 + 1; ++k) {
      const int a = node(rng), b = node(rng);
      if (a != b) make_hostile(s, a, b);
    }
    s(node(rng), node(rng)) = 0;
    s(node(rng), node(rng)) = 0.5;
  }
  if (kind == variant::odd_values || kind == variant::friendly_odd) {
    w(0, 0) = 0.3;
    w(n - 1, n - 1) = 1.5;
    const int a = node(rng);
    const int b = (a + 1) % n;
    w(a, b) = w(b, a) = -0.05;
    w(b, a) = 0.2;  // now asymmetric
  }
  if (kind == variant::odd_values) {
    s(node(rng), node(rng)) = 3;
    s(node(rng), node(rng)) = -2.5;
  }
  return {w, s};
}

class FastAgainstTranscription : public ::testing::TestWithParam<variant> {};

TEST_P(FastAgainstTranscription, EqualOnRandomNetworks) {
  std::mt19937 rng(20 + static_cast<int>(GetParam()));
  for (int round = 0; round < 12; ++round) {
    const int n = 3 + round * 3;
    auto [w, s] = network(n, GetParam(), rng);
    pair_list pairs = all_pairs(n);
    pairs.emplace_back(1, 2);  // a pair listed twice
    expect_same(run_fast(w, s, pairs), transcription(w, s, pairs),
                "n = " + std::to_string(n));
  }
}

// Workers solve chunks of pairs and the calling thread adds their currents
// in pair order: the same bits as the transcription on any thread count,
// also when some pairs need the dense loops (an infinite tie) and their
// chunks are solved again in order.
TEST_P(FastAgainstTranscription, EqualOnAnyThreadCount) {
  const int saved = tarnwick::threads();
  std::mt19937 rng(40 + static_cast<int>(GetParam()));
  for (bool infinite_tie : {false, true}) {
    auto [w, s] = network(15, GetParam(), rng);
    if (infinite_tie) w(2, 5) = w(5, 2) = std::numeric_limits<double>::infinity();
    pair_list pairs = all_pairs(15);
    pairs.emplace_back(3, 3);
    const auto want = transcription(w, s, pairs);
    for (int t : {1, 2, 7}) {
      tarnwick::set_threads(t);
      expect_same(run_fast(w, s, pairs), want,
                  std::to_string(t) + " threads" + (infinite_tie ? ", infinite tie" : ""));
    }
  }
  tarnwick::set_threads(saved);
}

// Over 4,096 ties: the workers add the sums in several ranges of slots,
// each taking the chunks in order: identical to one thread, friendly and
// hostile (and so over the tables).
TEST(FastResistanceThreads, SeveralRangesOfSlotsGiveTheSameBits) {
  const int saved = tarnwick::threads();
  std::mt19937 rng(77);
  const int n = 130;
  const dense_matrix w = random_connected(n, 8000, rng);
  int ties = 0;
  for (unsigned k = 0; k < w.size(); ++k) ties += w(k) > 0;
  ASSERT_GT(ties, 2 * 4096);
  dense_matrix hostile = ones(n);
  for (int k = 0; k < 40; ++k) make_hostile(hostile, k, (k + 7) % n);
  const pair_list pairs = all_pairs(n);
  const dense_matrix sign_sets[] = {ones(n), hostile};
  for (pair_loop loop : {pair_loop::per_pair, pair_loop::automatic})
    for (int h = 0; h < 2; ++h) {
      const dense_matrix& signs = sign_sets[h];
      tarnwick::set_threads(1);
      const auto one = run_fast(w, signs, pairs, loop);
      for (int t : {3, 7}) {
        tarnwick::set_threads(t);
        expect_same(run_fast(w, signs, pairs, loop), one,
                    std::to_string(t) + (h ? " threads, hostile" : " threads, friendly"));
      }
    }
  tarnwick::set_threads(saved);
}

INSTANTIATE_TEST_SUITE_P(Variants, FastAgainstTranscription,
                         ::testing::Values(variant::friendly, variant::hostile,
                                           variant::odd_values, variant::one_way,
                                           variant::friendly_odd),
                         [](const ::testing::TestParamInfo<variant>& info) {
                           return info.param == variant::friendly       ? std::string("friendly")
                                  : info.param == variant::hostile      ? std::string("hostile")
                                  : info.param == variant::one_way      ? std::string("one_way")
                                  : info.param == variant::friendly_odd ? std::string("friendly_odd")
                                                                        : std::string("odd_values");
                         });

// Friendly pairs over the tables of tie flows: a flow there is
// w (A[e, s] - A[e, t]) with A[e, x] = G[i, x] - G[j, x], against the
// transcription's w ((G[i, s] - G[i, t]) - (G[j, s] - G[j, t])), and the
// two quotients are products by 1/sqrt(R) and 1/R. R and Q are read as the
// per-pair loop reads them: equal bit for bit. Each of the six sums agrees
// to 1e-12 of its own value plus 1e-14 of its largest entry (a tie whose
// flows nearly cancel keeps only the absolute part).
constexpr double sum_relative = 1e-12, sum_of_largest = 1e-14;

void expect_close(const fast_result& got, const fast_result& want, const std::string& what) {
  expect_same(got.r, want.r, what + " R");
  expect_same(got.q, want.q, what + " Q");
  for (int k = 0; k < 6; ++k) {
    double largest = 0;
    for (unsigned e = 0; e < want.sums[k].size(); ++e)
      largest = std::max(largest, std::fabs(want.sums[k](e)));
    int shown = 0;
    for (unsigned e = 0; e < want.sums[k].size(); ++e) {
      const double a = got.sums[k](e), b = want.sums[k](e);
      if (!(std::fabs(a - b) <= sum_relative * std::fabs(b) + sum_of_largest * largest) &&
          shown++ < 3)
        ADD_FAILURE() << what << " argument " << 9 + k << " entry " << e << ": " << a << " vs "
                      << b;
    }
  }
  expect_same(got.l0, want.l0, what + " L0");
  expect_same(got.l1, want.l1, what + " L1");
  expect_same(got.l2, want.l2, what + " L2");
}

bool bitwise_equal(const dense_matrix& x, const dense_matrix& y) {
  return x.size() == y.size() &&
         std::memcmp(x.getArray(), y.getArray(), sizeof(double) * x.size()) == 0;
}

// Signs other than 1 split the pairs only where they lie on a tie.
bool splits(const dense_matrix& w, const dense_matrix& s) {
  for (unsigned i = 0; i < w.rows(); ++i)
    for (unsigned j = 0; j < w.cols(); ++j)
      if (i != j && w(i, j) != 0 && s(i, j) != 1) return true;
  return false;
}

class TablesAgainstTranscription : public ::testing::TestWithParam<variant> {};

// Friendly networks whose ties all have their mirror run over the tables;
// hostile ties and a one-way tie leave the call to the per-pair loop, which
// gives the transcription's bits. (Signs below 1 off the ties split
// nothing: such a network runs over the tables.)
TEST_P(TablesAgainstTranscription, CloseWhereTheTablesRunExactElsewhere) {
  const variant kind = GetParam();
  std::mt19937 rng(20 + static_cast<int>(kind));
  int split_rounds = 0;
  for (int round = 0; round < 12; ++round) {
    const int n = 3 + round * 3;
    auto [w, s] = network(n, kind, rng);
    const bool split = splits(w, s);
    split_rounds += split;
    const bool tables = kind != variant::one_way && !split;
    pair_list pairs = all_pairs(n);
    pairs.emplace_back(1, 2);
    pair_loop ran = pair_loop::automatic;
    const fast_result got = run_fast(w, s, pairs, pair_loop::automatic, &ran);
    const fast_result want = transcription(w, s, pairs);
    const std::string what = "n = " + std::to_string(n);
    EXPECT_EQ(ran, tables ? pair_loop::tables : pair_loop::per_pair) << what;
    if (tables)
      expect_close(got, want, what);
    else
      expect_same(got, want, what);
  }
  if (kind == variant::hostile || kind == variant::odd_values)
    EXPECT_GT(split_rounds, 6) << "the fixture should mostly have hostile ties";
}

INSTANTIATE_TEST_SUITE_P(Variants, TablesAgainstTranscription,
                         ::testing::Values(variant::friendly, variant::hostile,
                                           variant::odd_values, variant::one_way,
                                           variant::friendly_odd));

// Threads own whole blocks of ties and take the pairs in order: the same
// bits on 1, 2 and 7 threads, over many blocks, two components, an
// isolate, pairs from a node to itself and pairs across components.
TEST(FastResistanceTables, SameBitsOnAnyThreadCount) {
  const int saved = tarnwick::threads();
  std::mt19937 rng(91);
  // Even nodes one component, odd nodes another, node 60 isolated.
  const int n = 61;
  dense_matrix w = zeros(n);
  const dense_matrix a = random_connected(30, 160, rng), b = random_connected(30, 40, rng);
  for (int i = 0; i < 30; ++i)
    for (int j = 0; j < 30; ++j) {
      w(2 * i, 2 * j) = a(i, j);
      w(2 * i + 1, 2 * j + 1) = b(i, j);
    }
  const pair_list pairs = all_pairs(n);
  tarnwick::set_threads(1);
  pair_loop ran = pair_loop::automatic;
  const fast_result one = run_fast(w, ones(n), pairs, pair_loop::automatic, &ran);
  EXPECT_EQ(ran, pair_loop::tables);
  for (int t : {2, 7}) {
    tarnwick::set_threads(t);
    const fast_result other = run_fast(w, ones(n), pairs, pair_loop::automatic, &ran);
    EXPECT_EQ(ran, pair_loop::tables);
    EXPECT_TRUE(bitwise_equal(one.r, other.r)) << t << " threads";
    EXPECT_TRUE(bitwise_equal(one.q, other.q)) << t << " threads";
    for (int k = 0; k < 6; ++k)
      EXPECT_TRUE(bitwise_equal(one.sums[k], other.sums[k])) << t << " threads, sum " << k;
  }
  tarnwick::set_threads(saved);
}

class FastResistanceLoops : public ::testing::TestWithParam<pair_loop> {};

TEST_P(FastResistanceLoops, PathOfThreeUsesTheTableAndGivesTextbookValues) {
  const pair_list pairs = {{0, 2}, {0, 1}, {1, 2}, {2, 0}, {1, 1}};
  pair_loop ran = pair_loop::automatic;
  const auto out = run_fast(path3(), ones(3), pairs, GetParam(), &ran);
  EXPECT_EQ(ran, GetParam());
  EXPECT_DOUBLE_EQ(out.r(0), 2);
  EXPECT_DOUBLE_EQ(out.r(1), 1);
  EXPECT_DOUBLE_EQ(out.r(2), 1);
  EXPECT_DOUBLE_EQ(out.r(3), 2);
  EXPECT_EQ(out.r(4), 0);
  for (int p = 0; p < 5; ++p) EXPECT_EQ(out.q(p), 1);
  // L1 of the path is the inverse of diag(1, 1): node 1 grounded leaves two
  // nodes tied only to it.
  EXPECT_DOUBLE_EQ(out.l1(0, 0), 1);
  EXPECT_DOUBLE_EQ(out.l1(1, 1), 1);
  EXPECT_EQ(out.l1(0, 1), 0);
  // Unit current: (0,2) and (2,0) put 1 on each tie in opposite directions,
  // (0,1) and (1,2) put 1 on their tie; the source-equals-sink pair adds
  // nothing and leaves no NaN behind.
  EXPECT_DOUBLE_EQ(out.sums[0](0, 1), 2);
  EXPECT_DOUBLE_EQ(out.sums[0](1, 2), 2);
  EXPECT_DOUBLE_EQ(out.sums[0](1, 0), 1);
  EXPECT_DOUBLE_EQ(out.sums[0](2, 1), 1);
  // Unit voltage: 1/2 per tie for the pairs of resistance 2, 1 for the others.
  EXPECT_DOUBLE_EQ(out.sums[2](0, 1), 1.5);
  EXPECT_DOUBLE_EQ(out.sums[2](1, 0), 0.5);
  for (int k = 0; k < 6; ++k)
    for (unsigned e = 0; e < 9; ++e) EXPECT_FALSE(std::isnan(out.sums[k].getArray()[e]));
}

TEST(FastResistance, HostileTiesKeepTheResistanceOfTheVoltages) {
  dense_matrix s = ones(3);
  make_hostile(s, 1, 2);
  const auto out = run_fast(path3(), s, {{0, 2}, {0, 1}, {1, 1}});
  EXPECT_DOUBLE_EQ(out.r(0), 2);
  EXPECT_EQ(out.q(0), -1);
  EXPECT_DOUBLE_EQ(out.r(1), 1);
  EXPECT_EQ(out.q(1), 1);
  EXPECT_EQ(out.r(2), 0);
  EXPECT_EQ(out.q(2), 1);
  // The current of (0, 2) turns hostile on the second tie.
  EXPECT_DOUBLE_EQ(out.sums[0](0, 1), 2);
  EXPECT_EQ(out.sums[1](1, 2), 1);
  EXPECT_EQ(out.sums[0](1, 2), 0);
  EXPECT_DOUBLE_EQ(out.sums[3](1, 2), 0.5);
}

TEST_P(FastResistanceLoops, NonFiniteVoltagesTakeTheDenseLoop) {
  std::mt19937 rng(5);
  dense_matrix w = random_connected(8, 6, rng);
  w(2, 5) = w(5, 2) = std::numeric_limits<double>::infinity();
  for (bool hostile : {false, true}) {
    dense_matrix s = ones(8);
    if (hostile) make_hostile(s, 0, 1);
    const pair_list pairs = all_pairs(8);
    pair_loop ran = pair_loop::automatic;
    const auto got = run_fast(w, s, pairs, GetParam(), &ran);
    EXPECT_EQ(ran, pair_loop::per_pair);
    const auto want = transcription(w, s, pairs);
    expect_same(got, want, hostile ? "hostile" : "friendly");
    bool any_nan = false;
    for (unsigned k = 0; k < got.sums[2].size(); ++k)
      any_nan = any_nan || std::isnan(got.sums[2].getArray()[k]);
    EXPECT_TRUE(any_nan) << "the fixture should give non-finite voltages";
  }
}

TEST(FastResistance, NonFiniteSignsOffTheTiesTakeTheDenseSplit) {
  std::mt19937 rng(6);
  dense_matrix w = random_connected(7, 4, rng);
  dense_matrix s = ones(7);
  make_hostile(s, 0, 1);
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 7; ++j)
      if (i != j && w(i, j) == 0) {
        s(i, j) = std::numeric_limits<double>::infinity();
        goto placed;
      }
placed:
  const pair_list pairs = all_pairs(7);
  expect_same(run_fast(w, s, pairs), transcription(w, s, pairs), "infinite sign");
}

// Two components, nodes interleaved, plus an isolated node: every pair inside
// a component gets exactly what the component alone gives; pairs across get
// +Inf and no current.
TEST_P(FastResistanceLoops, ComponentsAreSolvedApart) {
  std::mt19937 rng(11);
  const std::vector<int> first = {0, 2, 3, 6, 8}, second = {1, 4, 7, 9};  // node 5 isolated
  const dense_matrix wa = random_connected(5, 3, rng), wb = random_connected(4, 2, rng);
  const int n = 10;
  for (bool hostile : {false, true}) {
    dense_matrix w = zeros(n), s = ones(n), sa = ones(5), sb = ones(4);
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j) w(first[i], first[j]) = wa(i, j);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) w(second[i], second[j]) = wb(i, j);
    if (hostile) {
      make_hostile(s, first[1], first[3]);
      make_hostile(sa, 1, 3);
      make_hostile(s, second[0], second[2]);
      make_hostile(sb, 0, 2);
    }
    pair_loop ran[3];
    const auto out = run_fast(w, s, all_pairs(n), GetParam(), &ran[0]);
    const auto alone_a = run_fast(wa, sa, all_pairs(5), GetParam(), &ran[1]);
    const auto alone_b = run_fast(wb, sb, all_pairs(4), GetParam(), &ran[2]);
    // With hostile ties in one component the other still runs over the
    // tables: its pairs match those of its call alone.
    const auto expected = [&](bool tables) { return tables ? GetParam() : pair_loop::per_pair; };
    EXPECT_EQ(ran[0], expected(!splits(wa, sa) || !splits(wb, sb)));
    EXPECT_EQ(ran[1], expected(!splits(wa, sa)));
    EXPECT_EQ(ran[2], expected(!splits(wb, sb)));
    if (hostile) EXPECT_NE(splits(wa, sa), splits(wb, sb)) << "one component split, one not";
    std::vector<int> comp(n, -1), local(n, -1);
    for (int i = 0; i < 5; ++i) comp[first[i]] = 0, local[first[i]] = i;
    for (int i = 0; i < 4; ++i) comp[second[i]] = 1, local[second[i]] = i;
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b) {
        const int p = a * n + b;
        if (a == b) {
          EXPECT_EQ(out.r(p), 0);
          EXPECT_EQ(out.q(p), 1);
        } else if (comp[a] < 0 || comp[a] != comp[b]) {
          EXPECT_EQ(out.r(p), std::numeric_limits<double>::infinity()) << a << " " << b;
          if (hostile) EXPECT_TRUE(std::isnan(out.q(p)));
          else EXPECT_EQ(out.q(p), 1);
        } else {
          const auto& alone = comp[a] == 0 ? alone_a : alone_b;
          const int size = comp[a] == 0 ? 5 : 4;
          const int pa = local[a] * size + local[b];
          EXPECT_EQ(out.r(p), alone.r(pa)) << a << " " << b;
          EXPECT_TRUE(same(out.q(p), alone.q(pa))) << a << " " << b;
        }
      }
    for (int k = 0; k < 6; ++k) {
      dense_matrix want = zeros(n);
      for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) want(first[i], first[j]) = alone_a.sums[k](i, j);
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) want(second[i], second[j]) = alone_b.sums[k](i, j);
      expect_same(out.sums[k], want, "argument " + std::to_string(9 + k));
    }
    // L0: node 0's component grounded at node 0 holds the component's own
    // inverse; node 1's component is grounded at node 1 (its lowest node).
    const auto red0 = [](int m) { return m - 1; };
    for (int i = 1; i < 5; ++i)
      for (int j = 1; j < 5; ++j)
        EXPECT_EQ(out.l0(red0(first[i]), red0(first[j])), alone_a.l0(i - 1, j - 1));
    for (int i = 1; i < 4; ++i)
      for (int j = 1; j < 4; ++j)
        EXPECT_EQ(out.l0(red0(second[i]), red0(second[j])), alone_b.l0(i - 1, j - 1));
    EXPECT_EQ(out.l0(red0(second[0]), red0(second[0])), 0);
    EXPECT_EQ(out.l0(red0(first[1]), red0(second[1])), 0);
    EXPECT_EQ(out.l0(red0(5), red0(5)), 0);
    // L2: node 2 is the second-lowest node of the first component.
    EXPECT_EQ(out.l2(0, 0), alone_a.l1(0, 0));
  }
}

TEST_P(FastResistanceLoops, TwoNodeComponentGroundsTheSink) {
  // Ties 0-1 (conductance 4) and 2-3-4 path: the pair (0, 1) has no third node.
  const dense_matrix w = undirected(5, {{0, 1, 4}, {2, 3, 1}, {3, 4, 1}});
  pair_loop ran = pair_loop::automatic;
  const auto out = run_fast(w, ones(5), {{0, 1}, {1, 0}, {2, 4}, {0, 3}}, GetParam(), &ran);
  EXPECT_EQ(ran, GetParam());
  EXPECT_DOUBLE_EQ(out.r(0), 0.25);
  EXPECT_DOUBLE_EQ(out.r(1), 0.25);
  EXPECT_DOUBLE_EQ(out.r(2), 2);
  EXPECT_EQ(out.r(3), std::numeric_limits<double>::infinity());
  EXPECT_DOUBLE_EQ(out.sums[0](0, 1), 1);
  EXPECT_DOUBLE_EQ(out.sums[0](1, 0), 1);
  EXPECT_DOUBLE_EQ(out.sums[2](0, 1), 4);
  EXPECT_DOUBLE_EQ(out.sums[2](3, 4), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Loops, FastResistanceLoops,
                         ::testing::Values(pair_loop::per_pair, pair_loop::tables),
                         [](const ::testing::TestParamInfo<pair_loop>& info) {
                           return std::string(info.param == pair_loop::tables ? "tables"
                                                                              : "per_pair");
                         });

// The loop the entry point picks by itself: the tables once the pairs are
// as many as the nodes, one by one below that, and one by one whatever
// the count for hostile ties, a one-way tie or non-finite voltages; signs
// below 1 where there is no tie split nothing, and the tables run.
TEST(FastResistanceTables, PicksTheLoopByItself) {
  std::mt19937 rng(8);
  const dense_matrix w = random_connected(10, 12, rng);
  dense_matrix one_way = w;
  for (int j = 1; j < 10; ++j)
    if (one_way(0, j) == 0) {
      one_way(0, j) = 0.7;
      break;
    }
  dense_matrix infinite = w;
  infinite(3, 4) = infinite(4, 3) = std::numeric_limits<double>::infinity();
  dense_matrix hostile = ones(10), off_the_ties = ones(10);
  for (int j = 1; j < 10; ++j)
    if (w(0, j) > 0) {
      make_hostile(hostile, 0, j);
      break;
    }
  for (int j = 1; j < 10; ++j)
    if (w(0, j) == 0) {
      make_hostile(off_the_ties, 0, j);
      break;
    }
  pair_list nine(9, {0, 5}), ten(10, {0, 5});
  struct pick_case {
    const char* name;
    const dense_matrix& w;
    dense_matrix signs;
    pair_list pairs;
    pair_loop want;
  };
  const pick_case cases[] = {
      {"as many pairs as nodes", w, ones(10), ten, pair_loop::tables},
      {"fewer pairs than nodes", w, ones(10), nine, pair_loop::per_pair},
      {"hostile tie", w, hostile, all_pairs(10), pair_loop::per_pair},
      {"hostile signs off the ties only", w, off_the_ties, all_pairs(10), pair_loop::tables},
      {"one-way tie", one_way, ones(10), all_pairs(10), pair_loop::per_pair},
      {"an infinite tie", infinite, ones(10), all_pairs(10), pair_loop::per_pair},
      {"only pairs from a node to itself", w, ones(10), pair_list(20, {4, 4}), pair_loop::per_pair},
  };
  for (const pick_case& c : cases) {
    pair_loop ran = pair_loop::automatic;
    const fast_result got = run_fast(c.w, c.signs, c.pairs, pair_loop::automatic, &ran);
    EXPECT_EQ(ran, c.want) << c.name;
    const fast_result want = transcription(c.w, c.signs, c.pairs);
    if (ran == pair_loop::tables)
      expect_close(got, want, c.name);
    else
      expect_same(got, want, c.name);
  }
}

// The host call: sizes and indices checked before anything is written, and
// the console lines by debug level.
struct host_call {
  explicit host_call(int n_, pair_list pairs)
      : n(n_), count(static_cast<int>(pairs.size())), w(n * n, 0.0), s(n * n, 1.0),
        src(count), snk(count), r(count, -7), q(count, -7), sums(6, std::vector<double>(n * n, -7)),
        inv(3, std::vector<double>((n - 1) * (n - 1), -7)) {
    for (int i = 0; i + 1 < n; ++i) w[i + n * (i + 1)] = w[i + 1 + n * i] = 1;
    for (int p = 0; p < count; ++p) src[p] = pairs[p].first, snk[p] = pairs[p].second;
  }
  void run() {
    tarnwick::call_get_resistances_fast_symmetric(
        w.data(), s.data(), &n, src.data(), snk.data(), &count, r.data(), q.data(),
        sums[0].data(), sums[1].data(), sums[2].data(), sums[3].data(), sums[4].data(),
        sums[5].data(), inv[0].data(), inv[1].data(), inv[2].data());
  }
  int n, count;
  std::vector<double> w, s;
  std::vector<int> src, snk;
  std::vector<double> r, q;
  std::vector<std::vector<double>> sums, inv;
};

// Runs the call at a debug level with standard output sent to a file.
std::string captured(host_call& call, int level) {
  std::fflush(stdout);
  std::FILE* file = std::tmpfile();
  const int saved_fd = dup(1);
  dup2(fileno(file), 1);
  const int saved = debug_mode;
  debug_mode = level;
  const auto restore = [&] {
    debug_mode = saved;
    std::fflush(stdout);
    dup2(saved_fd, 1);
    close(saved_fd);
  };
  try {
    call.run();
  } catch (...) {
    restore();
    std::fclose(file);
    throw;
  }
  restore();
  std::string text;
  std::rewind(file);
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    text.append(buffer, got);
  std::fclose(file);
  return text;
}

TEST(FastResistanceHost, ConsoleLinesByLevel) {
  host_call quiet(3, {{0, 2}});
  EXPECT_EQ(captured(quiet, 0), "Done: 0 of 1\n");
  EXPECT_EQ(quiet.r[0], 2);
  host_call loud(3, {{0, 2}});
  const std::string text = captured(loud, 2);
  EXPECT_EQ(text.rfind("get_resistances_fast_symmetric_c entering.\nFidelities:", 0), 0u) << text;
  const std::string tail =
      "get_resistances_fast_symmetric_c terms loaded.\nInversions complete.\nDone: 0 of 1\n"
      "get_resistances_fast_symmetric complete.\n";
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
  host_call negative(3, {});
  EXPECT_EQ(captured(negative, -1),
            "get_resistances_fast_symmetric_c entering.\n"
            "get_resistances_fast_symmetric_c terms loaded.\n"
            "get_resistances_fast_symmetric complete.\n");
}

TEST(FastResistanceHost, ProgressEveryThousandPairs) {
  host_call call(4, pair_list(4500, {0, 3}));
  EXPECT_EQ(captured(call, 0),
            "Done: 0 of 4500\nDone: 1000 of 4500\nDone: 2000 of 4500\nDone: 3000 of 4500\n"
            "Done: 4000 of 4500\n");
}

TEST(FastResistanceHost, NoPairsStillInvertsAndZeroesTheSums) {
  host_call call(3, {});
  call.r.assign(1, -7);
  EXPECT_EQ(captured(call, 0), "");
  EXPECT_EQ(call.r[0], -7);
  for (const auto& m : call.sums)
    for (double x : m) EXPECT_EQ(x, 0);
  EXPECT_EQ(call.inv[1][0], 1);
  EXPECT_EQ(call.inv[1][3], 1);
}

TEST(FastResistanceHost, BadInputWritesNothing) {
  struct bad {
    int n, count;
    pair_list pairs;
    const char* message;
  };
  const bad cases[] = {
      {2, 1, {{0, 1}}, "n (argument 3) is 2; it must be at least 3"},
      {4, -1, {}, "count (argument 6) is -1; it must be at least 0"},
      {4, 2, {{0, 3}, {4, 1}}, "pair 2: the source (argument 4, element 2) is 4; it must be a node index in 0..3"},
      {4, 1, {{0, -1}}, "pair 1: the sink (argument 5, element 1) is -1"},
      {4, 1, {{0, INT_MIN}}, "pair 1: the sink (argument 5, element 1) is NA"},
  };
  for (const bad& c : cases) {
    host_call call(std::max(c.n, 3), c.pairs);
    call.n = c.n;
    call.count = c.count;
    try {
      call.run();
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const tarnwick::bad_input& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    for (double x : call.r) EXPECT_EQ(x, -7);
    for (const auto& m : call.sums)
      for (double x : m) EXPECT_EQ(x, -7);
    for (const auto& m : call.inv)
      for (double x : m) EXPECT_EQ(x, -7);
  }
}

}  // namespace
