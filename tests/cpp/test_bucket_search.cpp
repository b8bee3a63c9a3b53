// The complete searches of the all-sources routines: the bucket search
// against the heap search (distances, settle order, zeros bit for bit),
// and the counting pass that trusts the search's record of lowering ties
// against the pass that scans every in-tie, over networks chosen to break
// either: equal and near-equal lengths, zero lengths, skipped ties,
// unreached nodes, lengths too far apart for the ring and distances beyond
// the last bucket.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "paths/bucket_search.h"
#include "paths/geodesic_counts.h"
#include "paths/network.h"
#include "paths/search.h"
#include "paths_fixtures.h"

using namespace paths_fixtures;
using tarnwick::path_tolerance;
namespace tp = tarnwick::paths;

namespace {
struct search_case {
  std::string name;
  tp::network g;
  bool buckets;           // whether the plan takes the bucket search
  bool gives_up = false;  // whether the search from node 0 hands over to the heap
};

edge_list random_with(int n, int E, unsigned seed, double (*weight)(std::mt19937&)) {
  std::mt19937 rng(seed);
  edge_list g = random_edges(n, E, rng, true, 2);
  for (double& w : g.w) w = weight(rng);
  return g;
}

// Edge lists and sociomatrices live as long as the networks that point
// into them (a deque keeps its elements in place).
std::deque<edge_list>& kept() {
  static std::deque<edge_list> lists;
  return lists;
}

tp::network from(const edge_list& list, path_tolerance rule) {
  kept().push_back(list);
  return tp::network::from_edges(kept().back().data(), kept().back().w.data(), list.n,
                                 list.E(), rule);
}

std::vector<search_case> cases() {
  std::vector<search_case> out;
  for (path_tolerance rule : {path_tolerance::total, path_tolerance::relative}) {
    const std::string r = rule == path_tolerance::total ? " (total)" : " (relative)";
    out.push_back({"integer lengths, many equal routes" + r,
                   from(random_with(60, 240, 1, [](std::mt19937& g) { return 1.0 / (1 + g() % 3); }), rule),
                   true});
    out.push_back({"lengths 1/3 and 1, sums that round" + r,
                   from(random_with(60, 240, 2, [](std::mt19937& g) { return g() % 2 ? 3.0 : 1.0; }), rule),
                   true});
    out.push_back({"near-equal lengths within the relative tolerance" + r,
                   from(random_with(50, 200, 3, [](std::mt19937& g) {
                          return 1.0 / (1 + g() % 2) * (1 + (g() % 3) * 1e-12);
                        }), rule),
                   true});
    out.push_back({"zero-length ties" + r,
                   from(random_with(50, 200, 4, [](std::mt19937& g) { return g() % 6 ? 1.0 : inf; }), rule),
                   false});
    out.push_back({"NaN, zero and negative weights skipped" + r,
                   from(random_with(50, 150, 5, [](std::mt19937& g) {
                          const double pick[] = {nan_value, 0.0, -2.0, 0.5, 1.0, 1.0};
                          return pick[g() % 6];
                        }), rule),
                   true});
    out.push_back({"sparse: many unreached nodes" + r,
                   from(random_with(80, 70, 6, [](std::mt19937& g) { return 0.5 + (g() % 100) / 50.0; }), rule),
                   true});
    out.push_back({"lengths too far apart for the ring" + r,
                   from(random_with(40, 160, 7, [](std::mt19937& g) { return g() % 2 ? 1.0 : 1e-6; }), rule),
                   false});
    // A chain of 300 ties of length 4000 after one of length 1: the ring
    // fits, the far end lies beyond the last bucket.
    edge_list chain;
    chain.n = 302;
    std::vector<int> tails, heads;
    for (int v = 0; v + 1 < chain.n; ++v) {
      tails.push_back(v);
      heads.push_back(v + 1);
      chain.w.push_back(v == 0 ? 1.0 : 1.0 / 4000);
    }
    tails.push_back(5);
    heads.push_back(3);
    chain.w.push_back(1.0 / 4000);
    chain.ends = tails;
    chain.ends.insert(chain.ends.end(), heads.begin(), heads.end());
    out.push_back({"distances beyond the last bucket" + r, from(chain, rule), true, true});
    // A sociomatrix chain: the far end is as far as S, so unreached under
    // the total rule.
    static std::deque<std::vector<double>> socios;
    socios.emplace_back(16, 0.0);
    socios.back()[0 + 4 * 1] = 1;
    socios.back()[1 + 4 * 2] = 2;
    socios.back()[2 + 4 * 3] = 0.5;
    out.push_back({"sociomatrix chain to a node as far as S" + r,
                   tp::network::from_socio(socios.back().data(), 4, rule), true});
  }
  return out;
}
}  // namespace

TEST(CompleteSearch, BucketsGiveTheHeapSearchBitForBit) {
  for (const search_case& c : cases()) {
    const tp::network& g = c.g;
    EXPECT_EQ(tp::bucket_plan::of(g).usable, c.buckets) << c.name;
    tp::search_scratch heap, buckets;
    tp::bucket_scratch ring;
    std::vector<double> expected(g.n), got(g.n);
    for (int s = 0; s < g.n; ++s) {
      tp::search(g, s, tp::no_stop{}, expected.data(), heap);
      for (bool ordered : {true, false}) {
        tp::bucket_plan plan = tp::bucket_plan::of(g);
        tp::no_record record;
        tp::complete_search(g, plan, s, got.data(), buckets, ring, record, ordered);
        ASSERT_TRUE(same_bits(expected.data(), got.data(), g.n)) << c.name << ", source " << s;
        if (s == 0) EXPECT_EQ(plan.usable, c.buckets && !c.gives_up) << c.name;
        ASSERT_EQ(heap.visited, buckets.visited) << c.name << ", source " << s;
        if (ordered) {
          ASSERT_EQ(heap.settled, buckets.settled) << c.name << ", source " << s;
          ASSERT_EQ(heap.zeros, buckets.zeros) << c.name << ", source " << s;
        }
      }
    }
  }
}

TEST(CompleteSearch, RecordedCountsEqualTheFullInTieScan) {
  for (const search_case& c : cases()) {
    const tp::network& g = c.g;
    tp::geodesic_counts full;
    for (int s = 0; s < g.n; ++s) {
      tp::source_workspace ws(g);
      int visits = 0;
      tp::for_each_source(g, ws, nullptr, s, s + 1, [&](int, const tp::source_workspace& w) {
        ++visits;
        full.order = w.counts.order;
        tp::count_geodesics(g, s, w.dist.data(), g.rule, full, nullptr);
        const tp::geodesic_counts& got = w.counts;
        ASSERT_TRUE(same_bits(full.count.data(), got.count.data(), g.n)) << c.name << ", source " << s;
        EXPECT_EQ(full.zeros, got.zeros) << c.name << ", source " << s;
        EXPECT_EQ(full.pred_start, got.pred_start) << c.name << ", source " << s;
        EXPECT_EQ(full.pred_tie, got.pred_tie) << c.name << ", source " << s;
        EXPECT_EQ(full.pred_tail, got.pred_tail) << c.name << ", source " << s;
      });
      ASSERT_EQ(visits, 1);
    }
  }
}
