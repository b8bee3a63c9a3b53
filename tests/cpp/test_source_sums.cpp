// Per-source results without an n x n store: the distance block against
// dijkstra_all, closeness against its definition over those distances, the
// global clustering coefficient against a count of triples, and the peak
// estimates' growth; on 1 and several threads.
#include <gtest/gtest.h>

#include "expect_rejected.h"

#include <cfloat>
#include <cmath>
#include <numeric>
#include <random>
#include <set>
#include <vector>

#include "host/calls_source_chunks.h"
#include "paths/kernels.h"
#include "paths_fixtures.h"

using namespace paths_fixtures;
namespace paths = tarnwick::paths;

namespace {
// All distances, column s from source s; Inf where unreached.
std::vector<double> all_distances(const edge_list& g) {
  // Column-major: the distance from s to v is at v + n * s. The cast comes before the product, so
  // it is not computed in int.
  std::vector<double> d(static_cast<std::size_t>(g.n) * g.n);
  paths::dijkstra_all(g.data(), g.w.data(), d.data(), g.n, g.E(), 1);
  // dijkstra_all marks an unreached node with DBL_MAX; the results compared here use infinity.
  for (double& x : d)
    if (x == DBL_MAX) x = inf;
  return d;
}

// Turns every tie around. The ends hold all E senders and then all E receivers, so swapping the
// halves is enough, and the weights keep their places.
edge_list reversed(const edge_list& g) {
  edge_list r = g;
  const std::size_t E = g.w.size();
  std::copy(g.ends.begin() + E, g.ends.end(), r.ends.begin());
  std::copy(g.ends.begin(), g.ends.begin() + E, r.ends.begin() + E);
  return r;
}
}  // namespace

// Checks an arbitrary selection of rows (sources) and columns (targets) against the full matrix,
// bit for bit and on 1 and 3 threads.
TEST(DistanceBlock, RowsAndColumnsOfTheAllSourcesDistances) {
  std::mt19937 rng(3);
  for (int trial = 0; trial < 40; ++trial) {
    const int n = 2 + trial % 41;
    const edge_list g = random_edges(n, 3 * n, rng, trial % 2 == 0, trial % 3);
    const std::vector<double> full = all_distances(g);
    std::uniform_int_distribution<int> node(0, n - 1);
    // Nodes are drawn with replacement, so the lists may repeat a node and are in no order. Most
    // trials have at least as many rows as columns; the last three have fewer, such as 1 by 3 in
    // trial 37.
    std::vector<int> rows(1 + trial % 37), cols(1 + trial % 5);
    for (int& r : rows) r = node(rng);
    for (int& c : cols) c = node(rng);
    for (int threads : {1, 3}) {
      // No path has length -1, so a cell the kernel leaves unwritten fails the comparison.
      std::vector<double> block(rows.size() * cols.size(), -1);
      paths::distance_block(g.data(), g.w.data(), n, g.E(), rows.data(),
                            static_cast<int>(rows.size()), cols.data(),
                            static_cast<int>(cols.size()), block.data(), threads);
      for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < cols.size(); ++j) {
          // The full matrix has the source as its column, while the block has it as its row, so
          // the two indices trade places: rows[i] is multiplied by n here, but i is not multiplied
          // in the block.
          const double want = full[static_cast<std::size_t>(cols[j]) +
                                   static_cast<std::size_t>(n) * rows[i]];
          const double got = block[i + rows.size() * j];
          ASSERT_TRUE(same_bits(&want, &got, 1)) << trial << " " << i << " " << j;
        }
    }
  }
}

