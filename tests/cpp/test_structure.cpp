// Components, clustering ratios, strengths, the symmetry test and the pair
// list: the documented examples, the fast workers against direct
// transcriptions of their procedures, and the argument checks.
#include <gtest/gtest.h>

#include "expect_rejected.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "host/calls_structure.h"
#include "host/checks.h"
#include "structure_oracles.h"
#include "tarnwick/structure.h"

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan_value = std::numeric_limits<double>::quiet_NaN();

// Edge list in the host layout from (tail, head) pairs.
std::vector<int> edge_list(std::initializer_list<std::pair<int, int>> edges) {
  // All tails come first, then all heads: the pairs (0, 1), (1, 2) become 0, 1, 1, 2. Readers find
  // the number of edges as half the length.
  std::vector<int> out;
  for (auto [t, h] : edges) out.push_back(t);
  for (auto [t, h] : edges) out.push_back(h);
  return out;
}

// The labels are taken by value because the call updates them in place; the caller's vector stays
// as it was and can be given to the oracle too. The node count comes from the labels, so isolated
// nodes need a label but no edge.
std::vector<int> components_edges(const std::vector<int>& edges, std::vector<int> labels) {
  const int n = static_cast<int>(labels.size()), E = static_cast<int>(edges.size() / 2);
  tarnwick::call_network_components_edges(edges.data(), labels.data(), &n, &E);
  return labels;
}

// The matrix must hold the square of labels.size() entries, since n is taken from the labels
// alone.
std::vector<int> components_socio(const std::vector<double>& x, std::vector<int> labels) {
  const int n = static_cast<int>(labels.size());
  tarnwick::call_network_components_socio(x.data(), &n, labels.data());
  return labels;
}

// With these labels the smallest label of a component is also its lowest node number, which makes
// expected results easy to read.
std::vector<int> iota_labels(int n) {
  std::vector<int> v(n);
  std::iota(v.begin(), v.end(), 0);
  return v;
}

// Stored column by column: the tie from a to b is at a + n * b. Pairs not listed are 0, and a pair
// listed twice keeps the later value.
std::vector<double> socio(int n, std::initializer_list<std::tuple<int, int, double>> ties) {
  std::vector<double> x(static_cast<std::size_t>(n) * n, 0.0);
  for (auto [a, b, v] : ties) x[a + static_cast<std::size_t>(n) * b] = v;
  return x;
}

// Unlike ==, this tells 0 from -0 and accepts two NaNs, provided that their bits agree.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

TEST(Components, SmallNetworks) {
  using V = std::vector<int>;
  // Every node takes the smallest label of its component, here 0 for nodes 0 to 2 and 3 for nodes
  // 3 and 4.
  EXPECT_EQ(components_edges(edge_list({{0, 1}, {1, 2}, {3, 4}}), iota_labels(5)),
            (V{0, 0, 0, 3, 3}));
  EXPECT_EQ(components_edges(edge_list({{0, 1}, {2, 1}}), iota_labels(4)), (V{0, 0, 0, 3}))
      << "isolated node 3 keeps its label";
  // Direction does not matter: the tail 3 takes the label of the head 1.
  EXPECT_EQ(components_edges(edge_list({{3, 1}}), iota_labels(4)), (V{0, 1, 2, 1}));
  // The minimum is over label values, which may be negative and need not be node numbers.
  EXPECT_EQ(components_edges(edge_list({{0, 1}}), V{7, -5}), (V{-5, -5}));
  EXPECT_EQ(components_edges({}, V{4, 2, 9}), (V{4, 2, 9}));
  EXPECT_EQ(components_edges(edge_list({{0, 1}, {1, 2}}), V{6, 6, 6}), (V{6, 6, 6}));
  EXPECT_EQ(components_edges(edge_list({{2, 2}, {0, 0}}), iota_labels(3)), (V{0, 1, 2}));
  EXPECT_EQ(components_edges({}, {}), V{});

  // One positive entry is enough to join two nodes; the entry for the opposite direction stays 0.
  EXPECT_EQ(components_socio(socio(3, {{2, 0, 0.5}}), iota_labels(3)), (V{0, 1, 0}));
  EXPECT_EQ(components_socio(socio(3, {{0, 1, -1}, {1, 2, nan_value}, {2, 2, 1}}),
                             iota_labels(3)),
            (V{0, 1, 2}))
      << "negative, NaN and diagonal entries join nothing";
  // Infinity counts as positive. Nodes 1, 3 and 4 are joined with labels 8, 6 and 5, so all three
  // get 5.
  EXPECT_EQ(components_socio(socio(5, {{4, 1, inf}, {1, 3, 2}}), V{9, 8, 7, 6, 5}),
            (V{9, 5, 7, 5, 5}));
}

