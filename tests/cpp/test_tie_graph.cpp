// The tie graph: slots by row and by column, mirrors, packed mirrored ties
// and components, on a small fixture with a one-way tie, a NaN tie, a
// self-loop (no tie) and an isolated node.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "electric/tie_graph.h"
#include "fixtures.h"

using namespace fixtures;

namespace {

std::vector<int> members_of(const tarnwick::tie_graph& g, int c) {
  return std::vector<int>(g.members(c), g.members(c) + g.member_count(c));
}

TEST(TieGraph, SlotsMirrorsAndComponentsOfAMixedFixture) {
  // Nodes 0 - 2 - 4 tied both ways (one NaN entry), 3 -> 1 one way only,
  // node 5 with a self-loop and nothing else.
  dense_matrix w = undirected(6, {{0, 2, 1.5}, {2, 4, 2}});
  w(4, 2) = std::numeric_limits<double>::quiet_NaN();
  w(3, 1) = -0.5;
  w(5, 5) = 3;
  const tarnwick::tie_graph g(w);
  ASSERT_EQ(g.nodes(), 6);
  ASSERT_EQ(g.ties(), 5);
  // Row slots, columns ascending: (0,2) (2,0) (2,4) (3,1) (4,2).
  const int rows[] = {0, 2, 2, 3, 4}, columns[] = {2, 0, 4, 1, 2};
  for (int e = 0; e < 5; ++e) {
    EXPECT_EQ(g.rows()[e], rows[e]) << e;
    EXPECT_EQ(g.columns()[e], columns[e]) << e;
    EXPECT_EQ(g.entry(e), static_cast<std::size_t>(rows[e] + 6 * columns[e])) << e;
  }
  EXPECT_EQ(g.row_begin(2), 1);
  EXPECT_EQ(g.row_end(2), 3);
  EXPECT_EQ(g.row_begin(5), g.row_end(5));
  EXPECT_EQ(g.conductances()[3], 0.5);
  EXPECT_TRUE(std::isnan(g.conductances()[4]));
  // Mirrors: the one-way tie has none, so the graph is not mirrored.
  const int reverse[] = {1, 0, 4, -1, 2};
  for (int e = 0; e < 5; ++e) EXPECT_EQ(g.reverses()[e], reverse[e]) << e;
  EXPECT_FALSE(g.mirrored());
  EXPECT_TRUE(g.mirrored_ties().empty());
  EXPECT_EQ(g.slot_of(3, 1), 3);
  EXPECT_EQ(g.slot_of(1, 3), -1);
  // In-slots of node 2: rows 0 and 4 ascending.
  ASSERT_EQ(g.in_end(2) - g.in_begin(2), 2);
  EXPECT_EQ(g.in_slots()[g.in_begin(2)], 0);
  EXPECT_EQ(g.in_slots()[g.in_begin(2) + 1], 4);
  // Components by lowest node; the one-way tie joins 1 and 3.
  ASSERT_EQ(g.components(), 3);
  EXPECT_EQ(members_of(g, 0), (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(members_of(g, 1), (std::vector<int>{1, 3}));
  EXPECT_EQ(members_of(g, 2), (std::vector<int>{5}));
  EXPECT_EQ(g.component_of(3), 1);
  EXPECT_EQ(g.local_index(4), 2);
  EXPECT_EQ(g.local_index(3), 1);
  const std::vector<double> at = g.at_slots(w);
  EXPECT_EQ(at[3], -0.5);
}

TEST(TieGraph, MirroredTiesPackEachPairOnce) {
  dense_matrix w = undirected(4, {{0, 1, 1}, {1, 2, 2}, {0, 3, 4}});
  w(2, 1) = 5;  // unequal directions still mirror each other
  w(1, 3) = -0.0;  // -0 is no tie
  const tarnwick::tie_graph g(w);
  ASSERT_TRUE(g.mirrored());
  ASSERT_EQ(g.mirrored_ties().size(), 3u);
  const auto& t = g.mirrored_ties()[1];  // (0, 3) comes after (0, 1)
  EXPECT_EQ(t.i, 0);
  EXPECT_EQ(t.j, 3);
  const auto& u = g.mirrored_ties()[2];
  EXPECT_EQ(u.i, 1);
  EXPECT_EQ(u.j, 2);
  EXPECT_EQ(u.c_up, 2);
  EXPECT_EQ(u.c_down, 5);
  EXPECT_EQ(g.reverses()[u.up], static_cast<int>(u.down));
  EXPECT_EQ(g.rows()[u.down], 2);
  EXPECT_EQ(g.components(), 1);
}

}  // namespace
