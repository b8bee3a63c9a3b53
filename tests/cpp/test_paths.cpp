// Shortest paths: the fast searches against the transcription of their
// defining procedure, the documented small cases, and the argument checks.
#include <gtest/gtest.h>

#include "expect_rejected.h"

#include <cfloat>
#include <climits>
#include <string>

#include "host/calls_paths.h"
#include "host/checks.h"
#include "paths/geodesic_counts.h"
#include "paths/network.h"
#include "paths/search.h"
#include "paths_fixtures.h"
#include "paths_transcription.h"
#include "tarnwick/paths.h"

using namespace paths_fixtures;

namespace {
// Runs the search under test. The result starts at -7, so a node the search forgets to write
// differs from any distance the oracle gives.
std::vector<double> dijkstra(const edge_list& g, int s, int t) {
  std::vector<double> d(g.n, -7);
  tarnwick::dijkstra_single(g.data(), g.w.data(), d.data(), g.n, g.E(), s, t);
  return d;
}
// Takes the same arguments and the same -7 start as dijkstra above, so the two results can be
// compared entry by entry without further preparation.
std::vector<double> dijkstra_oracle(const edge_list& g, int s, int t) {
  std::vector<double> d(g.n, -7);
  transcription::dijkstra_single(g.data(), g.w.data(), d.data(), g.n, g.E(), s, t);
  return d;
}
}  // namespace

TEST(Dijkstra, MatchesTranscriptionBitForBitOnRandomNetworks) {
  std::mt19937 rng(11);
  for (int trial = 0; trial < 300; ++trial) {
    // Sizes cycle through 1 to 23 and edge counts through multiples of 7 modulo 90, so trial 0 is
    // a single node without edges and later trials range from sparse to crowded. The fixed seed
    // lets a reported trial number be replayed.
    const int n = 1 + trial % 23;
    const edge_list g = random_edges(n, (trial * 7) % 90, rng, false, trial % 3);
    std::uniform_int_distribution<int> node(0, n - 1);
    const int s = node(rng);
    // No target (-1 and n), an early stop at a random node, and at the source.
    for (int t : {-1, n, node(rng), s, INT_MIN}) {
      const auto fast = dijkstra(g, s, t), slow = dijkstra_oracle(g, s, t);
      // Nodes left unsettled by an early stop hold tentative distances, and these must agree too.
      // The fast search therefore has to settle nodes in the same order as the transcription, not
      // just find the same shortest lengths.
      ASSERT_TRUE(same_bits(fast.data(), slow.data(), n)) << "trial " << trial << " t " << t;
    }
  }
}

TEST(Dijkstra, AllSourcesAndSociomatrixMatchTranscription) {
  std::mt19937 rng(5);
  for (int trial = 0; trial < 60; ++trial) {
    const int n = 1 + trial % 17;
    const edge_list g = random_edges(n, 3 * n, rng, false, trial % 2);
    std::vector<double> all(static_cast<std::size_t>(n) * n, -7);
    tarnwick::dijkstra_all(g.data(), g.w.data(), all.data(), n, g.E());
    for (int s = 0; s < n; ++s) {
      // n is no node number, so the oracle runs without an early stop, as dijkstra_all does for
      // each of its sources. The column for source s starts at n * s.
      const auto col = dijkstra_oracle(g, s, n);
      ASSERT_TRUE(same_bits(all.data() + static_cast<std::size_t>(n) * s, col.data(), n));
    }
    const std::vector<double> A = random_socio(n, trial % 3 == 0 ? 0.6 : 0.15, rng);
    for (int s = 0; s < n; ++s) {
      std::vector<double> fast(n, -7), slow(n, -7);
      tarnwick::dijkstra_single_socio(A.data(), fast.data(), n, s);
      transcription::dijkstra_single_socio(A.data(), slow.data(), n, s);
      ASSERT_TRUE(same_bits(fast.data(), slow.data(), n)) << "trial " << trial << " s " << s;
    }
  }
}