TEST(Components, FastEqualsLabelPropagation) {
  // The fixed seed makes each run see the same networks. Edges, labels and matrices draw from this
  // one generator in turn, so an added draw changes the data of all later rounds.
  std::mt19937 rng(11);
  for (int round = 0; round < 60; ++round) {
    const int n = 1 + round % 23;
    // From 0 to 2n edges, so the rounds range from no edge at all to well connected networks;
    // tails and heads are drawn independently, which also gives self-loops and duplicates.
    const int E = static_cast<int>(rng() % (2 * n + 1));
    std::uniform_int_distribution<int> node(0, n - 1);
    std::vector<int> edges(2 * E);
    for (int& v : edges) v = node(rng);
    std::vector<int> labels(n);
    // Distinct labels, repeated labels and the extremes of the int range.
    for (int v = 0; v < n; ++v)
      labels[v] = round % 3 == 0   ? v
                  : round % 3 == 1 ? static_cast<int>(rng() % 4)
                                   : (v % 2 ? INT_MIN : INT_MAX - v);
    // The oracle works in place, so it gets a copy and the original labels remain for the fast
    // worker.
    std::vector<int> expected = labels;
    oracles::components_edges(edges, expected, n);
    EXPECT_EQ(components_edges(edges, labels), expected) << "round " << round;

    std::vector<double> x(static_cast<std::size_t>(n) * n);
    std::uniform_real_distribution<double> value(-1, 1);
    // About a fifth of the entries are nonzero and half of those negative, so roughly one in ten
    // is a tie that joins.
    for (double& entry : x) entry = rng() % 5 == 0 ? value(rng) : 0;
    // Index 1 is the entry from node 1 to node 0, off the diagonal, so the NaN stands where a
    // positive value would join two nodes.
    if (n > 2) x[1] = nan_value;
    std::vector<int> expected_socio = labels;
    oracles::components_socio(x, n, expected_socio);
    EXPECT_EQ(components_socio(x, labels), expected_socio) << "round " << round;
  }
}

TEST(Components, PathListedFromItsFarEndNeedsEveryPass) {
  // Edges (n-2, n-1), ..., (0, 1): the smallest label moves one tie per pass,
  // so propagation takes n passes, the most it can take without the marker.
  for (int n : {2, 3, 10, 50}) {
    // For n = 3 the edges are (1, 2), (0, 1). Taking the minimum along each edge in turn gives
    // labels 0, 0, 1 after one pass and 0, 0, 0 after two; a third pass finds nothing to change.
    std::vector<int> edges(2 * (n - 1));
    for (int e = 0; e < n - 1; ++e) {
      edges[e] = n - 2 - e;
      edges[n - 1 + e] = n - 1 - e;
    }
    std::vector<int> expected = iota_labels(n);
    // The oracle returns its number of passes and leaves the final labels in expected, which the
    // next two checks use, so this call has to come first.
    EXPECT_EQ(oracles::components_edges(edges, expected, n), n);
    EXPECT_EQ(expected, std::vector<int>(n, 0));
    EXPECT_EQ(components_edges(edges, iota_labels(n)), expected);
  }
}

