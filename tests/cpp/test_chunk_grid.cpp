// The chunk grid: items per chunk from the kind of work and the count alone,
// never more chunks than the kind allows, never chunks smaller than its
// least but where the count itself is smaller, and a grid that only grows
// coarser as the count grows.
#include <gtest/gtest.h>

#include <cmath>

#include "core/chunk_grid.h"

namespace {

struct kind_limits {
  tarnwick::chunk_kind kind;
  double least;  // items per chunk at least
  double most;   // chunks at most
};

const kind_limits kinds[] = {
    {tarnwick::chunk_kind::dense_pairs, 2000, 6},
    {tarnwick::chunk_kind::sparse_pairs, 256, 16},
    {tarnwick::chunk_kind::flow_ties, 4096, 16},
    {tarnwick::chunk_kind::betweenness_sources, 16, 32},
    {tarnwick::chunk_kind::distance_sources, 16, 64},
};

TEST(ChunkGrid, BoundedChunksOfBoundedSize) {
  for (const kind_limits& k : kinds) {
    double last = 0;
    for (double count : {0.0, 1.0, 15.0, 255.0, 1999.0, 2000.0, 4097.0, 1e4, 123457.0, 2e9}) {
      const double items = tarnwick::chunk_items(k.kind, count);
      EXPECT_EQ(items, std::floor(items));
      EXPECT_GE(items, k.least);
      EXPECT_LE(std::ceil(count / items), k.most) << count;
      EXPECT_GE(items, last);
      last = items;
    }
  }
}

}  // namespace
