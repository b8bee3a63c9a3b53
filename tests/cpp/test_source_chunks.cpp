// The source-list calls the R side splits all-sources work with: every
// source in order reproduces the all-sources routines bit for bit, a split
// of the sources sums to them, and bad source lists are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "expect_rejected.h"
#include "host/calls_source_chunks.h"
#include "paths/kernels.h"
#include "paths_fixtures.h"
#include "tarnwick/paths.h"

using namespace paths_fixtures;
using tarnwick::path_tolerance;

namespace {

// Results of one call over a source list. `ties` is kept as the routine wrote it, not yet divided
// by `normaliser`, so that the sums of several calls can be added first and divided once.
struct sums {
  std::vector<double> ties, nodes;
  double normaliser = 0;
};

sums edge_sums(const edge_list& g, int k, const std::vector<int>& sources, path_tolerance rule) {
  // Filled with -7, a value no betweenness can take, so an entry the routine skipped or added to
  // without clearing shows up in the comparison.
  sums r{std::vector<double>(g.E(), -7), std::vector<double>(g.n, -7)};
  r.normaliser = tarnwick::paths::betweenness_geodesic_sources(
      g.data(), g.w.data(), r.ties.data(), r.nodes.data(), g.n, g.E(), k, sources.data(),
      static_cast<int>(sources.size()), rule);
  return r;
}

sums socio_sums(const std::vector<double>& A, int n, int k, const std::vector<int>& sources,
                path_tolerance rule) {
  // One tie entry per cell of the n x n matrix, unlike the edge-list form, which has one per
  // listed edge.
  sums r{std::vector<double>(A.size(), -7), std::vector<double>(n, -7)};
  r.normaliser = tarnwick::paths::betweenness_geodesic_sources_socio(
      A.data(), r.ties.data(), r.nodes.data(), n, k, sources.data(),
      static_cast<int>(sources.size()), rule);
  return r;
}

std::vector<int> all_nodes(int n) {
  std::vector<int> v(n);
  std::iota(v.begin(), v.end(), 0);
  return v;
}

// (a + b) / scale against c, entry by entry, within 1e-12 relative; NaN
// and infinities where c has them.
void expect_split_sums(const std::vector<double>& a, const std::vector<double>& b,
                       const std::vector<double>& c, double scale) {
  // `b` is indexed alongside, so it must be at least as long as `c`.
  ASSERT_EQ(a.size(), c.size());
  for (std::size_t i = 0; i < c.size(); ++i) {
    const double got = (a[i] + b[i]) / scale;
    // NaN and infinity need their own branches: NaN compares unequal even to itself, and the
    // difference of two equal infinities is NaN, so a tolerance check would fail on matching
    // entries.
    if (std::isnan(c[i]))
      EXPECT_TRUE(std::isnan(got)) << i;
    else if (std::isinf(c[i]))
      EXPECT_EQ(got, c[i]) << i;
    else
      EXPECT_NEAR(got, c[i], 1e-12 * std::max(1.0, std::fabs(c[i]))) << i;
  }
}

}  // namespace

TEST(SourceChunks, AllSourcesInOrderAreTheFullRoutinesBitForBit) {
  std::mt19937 rng(5);
  for (int trial = 0; trial < 60; ++trial) {
    const int n = 2 + trial % 17;
    // The second argument runs through the multiples of 5 from 0 to 65, so trials 0, 14, 28 and so
    // on pass 0.
    const edge_list g = random_edges(n, (trial * 5) % 70, rng, false, trial % 3);
    const std::vector<double> A = random_socio(n, 0.3, rng);
    for (int k : {0, 1})
      for (path_tolerance rule : {path_tolerance::total, path_tolerance::relative}) {
        sums e = edge_sums(g, k, all_nodes(n), rule);
        // Only the ties are divided, and only once, after all sources are summed. Dividing earlier
        // or in parts would round differently and break the bitwise comparison; the nodes are
        // compared as returned.
        for (double& x : e.ties) x /= e.normaliser;
        std::vector<double> ties(g.E()), nodes(n);
        tarnwick::betweenness_geodesic_full(g.data(), g.w.data(), ties.data(), nodes.data(), n,
                                            g.E(), k, rule);
        ASSERT_TRUE(same_bits(e.ties.data(), ties.data(), ties.size())) << trial;
        ASSERT_TRUE(same_bits(e.nodes.data(), nodes.data(), nodes.size())) << trial;

        sums s = socio_sums(A, n, k, all_nodes(n), rule);
        for (double& x : s.ties) x /= s.normaliser;
        std::vector<double> tie_b(A.size()), node_b(n);
        tarnwick::betweenness_geodesic_full_socio(A.data(), tie_b.data(), node_b.data(), n, k,
                                                  rule);
        ASSERT_TRUE(same_bits(s.ties.data(), tie_b.data(), tie_b.size())) << trial;
        ASSERT_TRUE(same_bits(s.nodes.data(), node_b.data(), node_b.size())) << trial;
      }
  }
}