TEST(Clustering, DocumentedExamples) {
  double in[4], cycle[4];
  const int three = 3, four = 4;
  const std::vector<double> cycle3 = socio(3, {{0, 1, 1}, {1, 2, 1}, {2, 0, 1}});
  tarnwick::call_clustering_statistics_socio(cycle3.data(), &three, in, cycle);
  // Each node lies on the one directed cycle, which uses its only out-tie and its only in-tie, so
  // the cycle ratio is full while no two nodes send to the same one.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(cycle[i], 1);
    EXPECT_EQ(in[i], 0);
  }
  // Transitive triple plus an isolated node 3.
  const std::vector<double> triple = socio(4, {{0, 1, 1}, {1, 2, 1}, {0, 2, 1}});
  tarnwick::call_clustering_statistics_socio(triple.data(), &four, in, cycle);
  // Node 2 receives ties from 0 and 1, and one tie runs between those two. Set against the square
  // of its in-tie sum, 2 * 2, that gives 1 / 4.
  EXPECT_EQ(in[2], 0.25);
  // Nodes 0 and 3 receive nothing, yet their ratio is 0 and not NaN, because a zero denominator
  // counts as one.
  for (int i : {0, 1, 3}) EXPECT_EQ(in[i], 0) << i;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(cycle[i], 0) << i;
}

TEST(Clustering, ZeroDenominatorIsReplacedByOne) {
  // Node 0: out-ties 1 and -1 cancel (row sum 0), so the cycle denominator is
  // exactly 0 while its numerator is not: the ratio is the numerator.
  const std::vector<double> x =
      socio(3, {{0, 1, 1}, {0, 2, -1}, {1, 2, 2}, {2, 0, 3}, {1, 0, 1}});
  std::vector<double> in, cycle;
  oracles::clustering(x, 3, in, cycle);
  const double numerator = 1 * 2 * 3;  // the cycle 0->1->2->0
  // The oracle is held to the value worked out by hand before the fast worker is. The reverse
  // cycle 0->2->1->0 adds nothing, as there is no tie from 2 to 1.
  ASSERT_EQ(cycle[0], numerator);
  double got_in[3], got_cycle[3];
  tarnwick::clustering_statistics_socio(x.data(), 3, got_in, got_cycle);
  EXPECT_EQ(got_cycle[0], numerator);
  // A NaN entry makes the denominator NaN, which is kept.
  const std::vector<double> y = socio(2, {{0, 1, nan_value}, {1, 0, 1}});
  tarnwick::clustering_statistics_socio(y.data(), 2, got_in, got_cycle);
  // The NaN lies in the row of node 0 and in the column of node 1, so it enters the out-tie sum of
  // the one and the in-tie sum of the other.
  EXPECT_TRUE(std::isnan(got_cycle[0]));
  EXPECT_TRUE(std::isnan(got_in[1]));
}

// A random sparse tie matrix: about `ties_per_node` ties a node, values
// from -2 to 3 with exact zeros and -0 among them, self-loops allowed, and
// some nodes left without any tie.
std::vector<double> random_sparse_socio(int n, double ties_per_node, std::mt19937& rng) {
  std::uniform_real_distribution<double> value(-2, 3), unit(0, 1);
  std::vector<double> x(static_cast<std::size_t>(n) * n, 0.0);
  // The chance that an entry is drawn, capped for small networks: 3 ties a node among 20 nodes
  // gives 0.15, while 8 among 6 would exceed 1.
  const double p = std::min(1.0, ties_per_node / n);
  for (double& entry : x) {
    if (unit(rng) >= p) continue;
    const double u = unit(rng);
    // Of the drawn entries a tenth each are 0, -0 and whole numbers. Stored zeros are no ties but
    // can affect the sign of a zero sum, and whole numbers make sums that cancel exactly more
    // likely.
    entry = u < 0.1 ? 0.0 : u < 0.2 ? -0.0 : u < 0.3 ? std::round(value(rng)) : value(rng);
  }
  // Clears both the row and the column of nodes 0, 5, 10 and so on, after the draws, so the count
  // of random numbers used does not depend on it.
  for (int v = 0; v < n; v += 5)  // isolate every fifth node
    for (int u = 0; u < n; ++u) x[v + static_cast<std::size_t>(n) * u] = x[u + static_cast<std::size_t>(n) * v] = 0;
  return x;
}

