// The signed family's kernels without R: the triangle census against every
// triple and on any thread count, the graph's merging of a pair's ties, and
// the frustration search and its bound against every partition.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "signed/frustration.h"
#include "signed/signed_graph.h"
#include "signed/triangle_census.h"

namespace {

using tarnwick::balance::signed_graph;

// Parallel arrays: entry k is the tie between from[k] and to[k], with its weight and sign at the
// same index. Nodes count from 0.
struct tie_list {
  int n;
  std::vector<int> from, to;
  std::vector<double> weight, sign;
};

// Draws each pair i < j at most once, so there are no loops, duplicates or sign conflicts. Weights
// are whole numbers from 1 to 3, which keeps small sums exact. The same seed repeats the same ties
// only while the order of the draws stays as it is.
tie_list random_ties(int n, double p, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(0, 1);
  tie_list t{n, {}, {}, {}, {}};
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (u(gen) < p) {
        t.from.push_back(i);
        t.to.push_back(j);
        t.weight.push_back(1 + std::floor(3 * u(gen)));
        t.sign.push_back(u(gen) < 0.4 ? -1 : 1);
      }
  return t;
}

// A negative conflict_a means that no pair carried both signs; a list that does must call
// build_signed_graph directly, as the merging test does.
signed_graph build(const tie_list& t, bool upper = false) {
  auto b = tarnwick::balance::build_signed_graph(t.n, t.from.size(), t.from.data(), t.to.data(),
                                                 t.weight.data(), t.sign.data(), upper);
  EXPECT_LT(b.conflict_a, 0);
  return b.graph;
}

TEST(SignedTriangles, CensusIsEveryTripleOnAnyThreadCount) {
  const tie_list t = random_ties(90, 0.15, 7);
  const signed_graph g = build(t);
  // A dense symmetric table of signs, where 0 means no tie, so the product-free test below skips
  // incomplete triples.
  std::vector<int> s(90 * 90, 0);
  for (std::size_t k = 0; k < t.from.size(); ++k)
    s[t.from[k] * 90 + t.to[k]] = s[t.to[k] * 90 + t.from[k]] = static_cast<int>(t.sign[k]);
  std::vector<double> ref(4, 0), ref_node(4 * 90, 0);
  for (int i = 0; i < 90; ++i)
    for (int j = i + 1; j < 90; ++j)
      for (int k = j + 1; k < 90; ++k)
        if (s[i * 90 + j] && s[i * 90 + k] && s[j * 90 + k]) {
          // The class of a triangle is its number of negative ties, 0 to 3. Signs +, -, - give h =
          // 2.
          const int h = (s[i * 90 + j] < 0) + (s[i * 90 + k] < 0) + (s[j * 90 + k] < 0);
          ref[h] += 1;
          // Per-node counts are stored by class, 90 nodes at a time: node 5 in class 2 is at 5 +
          // 180.
          for (int a : {i, j, k}) ref_node[a + 90 * h] += 1;
        }
  std::vector<double> node1(4 * 90), node4(4 * 90);
  std::vector<int> ties1(4 * g.ties()), ties4(4 * g.ties());
  const auto one = tarnwick::balance::count_signed_triangles(g, node1.data(), ties1.data(), g.ties(), 1);
  const auto four = tarnwick::balance::count_signed_triangles(g, node4.data(), ties4.data(), g.ties(), 4);
  for (int h = 0; h < 4; ++h) EXPECT_EQ(one.count[h], ref[h]);
  EXPECT_EQ(node1, ref_node);
  EXPECT_EQ(node4, node1);
  EXPECT_EQ(ties4, ties1);
  EXPECT_EQ(four.balanced_strength, one.balanced_strength);
  EXPECT_EQ(four.total_strength, one.total_strength);
}

TEST(SignedGraph, PairsMergeAndOppositeSignsAreReported) {
  // 0-1 listed twice one way and once back, 1-2 once, a loop and a zero.
  tie_list t{3, {0, 0, 1, 1, 2, 2}, {1, 1, 0, 2, 2, 0}, {1, 2, 4, 1, 5, 0}, {1, 1, 1, -1, 1, 1}};
  // The pair 0-1 merges to 1 + 2 + 4 = 7; the loop 2-2 and the zero weight 2-0 leave no tie.
  const signed_graph g = build(t);
  ASSERT_EQ(g.ties(), 2u);
  EXPECT_EQ(g.strength[0], 7);
  EXPECT_EQ(g.sign[1], -1);
  // With upper set, only entries with from < to count, so the 4 listed as 1-0 drops out: 1 + 2 =
  // 3.
  const signed_graph upper = build(t, true);
  EXPECT_EQ(upper.strength[0], 3);
  t.sign[2] = -1;
  auto b = tarnwick::balance::build_signed_graph(3, 6, t.from.data(), t.to.data(), t.weight.data(),
                                                 t.sign.data(), false);
  EXPECT_EQ(b.conflict_a, 0);
  EXPECT_EQ(b.conflict_b, 1);
}

TEST(Frustration, SearchExactAndBoundAgainstEveryPartition) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    const tie_list t = random_ties(13, 0.45, seed);
    const signed_graph g = build(t);
    double best = 1e300;
    // Node 0 stays in faction 0, since swapping the two labels gives the same partition: 2^12
    // codes cover all 13 nodes.
    for (int code = 0; code < (1 << 12); ++code) {
      std::vector<int> f(13, 0);
      for (int i = 1; i < 13; ++i) f[i] = (code >> (i - 1)) & 1;
      best = std::min(best, tarnwick::balance::frustration_of(g, f));
    }
    const auto h = tarnwick::balance::frustration_search(g, 2, 8, 50, seed, 1);
    EXPECT_EQ(h.index, tarnwick::balance::frustration_of(g, h.faction));
    // The search may miss the optimum by 5%; the exact solver below, started from its result, may
    // not.
    EXPECT_LE(h.index, 1.05 * best);
    EXPECT_LE(tarnwick::balance::cycle_packing_bound(g, 2, h.faction), best);
    const auto e = tarnwick::balance::frustration_exact(g, 2, h, 30);
    EXPECT_TRUE(e.optimal);
    EXPECT_EQ(e.best.index, best);
    EXPECT_EQ(tarnwick::balance::frustration_search(g, 2, 8, 50, seed, 3).faction, h.faction);
  }
}

}  // namespace