TEST(Dijkstra, DocumentedCases) {
  // Target = source: one relaxation from the source only.
  const edge_list chain = make_edges(4, {{0, 1}, {1, 2}, {0, 3}}, {2, 1, 4});
  // An edge of weight w has length 1/w. Node 0 relaxes its own edges, giving 1/2 to node 1 and 1/4
  // to node 3, and then stops; node 2 can only be reached through node 1 and keeps DBL_MAX.
  // Without a stop it gets 0.5 + 1/1 = 1.5, as the next check expects.
  EXPECT_EQ(dijkstra(chain, 0, 0), (std::vector<double>{0, 0.5, DBL_MAX, 0.25}));
  EXPECT_EQ(dijkstra(chain, 0, -1), (std::vector<double>{0, 0.5, 1.5, 0.25}));
  // E = 0.
  EXPECT_EQ(dijkstra(make_edges(3, {}, {}), 1, -1), (std::vector<double>{DBL_MAX, 0, DBL_MAX}));
  // Weights 0, negative and NaN are no edges; +Inf has length 0; of two
  // parallel edges the stronger decides.
  const edge_list odd = make_edges(5, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 4}, {4, 3}},
                                   {0, -1, nan_value, 2, 4, inf});
  // Node 4 is reached at 1/4 over the stronger of its two edges. Node 3 then gets 0.25 + 1/Inf =
  // 0.25 through node 4, which beats the direct edge of length 1/2.
  EXPECT_EQ(dijkstra(odd, 0, -1), (std::vector<double>{0, DBL_MAX, DBL_MAX, 0.25, 0.25}));
  // Every node reachable: the order of the edges does not matter.
  const edge_list shuffled = make_edges(5, {{4, 3}, {0, 4}, {0, 3}, {0, 4}}, {inf, 4, 2, 2});
  EXPECT_EQ(dijkstra(shuffled, 0, -1)[3], 0.25);
}

TEST(Dijkstra, EqualDistancesSettleLowerNodeFirst) {
  // 0 reaches 1 and 2 at length 1; 2 leads to 3 at length 1, 1 to 3 at 3.
  // Stopping at 1 (settled before 2) leaves 3 at its tentative 4; stopping
  // at 2 also settles 1 first, so 3 already holds 2.
  const edge_list g = make_edges(4, {{0, 2}, {0, 1}, {1, 3}, {2, 3}}, {1, 1, 1.0 / 3, 1});
  // The edge 0 -> 2 is listed before 0 -> 1 on purpose: the tie at length 1 must be broken by node
  // number, not by the order in which the edges were given. The weight 1/3 gives the edge 1 -> 3
  // its length of 3.
  EXPECT_EQ(dijkstra(g, 0, 1), (std::vector<double>{0, 1, 1, 4}));
  EXPECT_EQ(dijkstra(g, 0, 2), (std::vector<double>{0, 1, 1, 2}));
}

TEST(Dijkstra, AllSourcesColumnPerSource) {
  const edge_list g = make_edges(2, {{0, 1}}, {4});
  std::vector<double> d(4, -7);
  tarnwick::dijkstra_all(g.data(), g.w.data(), d.data(), 2, 1);
  // Column 0 holds the distances from node 0 and column 1 those from node 1. The edge is directed,
  // so node 1 does not reach node 0 and entry (0, 1) is DBL_MAX.
  EXPECT_EQ(d, (std::vector<double>{0, 0.25, DBL_MAX, 0}));
}

TEST(Dijkstra, SociomatrixUnreachedHoldTotalTieLength) {
  std::vector<double> none(9, 0.0), d(3, -7);
  // Index 4 is the diagonal entry (1, 1). A negative value is no tie, so the total tie length is 0
  // and unreached nodes show the same 0 as the source.
  none[4] = -2;
  tarnwick::dijkstra_single_socio(none.data(), d.data(), 3, 1);
  EXPECT_EQ(d, (std::vector<double>{0, 0, 0}));
  // Ties 0->1 (x = 2), 2->0 (x = 4), and the diagonal entry (1,1) = 0.5.
  std::vector<double> A(9, 0.0);
  A[0 + 3 * 1] = 2;
  A[2 + 3 * 0] = 4;
  A[1 + 3 * 1] = 0.5;
  tarnwick::dijkstra_single_socio(A.data(), d.data(), 3, 0);
  // From node 0 only node 1 is reached, at 1/2, since the tie between 2 and 0 points towards 0.
  // Node 2 gets the total length of all ties, 1/2 + 1/4 + 1/0.5 = 2.75; the diagonal tie counts in
  // that total although no path uses it.
  EXPECT_EQ(d, (std::vector<double>{0, 0.5, 0.5 + 0.25 + 2}));
}