void expect_same_ratios(const std::vector<double>& x, int n, const double* in, const double* cycle,
                        const std::string& what) {
  // The expected ratios are computed afresh from the matrix, so x must be the very matrix that the
  // worker saw or, for an edge list, the one its edges define. Both result arrays must hold n
  // values.
  std::vector<double> in_expected, cycle_expected;
  oracles::clustering(x, n, in_expected, cycle_expected);
  for (int i = 0; i < n; ++i) {
    EXPECT_TRUE(same_bits(in[i], in_expected[i]))
        << what << " node " << i << ": " << in[i] << " vs " << in_expected[i];
    EXPECT_TRUE(same_bits(cycle[i], cycle_expected[i]))
        << what << " node " << i << ": " << cycle[i] << " vs " << cycle_expected[i];
  }
}

TEST(Clustering, FastEqualsNodeByNodeSumsBitForBit) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> value(-2, 3);
  // Sizes around the blocks of four of the dense sums, dense and sparse.
  for (int n : {1, 2, 3, 4, 5, 7, 8, 9, 13, 32, 37}) {
    for (int density : {1, 3}) {
      std::vector<double> x(static_cast<std::size_t>(n) * n);
      // A density of 1 makes the remainder 0 for every entry and fills the matrix; 3 fills about a
      // third of it.
      for (double& entry : x) entry = rng() % density == 0 ? value(rng) : 0;
      // For n = 9, index 10 is row 1, column 1: an infinite self-loop.
      if (n == 9) x[10] = inf;
      // The -7 fill makes an element that the worker leaves unwritten differ from the expected
      // ratio.
      std::vector<double> in(n, -7), cycle(n, -7);
      tarnwick::clustering_statistics_socio(x.data(), n, in.data(), cycle.data());
      expect_same_ratios(x, n, in.data(), cycle.data(), "n " + std::to_string(n));
    }
  }
  // Sparse networks with zeros, -0, negative ties, self-loops, isolated nodes.
  for (int n : {6, 20, 61, 150}) {
    for (double ties_per_node : {1.0, 3.0, 8.0}) {
      const std::vector<double> x = random_sparse_socio(n, ties_per_node, rng);
      std::vector<double> in(n, -7), cycle(n, -7);
      tarnwick::clustering_statistics_socio(x.data(), n, in.data(), cycle.data());
      expect_same_ratios(x, n, in.data(), cycle.data(),
                         "sparse n " + std::to_string(n) + " ties " + std::to_string(ties_per_node));
    }
  }
}

// Entries on which sums over the ties alone would miss a NaN or an infinity
// of the dense sums; each names a node whose dense result is not finite.
struct non_finite_case {
  const char* what;
  std::vector<std::tuple<int, int, double>> ties;
  // A node at which the oracle must give a NaN or an infinity in at least one ratio. It need not
  // touch the extreme tie: in the first case node 4 has a single tie, from 3, while the infinite
  // one runs from 0 to 1, and the dense sum reaches it through products of infinity and 0.
  int non_finite_node;
};

std::vector<non_finite_case> non_finite_cases() {
  const double big = 1e200;  // finite, but big * big overflows
  return {
      {"an infinite tie", {{0, 1, inf}, {1, 2, 1}, {2, 0, 2}, {3, 4, 1}}, 4},
      {"a NaN tie", {{0, 1, 1}, {1, 2, nan_value}, {2, 0, 2}, {4, 3, 1}}, 2},
      // Node 2: x_01 * x_12 is infinite and x_20 absent, so the dense
      // cycle numerator holds Inf * 0 = NaN.
      {"two ties whose product overflows", {{0, 1, big}, {1, 2, big}, {3, 4, 1}}, 2},
  };
}

TEST(Clustering, NonFiniteTiesGiveTheDenseSums) {
  for (const non_finite_case& c : non_finite_cases()) {
    // The ties use nodes 0 to 4, so node 5 is isolated and its ratios are compared as well.
    const int n = 6;
    std::vector<double> x(static_cast<std::size_t>(n) * n, 0.0);
    for (auto [a, b, v] : c.ties) x[a + static_cast<std::size_t>(n) * b] = v;
    std::vector<double> in_expected, cycle_expected;
    oracles::clustering(x, n, in_expected, cycle_expected);
    const int v = c.non_finite_node;
    // Confirms that the case still produces what it was written for; with finite dense results the
    // comparison below would say nothing about NaN or infinity.
    ASSERT_FALSE(std::isfinite(in_expected[v]) && std::isfinite(cycle_expected[v])) << c.what;
    std::vector<double> in(n, -7), cycle(n, -7);
    tarnwick::clustering_statistics_socio(x.data(), n, in.data(), cycle.data());
    expect_same_ratios(x, n, in.data(), cycle.data(), c.what);
  }
}