TEST(SourceChunks, SplitSourcesSumToTheFullRoutines) {
  std::mt19937 rng(9);
  for (int trial = 0; trial < 30; ++trial) {
    const int n = 3 + trial % 15;
    const edge_list g = random_edges(n, 3 * n, rng, trial % 2 == 0);
    std::vector<int> order = all_nodes(n);
    std::shuffle(order.begin(), order.end(), rng);
    // `cut` lies in 1 to n - 1, so neither part is empty. Trial 4 has n = 7 and cut = 1 + 4 % 6 =
    // 5, which gives parts of 5 and 2 sources.
    const int cut = 1 + trial % (n - 1);
    const std::vector<int> first(order.begin(), order.begin() + cut),
        rest(order.begin() + cut, order.end());
    for (int k : {0, 1}) {
      const sums a = edge_sums(g, k, first, path_tolerance::relative),
                 b = edge_sums(g, k, rest, path_tolerance::relative);
      std::vector<double> ties(g.E()), nodes(n);
      tarnwick::betweenness_geodesic_full(g.data(), g.w.data(), ties.data(), nodes.data(), n,
                                          g.E(), k, path_tolerance::relative);
      // The parts share one divisor, the sum of their normalisers. Tie sums 3 and 1 with
      // normalisers 6 and 2 give 4 / 8 = 0.5, whereas dividing each part by its own would give 0.5
      // + 0.5 = 1.
      expect_split_sums(a.ties, b.ties, ties, a.normaliser + b.normaliser);
      // Node sums carry no normaliser, hence the scale of 1. The shuffled split adds terms in
      // another order, so agreement is to rounding, not to the bit.
      expect_split_sums(a.nodes, b.nodes, nodes, 1.0);
    }
  }
}

TEST(SourceChunks, DistanceRowsAreTheAllSourcesColumns) {
  std::mt19937 rng(3);
  for (int trial = 0; trial < 40; ++trial) {
    const int n = 1 + trial % 19;
    const edge_list g = random_edges(n, (trial * 3) % 60, rng, false, trial % 3);
    std::vector<double> all(static_cast<std::size_t>(n) * n);
    tarnwick::paths::dijkstra_all(g.data(), g.w.data(), all.data(), n, g.E());
    // Sources out of order and repeated.
    std::uniform_int_distribution<int> node(0, n - 1);
    // With n = 1 or 2, three draws must repeat a node, so repeats are certain to be covered.
    std::vector<int> sources{node(rng), node(rng), node(rng)};
    std::vector<double> rows(static_cast<std::size_t>(n) * sources.size(), -7);
    tarnwick::paths::dijkstra_sources(g.data(), g.w.data(), rows.data(), n, g.E(),
                                      sources.data(), static_cast<int>(sources.size()));
    // Block i of `rows` holds the n distances of `sources[i]`. With n = 4 and sources {2, 0, 2},
    // entries 0-3 and 8-11 both match entries 8-11 of `all`, and entries 4-7 match its entries
    // 0-3.
    for (std::size_t i = 0; i < sources.size(); ++i)
      ASSERT_TRUE(same_bits(rows.data() + i * n, all.data() + sources[i] * n, n)) << trial;
  }
}

TEST(SourceChunks, BadSourceListsAreRefused) {
  const edge_list g = undirected_unit(3, {{0, 1}, {1, 2}});
  const int n = 3, E = g.E(), k = 0, rule = 1, bad_rule = 2;
  std::vector<double> ties(E), nodes(n), socio(n * n, 0.0), dist(n * 2);
  double normaliser = 0;
  const int na = tarnwick::na_integer;
  struct case_ {
    std::vector<int> sources;
    const char* message;
  };
  // Messages count sources from 1 but print the node as passed, from 0. In {0, 3} the second
  // source is 3, the first index past the 3 nodes.
  for (const case_& c : {case_{{0, 3}, "source 2 (argument 9) is 3"},
                         case_{{-1}, "source 1 (argument 9) is -1"},
                         case_{{1, na}, "source 2 (argument 9) is NA"}}) {
    const int count = static_cast<int>(c.sources.size());
    expect_rejected([&] {
      tarnwick::call_betweenness_geodesic_sources(g.data(), g.w.data(), ties.data(),
                                                  nodes.data(), &normaliser, &n, &E, &k,
                                                  c.sources.data(), &count, &rule);
    }, c.message);
  }
  // Valid sources, so that the count or the rule is the only bad argument in the next two calls.
  const std::vector<int> fine{0, 2};
  const int two = 2, negative = -1;
  expect_rejected([&] {
    tarnwick::call_betweenness_geodesic_sources(g.data(), g.w.data(), ties.data(), nodes.data(),
                                                &normaliser, &n, &E, &k, fine.data(), &negative,
                                                &rule);
  }, "count");
  // The matrix form takes no edge weights and no edge count, so argument 9 is the rule here, where
  // the edge-list call has its sources.
  expect_rejected([&] {
    tarnwick::call_betweenness_geodesic_sources_socio(socio.data(), socio.data(), nodes.data(),
                                                      &normaliser, &n, &k, fine.data(), &two,
                                                      &bad_rule);
  }, "tolerance rule (argument 9) is 2");
  const std::vector<int> outside{0, 5};
  expect_rejected([&] {
    tarnwick::call_dijkstra_sources(g.data(), g.w.data(), dist.data(), &n, &E, outside.data(),
                                    &two);
  }, "source 2 (argument 6) is 5");
}