TEST(FloydWarshall, MatchesTranscriptionAndDocumentedCases) {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> pick(0, 9);
  for (int trial = 0; trial < 40; ++trial) {
    const int n = 1 + trial % 9;
    std::vector<double> D(static_cast<std::size_t>(n) * n);
    for (double& x : D) {
      // About a tenth of the entries are huge and a tenth negative. NaN appears only in every
      // fourth trial, so the other trials compare ordinary arithmetic; the remaining entries are
      // whole numbers from 1 to 10.
      const int p = pick(rng);
      x = p == 0 ? 1e300 : p == 1 ? -0.5 : p == 2 && trial % 4 == 0 ? nan_value : 1 + pick(rng);
    }
    // The diagonal is overwritten after the random fill. In every fifth trial it is negative,
    // which makes each node a negative cycle, so the result depends on the number and order of the
    // updates and the two versions must agree on both.
    for (int v = 0; v < n; ++v) D[v + n * v] = trial % 5 == 0 ? -0.1 : 0;
    std::vector<double> fast = D, slow = D;
    tarnwick::floyd_warshall(fast.data(), n);
    transcription::floyd_warshall(slow.data(), n);
    ASSERT_TRUE(same_bits(fast.data(), slow.data(), D.size())) << "trial " << trial;
  }
  // Already closed: nothing changes.
  std::vector<double> closed = {0, 1, 2, 1, 0, 1, 2, 1, 0};
  const std::vector<double> before = closed;
  tarnwick::floyd_warshall(closed.data(), 3);
  EXPECT_EQ(closed, before);
  // Path 0 -> 1 -> 2 with a missing direct entry.
  std::vector<double> open = {0, 1e9, 1e9, 1, 0, 1e9, 1e9, 2, 0};
  tarnwick::floyd_warshall(open.data(), 3);
  // By columns, 0 -> 1 is 1 at index 3 and 1 -> 2 is 2 at index 7. The path 1 + 2 = 3 replaces the
  // 1e9 at index 6.
  EXPECT_EQ(open[0 + 3 * 2], 3);
  // A negative cycle 0 <-> 1 keeps falling; n = 2 passes then stop.
  std::vector<double> negative = {0, -1, -1, 0};
  tarnwick::floyd_warshall(negative.data(), 2);
  std::vector<double> expected = {0, -1, -1, 0};
  transcription::floyd_warshall(expected.data(), 2);
  EXPECT_EQ(negative, expected);
  // The comparison above fixes the exact values. This one makes sure that the input really kept
  // falling, so that the case covers repeated lowering.
  EXPECT_LT(negative[0], -1);
}

TEST(PathCalls, BadNodesAndSizesAreRejectedBeforeAnyOutput) {
  // An edge list is stored by column, both tails first and then both heads: the edges here are 0
  // -> 1 and 1 -> 3. In na_ends it is the tail of the second edge that is NA.
  const int bad_ends[] = {0, 1, 1, 3};  // edge 1 (row 2) has head 3 with n = 3
  const int na_ends[] = {0, INT_MIN, 1, 2};
  const double w[] = {1, 1};
  // One buffer serves as output, and at times as input, of the calls below, so a single check near
  // the end covers them together. Its 27 entries are 3^3, room for an n^3 table at n = 3.
  std::vector<double> out(27, -7);
  // The host calls take their scalars by pointer, so every value passed below needs a named
  // object.
  const int n3 = 3, n0 = 0, n_neg = -1, E2 = 2, E_na = INT_MIN, s0 = 0, s3 = 3, s_na = INT_MIN,
            none = -1, k0 = 0, k_na = INT_MIN, E_big = INT_MAX;
  const int good_ends[] = {0, 1, 1, 2};
  using namespace tarnwick;
  expect_rejected([&] { call_dijkstra_single(bad_ends, w, out.data(), &n3, &E2, &s0, &none); },
                  "edge list (argument 1): edge 1 (row 2) has head 3; node numbers must lie in "
                  "0..2");
  expect_rejected([&] { call_dijkstra_all(na_ends, w, out.data(), &n3, &E2); },
                  "edge 1 (row 2) has tail NA");
  // The argument number in a message is the position within that particular call: source is
  // argument 6 here but argument 4 in call_dijkstra_single_socio.
  expect_rejected([&] { call_dijkstra_single(good_ends, w, out.data(), &n3, &E2, &s3, &none); },
                  "source (argument 6) is 3");
  expect_rejected([&] { call_dijkstra_single(good_ends, w, out.data(), &n3, &E2, &s_na, &none); },
                  "source (argument 6) is NA");
  expect_rejected([&] { call_dijkstra_single(good_ends, w, out.data(), &n_neg, &E2, &s0, &none); },
                  "n (argument 4) is -1");
  expect_rejected([&] { call_dijkstra_all(good_ends, w, out.data(), &n3, &E_na); },
                  "E (argument 5) is NA");
  // The list holds two edges only, so a count of INT_MAX has to be refused before the ends are
  // walked.
  expect_rejected([&] { call_dijkstra_all(good_ends, w, out.data(), &n3, &E_big); },
                  "E (argument 5) is 2147483647");
  expect_rejected(
      [&] { call_betweenness_geodesic_single(bad_ends, w, out.data(), out.data(), &n3, &E2, &s0,
                                             &none); },
      "edge 1 (row 2) has head 3");
  expect_rejected(
      [&] { call_betweenness_geodesic_full(good_ends, w, out.data(), out.data(), &n3, &E2,
                                           &k_na); },
      "weighting switch k (argument 7) is NA");
  expect_rejected(
      [&] { call_betweenness_geodesic_full(bad_ends, w, out.data(), out.data(), &n3, &E2, &k0); },
      "edge 1 (row 2)");
  expect_rejected([&] { call_dijkstra_single_socio(out.data(), out.data(), &n3, &s3); },
                  "source (argument 4) is 3");
  expect_rejected(
      [&] { call_betweenness_geodesic_single_socio(out.data(), out.data(), out.data(), &n3,
                                                   &s_na); },
      "source (argument 5) is NA");
  // 1291^3 is 2151685171, while 1290^3 = 2146689000 still fits, so this is the smallest size the
  // cube check refuses. 1291^2 is far below the limit, which leaves the n^3 table as the only
  // reason for refusal.
  const int n_cube = 1291;  // 1291^3 > INT_MAX
  expect_rejected(
      [&] { call_betweenness_geodesic_single_socio(out.data(), out.data(), out.data(), &n_cube,
                                                   &s0); },
      "tie-path table (n^3)");
  expect_rejected(
      [&] { call_betweenness_geodesic_full_socio(out.data(), out.data(), out.data(), &n3, &k_na); },
      "weighting switch k (argument 5) is NA");
  expect_rejected([&] { call_floyd_warshall(out.data(), &n_neg); }, "n (argument 2) is -1");
  // A node-free edge list with edges is rejected; with none, nothing is written.
  expect_rejected([&] { call_dijkstra_single(good_ends, w, out.data(), &n0, &E2, &s0, &none); },
                  "node numbers must lie in 0..-1");
  const int E0 = 0;
  // With n = 0 there is no node for source to name, so even an NA source is accepted.
  call_dijkstra_single(good_ends, w, out.data(), &n0, &E0, &s_na, &none);
  call_dijkstra_all(good_ends, w, out.data(), &n0, &E0);
  call_floyd_warshall(out.data(), &n0);
  call_dijkstra_single_socio(out.data(), out.data() + 1, &n0, &s_na);
  call_betweenness_geodesic_single(good_ends, w, out.data(), out.data(), &n0, &E0, &s0, &none);
  call_betweenness_geodesic_single_socio(out.data(), out.data(), out.data(), &n0, &s0);
  // This must come before the last call, which is accepted and writes to out.
  for (double x : out) EXPECT_EQ(x, -7);
  // A target that is no node number is accepted and means "no early stop".
  const int target_big = 99;
  call_dijkstra_single(good_ends, w, out.data(), &n3, &E2, &s0, &target_big);
  // Both weights are 1, so node 2 lies at 1 + 1 from node 0; a stop at the source would have left
  // it unreached.
  EXPECT_EQ(out[2], 2);
}