TEST(ShortLengthStatistics, StrengthsAndTheBuiltTieMatrix) {
  // Two edges 0->1 (weights 2 then 3), 1->2 (1), 2->0 (4), 0->2 (0.5), 1->1 (2).
  const std::vector<int> edges = edge_list({{0, 1}, {0, 1}, {1, 2}, {2, 0}, {0, 2}, {1, 1}});
  const std::vector<double> w = {2, 3, 1, 4, 0.5, 2};
  const int n = 3, E = 6;
  double in_s[3], out_s[3], in_c[3], cycle_c[3];
  tarnwick::call_short_length_statistics(edges.data(), w.data(), &n, &E, in_s, out_s, in_c,
                                         cycle_c);
  // Strengths add up duplicates and self-loops: node 0 sends 2 + 3 + 0.5 = 5.5, and node 1
  // receives 2 + 3 from node 0 and 2 from itself, 7 in all.
  EXPECT_EQ(out_s[0], 5.5);
  EXPECT_EQ(in_s[1], 7);
  EXPECT_EQ(out_s[1], 3);
  EXPECT_EQ(in_s[0], 4);
  EXPECT_EQ(in_s[2], 1.5);
  EXPECT_EQ(out_s[2], 4);
  const std::vector<double> x =
      socio(3, {{0, 1, 3}, {1, 2, 1}, {2, 0, 4}, {0, 2, 0.5}, {1, 1, 2}});
  // The matrix holds 3 for 0->1, the later of the two weights, and not their sum 5, so the ratios
  // rest on other values than the strengths do.
  std::vector<double> in_expected, cycle_expected;
  oracles::clustering(x, 3, in_expected, cycle_expected);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(same_bits(in_c[i], in_expected[i])) << i;
    EXPECT_TRUE(same_bits(cycle_c[i], cycle_expected[i])) << i;
  }
}

// The edge list's tie matrix as the dense assignment builds it (the last
// of duplicated edges stays) and its strengths summed in list order.
struct edge_list_oracle {
  std::vector<double> x, in_strength, out_strength;
  edge_list_oracle(const std::vector<int>& edges, const std::vector<double>& w, int n)
      : x(static_cast<std::size_t>(n) * n, 0.0), in_strength(n, 0.0), out_strength(n, 0.0) {
    const std::size_t E = w.size();
    for (std::size_t e = 0; e < E; ++e) {
      const int t = edges[e], h = edges[E + e];
      // Assignment for the matrix, addition for the strengths. List order matters for both: it
      // decides which duplicate stays and how the sums round, which a comparison of bits would
      // show. The sums start at +0, so a node whose only weight is -0 has strength +0 while the
      // matrix keeps the -0.
      x[t + static_cast<std::size_t>(n) * h] = w[e];
      out_strength[t] += w[e];
      in_strength[h] += w[e];
    }
  }
};

void expect_same_short_length(const std::vector<int>& edges, const std::vector<double>& w, int n,
                              const std::string& what) {
  const int E = static_cast<int>(w.size());
  std::vector<double> in_s(n, -7), out_s(n, -7), in_c(n, -7), cycle_c(n, -7);
  tarnwick::call_short_length_statistics(edges.data(), w.data(), &n, &E, in_s.data(),
                                         out_s.data(), in_c.data(), cycle_c.data());
  // Built from the same list after the call; its matrix then feeds expect_same_ratios, so
  // strengths and ratios are both judged from one reading of the edges.
  const edge_list_oracle expected(edges, w, n);
  for (int i = 0; i < n; ++i) {
    EXPECT_TRUE(same_bits(in_s[i], expected.in_strength[i])) << what << " node " << i;
    EXPECT_TRUE(same_bits(out_s[i], expected.out_strength[i])) << what << " node " << i;
  }
  expect_same_ratios(expected.x, n, in_c.data(), cycle_c.data(), what);
}