TEST(ClosenessSums, TheDefinitionsOverTheDistancesInEveryMode) {
  std::mt19937 rng(8);
  for (int trial = 0; trial < 30; ++trial) {
    const int n = 1 + trial % 29;
    const edge_list g = random_edges(n, 2 * n, rng, true, trial % 4);
    for (int mode = 0; mode < 3; ++mode) {
      // mode all: the ties both ways; in: reversed.
      edge_list h = mode == 1 ? reversed(g) : g;
      // Builds a list of 2E ties. All senders must come before all receivers, so the four halves
      // go in as g's senders, r's senders, g's receivers, r's receivers. Appending r whole after g
      // would pair the wrong ends. The weights are simply repeated in the same order.
      if (mode == 2) {
        const edge_list r = reversed(g);
        const std::size_t E = g.w.size();
        h.ends.clear();
        h.ends.insert(h.ends.end(), g.ends.begin(), g.ends.begin() + E);
        h.ends.insert(h.ends.end(), r.ends.begin(), r.ends.begin() + E);
        h.ends.insert(h.ends.end(), g.ends.begin() + E, g.ends.end());
        h.ends.insert(h.ends.end(), r.ends.begin() + E, r.ends.end());
        h.w.insert(h.w.end(), g.w.begin(), g.w.end());
      }
      // The reference runs on the rearranged ties h, whereas the kernel gets the original g and
      // must apply the mode itself.
      const std::vector<double> d = all_distances(h);
      for (bool normalized : {false, true}) {
        std::vector<double> c(n), hc(n);
        // A null source list with count n stands for all nodes in order, so c[s] and hc[s] belong
        // to node s.
        paths::closeness_sums(g.data(), g.w.data(), n, g.E(),
                              static_cast<paths::closeness_mode>(mode), normalized, nullptr, n,
                              c.data(), hc.data(), 2);
        for (int s = 0; s < n; ++s) {
          // Summed in long double in node order and rounded to double once at the end. The exact
          // comparisons below depend on this; summing in double could differ in the last bit.
          long double sum = 0, inverse = 0;
          int reached = 0;
          for (int v = 0; v < n; ++v) {
            const double x = d[static_cast<std::size_t>(v) + static_cast<std::size_t>(n) * s];
            // The node itself and unreached nodes count in neither sum. With distances 2 and 4 and
            // one node unreached, sum is 6, inverse 0.75 and reached 2, so normalized closeness is
            // 1/6 * 2.
            if (v == s || std::isinf(x)) continue;
            sum += x;
            inverse += 1.0 / x;
            ++reached;
          }
          // A node that reaches no other has closeness NaN, but its harmonic sum is 0, or NaN when
          // normalized in a network of one node.
          if (reached == 0) {
            EXPECT_TRUE(std::isnan(c[s]));
          } else {
            // The reciprocal of the sum, times the count (as rounded in R).
            EXPECT_EQ(c[s], 1 / static_cast<double>(sum) * (normalized ? reached : 1))
                << trial << " " << mode;
          }
          const double h_sum = static_cast<double>(inverse);
          // Harmonic closeness is divided by n - 1, all other nodes, and not by the number reached
          // as above. NaNs are matched by isnan because their bits may differ.
          const double h_want = normalized ? h_sum / (n - 1) : h_sum;  // 0/0 for one node
          EXPECT_TRUE(same_bits(&hc[s], &h_want, 1) || (std::isnan(h_want) && std::isnan(hc[s])))
              << trial << " " << mode;
        }
      }
    }
  }
}

// Both calls must be refused with a message naming the argument by its position, counted from 1.
TEST(ClosenessSums, ChecksItsArguments) {
  const edge_list g = unit_edges(3, {{0, 1}, {1, 2}});
  const int n = 3, E = 2, bad_mode = 3, mode = 0, flag = 0, count = 1, source = 5;
  double c = 0, h = 0;
  // The source is out of range here as well, so this also holds the order of the checks: the mode
  // is reported first.
  expect_rejected([&] { tarnwick::call_closeness_sums(g.data(), g.w.data(), &n, &E, &bad_mode,
                                                      &flag, &source, &count, &c, &h); },
                  "mode (argument 5) is 3");
  // With a valid mode the source is reached: 5 does not exist among 3 nodes. The "1" is its place
  // in the source list.
  expect_rejected([&] { tarnwick::call_closeness_sums(g.data(), g.w.data(), &n, &E, &mode, &flag,
                                                      &source, &count, &c, &h); },
                  "source 1 (argument 7) is 5");
}