TEST(Dijkstra, ReusedNetworkWithOneWeightChangedMatchesAFreshSearch) {
  // Searches over one prepared network, reusing their scratch, with one edge
  // penalised at a time (length 1/w + p, or removed for p = +Inf) and put
  // back: each must equal a search over a changed copy of the weights.
  std::mt19937 rng(9);
  for (int trial = 0; trial < 30; ++trial) {
    const int n = 2 + trial % 12;
    edge_list g = random_edges(n, 4 * n, rng, false, trial % 2);
    // The network is built once per trial. Later changes go through set_weight alone, so any order
    // or index the network keeps must still hold after a weight changes, including a change to 0.
    auto net = tarnwick::paths::network::from_edges(g.data(), g.w.data(), n, g.E());
    tarnwick::paths::search_scratch scratch;
    std::vector<double> d(n);
    for (int l = 0; l < g.E(); ++l)
      for (double p : {0.0, 0.5, inf}) {
        const double w = g.w[l];
        // p is added to the length and the sum turned back into a weight. For w = 2 and p = 0.5
        // that is 1 / (0.5 + 0.5) = 1; for p = Inf it is 0, which the searches treat as no edge.
        const double penalised = 1 / (1 / w + p);
        net.set_weight(l, penalised);
        const int u = g.ends[l], t = (u + 1 + trial) % n;
        tarnwick::paths::search(net, u, tarnwick::paths::stop_at{t}, d.data(), scratch);
        // The oracle reads g.w, so it receives the very double given to the network. Computing the
        // value twice or passing w and p separately could differ in the last bit.
        g.w[l] = penalised;
        const auto want = dijkstra_oracle(g, u, t);
        g.w[l] = w;
        // The saved weight is put back, not recomputed from the penalised one: after p = Inf the
        // weight is 0 and the old value could not be recovered. The next pass relies on an
        // unchanged network.
        net.set_weight(l, w);
        ASSERT_TRUE(same_bits(d.data(), want.data(), n)) << "trial " << trial << " edge " << l;
      }
  }
}