TEST(ShortLengthStatistics, RandomEdgeListsGiveTheDenseSumsBitForBit) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> value(-2, 3), unit(0, 1);
  for (int n : {1, 2, 5, 17, 60, 200}) {
    for (int per_node : {1, 4, 9}) {
      // Nodes from the lower four fifths only, so the rest stay isolated;
      // a small range of ends makes duplicated edges and self-loops common.
      const int used = std::max(1, n * 4 / 5);
      // Up to 9 edges a node, so 1800 for 200 nodes. For n = 1 the one node is used and every edge
      // is a self-loop.
      const int E = n * per_node;
      std::vector<int> edges(2 * static_cast<std::size_t>(E));
      for (int& end : edges) end = static_cast<int>(rng() % static_cast<unsigned>(used));
      std::vector<double> w(E);
      for (double& v : w) {
        const double u = unit(rng);
        v = u < 0.1 ? 0.0 : u < 0.2 ? -0.0 : u < 0.3 ? std::round(value(rng)) : value(rng);
      }
      expect_same_short_length(edges, w, n,
                               "n " + std::to_string(n) + " per node " + std::to_string(per_node));
    }
  }
  // A duplicate's later zero weight removes the tie from the tie matrix but
  // not the earlier weight from the strengths.
  expect_same_short_length(edge_list({{0, 1}, {1, 2}, {2, 0}, {0, 1}}), {5, 1, 2, 0}, 3,
                           "zero last duplicate");
  // With no edges both input pointers may be null; all four outputs must still be written for the
  // 4 nodes, over the -7 fill.
  expect_same_short_length({}, {}, 4, "no edges");
}

TEST(ShortLengthStatistics, NonFiniteTiesGiveTheDenseSums) {
  for (const non_finite_case& c : non_finite_cases()) {
    std::vector<int> tails, heads;
    std::vector<double> w;
    for (auto [a, b, v] : c.ties) {
      tails.push_back(a);
      heads.push_back(b);
      w.push_back(v);
    }
    // The cases are stored as ties, so they are turned into the host layout here, tails before
    // heads.
    std::vector<int> edges = tails;
    edges.insert(edges.end(), heads.begin(), heads.end());
    expect_same_short_length(edges, w, 6, c.what);
  }
  // A non-finite weight overridden by a later duplicate is not in the tie
  // matrix, but still in the strengths.
  expect_same_short_length(edge_list({{0, 1}, {1, 2}, {2, 0}, {0, 1}}), {inf, 1, 2, 3}, 3,
                           "overridden infinity");
}

TEST(SymTest, DocumentedTable) {
  struct sym_case {
    std::vector<int> edges;
    std::vector<double> w;
    // The expected count of edges left without a partner. A partner runs the other way with an
    // equal weight, so weights 1 and 2 leave both edges unmatched and two NaNs never match. A
    // self-loop cannot be its own partner but a second copy can be. Two edges 1->2 and a single
    // 2->1 still give 0.
    int unmatched;
  };
  const sym_case cases[] = {
      {{}, {}, 0},
      {edge_list({{0, 1}, {1, 0}}), {1, 1}, 0},
      {edge_list({{0, 1}, {1, 0}}), {1, 2}, 2},
      {edge_list({{0, 1}}), {1}, 1},
      {edge_list({{1, 2}, {1, 2}, {2, 1}}), {1, 1, 1}, 0},
      {edge_list({{3, 3}}), {1}, 1},
      {edge_list({{3, 3}, {3, 3}}), {1, 1}, 0},
      {edge_list({{0, 1}, {1, 0}}), {nan_value, nan_value}, 2},
      // Stops at edge 2, which has no partner, with edges 2 and 3 unpaired.
      {edge_list({{0, 1}, {1, 0}, {5, 6}, {2, 3}}), {1, 1, 1, 1}, 2},
  };
  for (const auto& c : cases) {
    const int E = static_cast<int>(c.w.size());
    int unmatched = -7;
    tarnwick::call_sym_test(c.edges.data(), c.w.data(), &E, &unmatched);
    EXPECT_EQ(unmatched, c.unmatched) << "E = " << E;
    // The oracle meets the same table, which gives the random comparison in the next test a
    // checked reference.
    EXPECT_EQ(oracles::sym_test(c.edges, c.w), c.unmatched) << "E = " << E;
  }
}