TEST(GlobalTransitivity, ThreeTrianglesCornersOverConnectedTriples) {
  std::mt19937 rng(4);
  for (int trial = 0; trial < 20; ++trial) {
    const int n = 3 + trial;
    const edge_list g = random_edges(n, 3 * n, rng, true, 0);
    // The simple undirected network, counted directly.
    std::vector<std::set<int>> nb(n);
    // Sets drop repeated ties and direction, and loops are skipped, so d below is the number of
    // distinct neighbours.
    for (int e = 0; e < g.E(); ++e) {
      const int a = g.ends[e], b = g.ends[g.E() + e];
      if (a == b) continue;
      nb[a].insert(b);
      nb[b].insert(a);
    }
    // Both counts take ordered pairs of neighbours. A lone triangle gives 6 closed of 6 and a
    // ratio of 1; a path of three nodes gives 0 of 2.
    double closed = 0, triples = 0;
    for (int v = 0; v < n; ++v) {
      const double d = static_cast<double>(nb[v].size());
      triples += d * (d - 1);
      for (int a : nb[v])
        for (int b : nb[v]) closed += a != b && nb[a].count(b);
    }
    // Without a node that has two neighbours there is no triple, and the coefficient is NaN rather
    // than 0.
    const double want = triples == 0 ? std::nan("") : closed / triples;
    for (int threads : {1, 4}) {
      const double got = paths::global_transitivity(g.data(), g.w.data(), n, g.E(), threads);
      if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got));
      } else {
        // Exact equality is fair: both counts are whole numbers, and a common factor in them does
        // not change the rounded quotient.
        EXPECT_EQ(got, want) << trial;
      }
    }
  }
}

TEST(PathPeakBytes, GrowWithTheSizesAndTheThreads) {
  double scratch1 = 0, scratch4 = 0;
  const double one = paths::path_peak_bytes(paths::path_kernel::betweenness, 1e5, 8e5, 0, 0,
                                            false, 1, &scratch1);
  const double four = paths::path_peak_bytes(paths::path_kernel::betweenness, 1e5, 8e5, 0, 0,
                                             false, 4, &scratch4);
  EXPECT_GT(four, one);
  // Subtracting the scratch part must leave the same fixed part for 1 and 4 threads.
  EXPECT_DOUBLE_EQ(four - scratch4, one - scratch1);  // the threads' share alone grows
  EXPECT_LT(one, 0.5e9);
  // A network of fewer than 17 sources is one chunk: one buffer however many
  // threads.
  EXPECT_EQ(paths::path_peak_bytes(paths::path_kernel::distances, 10, 100, 10, 10, false, 8,
                                   nullptr),
            paths::path_peak_bytes(paths::path_kernel::distances, 10, 100, 10, 10, false, 1,
                                   nullptr));
  // The distance matrix itself, held by the host and the call's copy.
  EXPECT_GT(paths::path_peak_bytes(paths::path_kernel::distances, 5e4, 2e5, 5e4, 5e4, false, 1,
                                   nullptr),
            2 * 8 * 5e4 * 5e4);
  // Clustering over the ties stays linear; the dense sums hold n x n.
  EXPECT_LT(paths::path_peak_bytes(paths::path_kernel::clustering, 46000, 2e5, 0, 0, false, 4,
                                   nullptr),
            0.1e9);
  // The same network with the dense flag set: 8 * 46000 * 46000 is about 16.9e9 bytes, against
  // less than 0.1e9 above.
  EXPECT_GT(paths::path_peak_bytes(paths::path_kernel::clustering, 46000, 2e5, 0, 0, true, 4,
                                   nullptr),
            8.0 * 46000 * 46000);
}
