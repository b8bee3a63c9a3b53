// The dense electrical system (merging, scale, padding, spreading back) and
// the routing across ties below rounding, on small fixtures whose answers
// are known by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "electric/electric_system.h"
#include "electric/weak_tie_parts.h"
#include "electric/weak_tie_routes.h"

namespace {

const double inf = std::numeric_limits<double>::infinity();

// An n x n symmetric matrix, column-major, with the given ties.
struct tie {
  int a, b;
  double g;
};
std::vector<double> symmetric(int n, const std::vector<tie>& ties) {
  std::vector<double> w(static_cast<std::size_t>(n) * n, 0.0);
  for (const tie& t : ties) w[t.a + n * t.b] = w[t.b + n * t.a] = t.g;
  return w;
}

// The positive entries of a matrix as the dense system's rows.
tarnwick::system_ties rows_of(const std::vector<double>& w, int n) {
  tarnwick::system_ties t;
  t.n = n;
  t.dense = true;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      if (w[i + n * j] > 0) {
        t.from.push_back(i);
        t.to.push_back(j);
        t.weight.push_back(w[i + n * j]);
      }
  return t;
}

TEST(ElectricSystem, AChainOfInfiniteTiesMergesAllItsNodes) {
  // 0 = 1 = 3 = 4 by infinite ties; 2 - 5 of 2, 4 - 5 of 1 (and 24 - 5 to
  // set the scale).
  const std::vector<double> w = symmetric(6, {{0, 1, inf}, {1, 3, inf}, {3, 4, inf}, {2, 5, 24},
                                              {4, 5, 1}});
  const std::vector<double> s(36, 1.0);
  const tarnwick::electric_system_shape shape = tarnwick::electric_system_shape_of(w.data(), s.data(), 6);
  EXPECT_EQ(shape.group, (std::vector<int>{0, 0, 1, 0, 0, 2}));
  EXPECT_EQ(shape.groups, 3);
  EXPECT_FALSE(shape.opposite_signs);
  // 24 lies in [16, 64): the even exponent below is 4.
  EXPECT_EQ(shape.exponent, 4);
  std::vector<double> sw(9), ss(9);
  tarnwick::fill_electric_system(w.data(), s.data(), shape, sw.data(), ss.data());
  EXPECT_EQ(sw, (std::vector<double>{0, 0, 1.0 / 16, 0, 0, 24.0 / 16, 1.0 / 16, 24.0 / 16, 0}));
}

TEST(ElectricSystem, TheScaleKeepsTheWeakestTieAboveUnderflow) {
  // 2^200 and 2^-900: divided by 2^200 the weak tie would fall to 2^-1100
  // and vanish; the scale comes down to 2^100, which leaves it 2^-1000.
  const std::vector<double> w = symmetric(3, {{0, 1, std::ldexp(1.0, 200)},
                                              {1, 2, std::ldexp(1.0, -900)}});
  const std::vector<double> s(9, 1.0);
  EXPECT_EQ(tarnwick::electric_system_shape_of(w.data(), s.data(), 3).exponent, 100);
  // Ends too far apart for both to fit: the largest stays below 2^962.
  const std::vector<double> far = symmetric(3, {{0, 1, std::ldexp(1.0, 1000)},
                                                {1, 2, std::ldexp(1.0, -1000)}});
  EXPECT_EQ(tarnwick::electric_system_shape_of(far.data(), s.data(), 3).exponent, 42);
  // Within the range the scale is the largest tie's.
  const std::vector<double> near = symmetric(3, {{0, 1, std::ldexp(1.0, 200)},
                                                 {1, 2, std::ldexp(1.0, -700)}});
  EXPECT_EQ(tarnwick::electric_system_shape_of(near.data(), s.data(), 3).exponent, 200);
}

TEST(ElectricSystem, OppositeSignsBetweenMergedNodesAreFlaggedAndSmallSystemsPadded) {
  const std::vector<double> w = symmetric(3, {{0, 1, inf}, {0, 2, 1}, {1, 2, 1}});
  std::vector<double> s(9, 1.0);
  s[1 + 3 * 2] = s[2 + 3 * 1] = -1;
  EXPECT_TRUE(tarnwick::electric_system_shape_of(w.data(), s.data(), 3).opposite_signs);
  // Two nodes: padded to three, the pad isolated and friendly.
  const std::vector<double> two = symmetric(2, {{0, 1, 3}});
  const std::vector<double> s2(4, 1.0);
  const tarnwick::electric_system_shape shape = tarnwick::electric_system_shape_of(two.data(), s2.data(), 2);
  EXPECT_EQ(shape.size, 3);
  EXPECT_EQ(shape.exponent, 0);
  std::vector<double> sw(9), ss(9);
  tarnwick::fill_electric_system(two.data(), s2.data(), shape, sw.data(), ss.data());
  EXPECT_EQ(sw, (std::vector<double>{0, 3, 0, 3, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ss, std::vector<double>(9, 1.0));
}

TEST(ElectricSystem, MergedTieSumsSpreadBackByConductance) {
  // 0 = 1 merged; 0 - 2 of 1 and 1 - 2 of 3 share the merged tie 4.
  const std::vector<double> w = symmetric(3, {{0, 1, inf}, {0, 2, 1}, {1, 2, 3}});
  const std::vector<int> group{0, 0, 1};
  // The system's sum: 8 between the merged nodes each way (3 x 3, padded).
  std::vector<double> sum(9, 0.0);
  sum[0 + 3 * 1] = sum[1 + 3 * 0] = 8;
  std::vector<double> out(9);
  const double na = -7;  // any mark for the undetermined ties
  tarnwick::expand_current_sum(w.data(), 3, group, 2, sum.data(), 3, 0.5, na, out.data());
  EXPECT_EQ(out, (std::vector<double>{0, na, 1, na, 0, 3, 1, 3, 0}));
}

// Two triangles 0-1-2 and 3-4-5 joined by a weak tie 2-3, a pair 6-7 on a
// weak tie 5-6, nodes 8-9 held by two weak ties to 4 and 5.
std::vector<double> weak_chain(double b) {
  return symmetric(10, {{0, 1, 1}, {1, 2, 2}, {0, 2, 0.5}, {3, 4, 3}, {4, 5, 1}, {3, 5, 1.5},
                        {6, 7, 0.25}, {8, 9, 4}, {2, 3, b}, {5, 6, 3 * b}, {4, 8, b},
                        {5, 9, 2 * b}});
}

TEST(WeakTieParts, PartsRoutesAndRaisedTies) {
  const tarnwick::system_ties rows = rows_of(weak_chain(1e-18), 10);
  const tarnwick::weak_tie_split split = tarnwick::find_weak_tie_parts(rows);
  ASSERT_TRUE(split.split);
  EXPECT_EQ(split.part, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 3, 3}));
  EXPECT_EQ(split.component, (std::vector<int>{0, 0, 0, 0}));
  ASSERT_EQ(split.tie_from.size(), 4u);
  // Within rounding the same network has no parts.
  EXPECT_FALSE(tarnwick::find_weak_tie_parts(rows_of(weak_chain(1e-3), 10)).split);

  // 0 -> 6 crosses 2-3 and 5-6 in series; 3 -> 8 keeps the two parallel
  // ties; 0 -> 8 would cross part 1 on two routes; 0 -> 1 keeps nothing.
  const tarnwick::pair_routes plan = tarnwick::route_pairs(split, {0, 3, 0, 0}, {6, 8, 8, 1});
  ASSERT_EQ(plan.route.size(), 4u);
  EXPECT_EQ(plan.route[2], -1);
  const tarnwick::part_route& chain = plan.routes[plan.route[0]];
  EXPECT_TRUE(chain.series);
  EXPECT_EQ(chain.ties.size(), 2u);
  const tarnwick::part_route& parallel = plan.routes[plan.route[1]];
  EXPECT_FALSE(parallel.series);
  EXPECT_EQ(parallel.ties.size(), 2u);
  EXPECT_TRUE(plan.routes[plan.route[3]].ties.empty());

  // Raised by a power of two, each tie of the chain is within a factor of
  // sqrt(2) of the others at its weaker end: 2.5 at node 2 for 2-3, 0.25 at
  // node 6 for 5-6; the rest is removed.
  std::vector<double> out, back;
  const std::vector<double> w = tarnwick::route_weights(rows, split, chain.ties, true, out, back);
  const std::vector<double> others{2.5, 0.25};
  for (std::size_t i = 0; i < chain.ties.size(); ++i) {
    const int k = chain.ties[i];
    EXPECT_GT(out[k] / others[i], 0.7);
    EXPECT_LT(out[k] / others[i], 1.42);
    EXPECT_EQ(out[k], back[k]);
    EXPECT_EQ(std::log2(out[k] / split.out[k]), std::round(std::log2(out[k] / split.out[k])));
  }
  for (int k : parallel.ties) EXPECT_EQ(out[k], 0);
  EXPECT_EQ(w.size(), rows.weight.size());
}

TEST(WeakTieParts, AFloatingPartSitsWhereItsWeakTiesHoldIt) {
  // Triangle 3-4-5 held by 0 - 3 (b) and 1 - 4 (3b); with 0 at 1 volt and
  // 1 at 0.5 it floats at (1 + 3 x 0.5) / 4.
  const double b = 1e-18;
  const tarnwick::system_ties rows = rows_of(
      symmetric(6, {{0, 1, 1}, {1, 2, 1}, {0, 2, 1}, {3, 4, 1}, {4, 5, 1}, {3, 5, 1}, {0, 3, b},
                    {1, 4, 3 * b}}),
      6);
  const tarnwick::weak_tie_split split = tarnwick::find_weak_tie_parts(rows);
  ASSERT_TRUE(split.split);
  std::vector<double> volts{1, 0.5, 0, 0, 0, 0};
  tarnwick::place_floating_parts(split, {0}, volts);
  for (int v = 3; v < 6; ++v) EXPECT_DOUBLE_EQ(volts[v], (1 + 3 * 0.5) / 4);
  EXPECT_EQ(volts[0], 1);
}

TEST(WeakTieParts, SeriesSumsAddEachCutsOwnResistanceAcrossIt) {
  // Pairs 0-1 and 2-3 joined by the weak tie 1-2: every node has 2 nodes
  // across it, and the index 2 x 2 pairs, each gaining the tie's own
  // resistance less its raised one.
  const double b = 1e-18;
  const tarnwick::system_ties rows =
      rows_of(symmetric(4, {{0, 1, 1}, {2, 3, 2}, {1, 2, b}}), 4);
  const tarnwick::weak_tie_split split = tarnwick::find_weak_tie_parts(rows);
  ASSERT_TRUE(split.split);
  ASSERT_EQ(split.tie_from.size(), 1u);
  std::vector<double> out, back;
  tarnwick::route_weights(rows, split, {0}, true, out, back);
  const double c = 1 / b - 1 / out[0];
  std::vector<double> sums{1, 2, 3, 4}, index(4, 0.5);
  tarnwick::add_series_sums(split, out, sums, index);
  for (int v = 0; v < 4; ++v) {
    EXPECT_EQ(sums[v], (v + 1) + c * 2);
    EXPECT_EQ(index[v], 0.5 + c * 2 * 2);
  }
  EXPECT_EQ(tarnwick::looping_nodes(split), std::vector<char>(4, 0));

  // The chain's parts 8-9 hang on two weak ties: its component forms no
  // tree, and its sums are left as they were.
  const tarnwick::weak_tie_split loop = tarnwick::find_weak_tie_parts(rows_of(weak_chain(b), 10));
  EXPECT_EQ(tarnwick::looping_nodes(loop), std::vector<char>(10, 1));
  std::vector<double> kept(10, 1.0), kept_index(10, 2.0);
  tarnwick::add_series_sums(loop, loop.out, kept, kept_index);
  EXPECT_EQ(kept, std::vector<double>(10, 1.0));
  EXPECT_EQ(kept_index, std::vector<double>(10, 2.0));
}

}  // namespace