TEST(SymTest, FastEqualsLinearSearch) {
  std::mt19937 rng(3);
  for (int round = 0; round < 300; ++round) {
    // Few node numbers, so that reverse edges and duplicates are common.
    const int nodes = 1 + round % 4, E = static_cast<int>(rng() % 14);
    std::vector<int> tails(E), heads(E);
    std::vector<double> w(E);
    for (int e = 0; e < E; ++e) {
      tails[e] = static_cast<int>(rng() % nodes);
      heads[e] = static_cast<int>(rng() % nodes);
      // Odd rounds give every edge the weight 1, so only the end nodes decide; even rounds mix 0
      // and 1, so reversed edges may still differ in weight.
      w[e] = round % 2 ? 1.0 : static_cast<double>(rng() % 2);
    }
    // Half of the rounds add every reverse edge, in shuffled order, so that
    // many lists are symmetric or nearly so.
    if (round % 4 < 2) {
      // Numbers below E stand for the original edges and o >= E for the reverse of edge o - E.
      // With E = 3, number 4 is edge 1 reversed; both take their weight from w[o % E]. For E = 0
      // the loop does not run, so no remainder by zero is taken.
      std::vector<int> order(2 * E);
      std::iota(order.begin(), order.end(), 0);
      std::shuffle(order.begin(), order.end(), rng);
      std::vector<int> t2, h2;
      std::vector<double> w2;
      for (int o : order) {
        t2.push_back(o < E ? tails[o] : heads[o - E]);
        h2.push_back(o < E ? heads[o] : tails[o - E]);
        w2.push_back(w[o % E]);
      }
      tails = t2;
      heads = h2;
      w = w2;
    }
    std::vector<int> edges = tails;
    edges.insert(edges.end(), heads.begin(), heads.end());
    // Taken from the weights and not from E, because the rounds with added reverse edges have
    // twice as many.
    const int count = static_cast<int>(w.size());
    EXPECT_EQ(tarnwick::sym_test(edges.data(), w.data(), count), oracles::sym_test(edges, w))
        << "round " << round;
  }
}

TEST(PairSequence, ListsEveryPairOnce) {
  int pairs[12];
  std::fill(std::begin(pairs), std::end(pairs), -7);
  const int three = 3, one = 1, zero = 0, five = 5;
  tarnwick::call_pair_sequence_straight(&three, pairs);
  // The first members of all pairs come before the second members: 1, 1, 2 and then 2, 3, 3 for
  // the pairs (1, 2), (1, 3), (2, 3). The seventh value shows that nothing is written past the
  // end.
  EXPECT_EQ(std::vector<int>(pairs, pairs + 7), (std::vector<int>{1, 1, 2, 2, 3, 3, -7}));
  std::fill(std::begin(pairs), std::end(pairs), -7);
  tarnwick::call_pair_sequence_straight(&one, pairs);
  tarnwick::call_pair_sequence_straight(&zero, pairs);
  // One node or none has no pair, so neither call writes.
  EXPECT_EQ(pairs[0], -7);
  // Five nodes have 5 * 4 / 2 = 10 pairs, so 20 values and one more as a guard.
  std::vector<int> ten(21, -7);
  tarnwick::call_pair_sequence_straight(&five, ten.data());
  EXPECT_EQ(ten, (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 3, 3, 4,  //
                                   2, 3, 4, 5, 3, 4, 5, 4, 5, 5, -7}));
  // The largest n that the host call can take: twice this count is 2147441940, which still fits an
  // int.
  EXPECT_EQ(tarnwick::pair_count(46341), 1073720970LL);
}

TEST(StructureCalls, BadArgumentsAreRefusedBeforeAnyOutput) {
  using tarnwick::call_network_components_edges;
  using tarnwick::call_network_components_socio;
  // Edge 1 points at node 3, which is out of range for three nodes and valid for four, so the same
  // list serves the refusals and the accepted call.
  const std::vector<int> edges = edge_list({{0, 1}, {1, 3}});
  const std::vector<int> na_edges = edge_list({{0, 1}, {INT_MIN, 1}});
  const std::vector<double> w = {1, 1};
  // Each large value is chosen for the int range: 50000 squared is 2.5e9, and twice huge_e is
  // 2^31, one more than INT_MAX. The arrays passed with them are tiny, so the refusal has to come
  // before any element is read.
  const int n3 = 3, n4 = 4, E2 = 2, minus = -1, na = INT_MIN, huge_n = 50000,
            huge_e = INT_MAX / 2 + 1, pairs_too_many = 46342;
  std::vector<int> labels = {5, 6, 7};
  int* lab = labels.data();
  std::vector<double> out(4, -7), out2(4, -7), out3(4, -7), out4(4, -7);
  int result = -7;
  expect_rejected([&] { call_network_components_edges(edges.data(), lab, &n3, &E2); },
                 "edge list (argument 1): edge 1 (row 2) has head 3; node numbers must lie in "
                 "0..2 (0-based, n = 3)");
  expect_rejected([&] { call_network_components_edges(na_edges.data(), lab, &n3, &E2); },
                 "edge 1 (row 2) has tail NA");
  expect_rejected([&] { call_network_components_edges(edges.data(), lab, &n3, &minus); },
                 "E (argument 4) is -1");
  expect_rejected([&] { call_network_components_edges(edges.data(), lab, &na, &E2); },
                 "n (argument 3) is NA");
  expect_rejected([&] { call_network_components_edges(edges.data(), lab, &n3, &huge_e); },
                 "E (argument 4) is 1073741824");
  // Checked once after all five refusals, since a write by one of them would still be visible
  // here.
  EXPECT_EQ(labels, (std::vector<int>{5, 6, 7}));

  expect_rejected([&] { call_network_components_socio(out.data(), &minus, lab); },
                 "n (argument 2) is -1");
  expect_rejected([&] { call_network_components_socio(out.data(), &huge_n, lab); },
                 "n (argument 2) is 50000; n*n exceeds");
  EXPECT_EQ(labels, (std::vector<int>{5, 6, 7}));
  expect_rejected(
      [&] {
        tarnwick::call_clustering_statistics_socio(out.data(), &huge_n, out2.data(),
                                                   out3.data());
      },
      "n (argument 2) is 50000");
  // The node count is the one argument that varies; the four outputs are shared, so they can be
  // checked for the -7 fill after the refusal and for results after the accepted call.
  auto short_length = [&](const int* n) {
    tarnwick::call_short_length_statistics(edges.data(), w.data(), n, &E2, out.data(),
                                           out2.data(), out3.data(), out4.data());
  };
  expect_rejected([&] { short_length(&n3); }, "edge 1 (row 2) has head 3");
  for (const auto* v : {&out, &out2, &out3, &out4}) EXPECT_EQ(*v, std::vector<double>(4, -7));
  short_length(&n4);  // the same edges are fine with four nodes
  // The first output is the in-strength, and node 3 receives the single edge 1->3 of weight 1.
  EXPECT_EQ(out[3], 1);

  expect_rejected([&] { tarnwick::call_sym_test(edges.data(), w.data(), &na, &result); },
                 "E (argument 4) is NA");
  EXPECT_EQ(result, -7);
  int pairs[2] = {-7, -7};
  // One more than the largest accepted n: 46342 * 46341 = 2147534622 values would be needed,
  // beyond INT_MAX. The array has room for two, so a write before the check would overrun it.
  expect_rejected([&] { tarnwick::call_pair_sequence_straight(&pairs_too_many, pairs); },
                 "n (argument 1) is 46342");
  expect_rejected([&] { tarnwick::call_pair_sequence_straight(&minus, pairs); },
                 "n (argument 1) is -1");
  EXPECT_EQ(pairs[0], -7);
}
