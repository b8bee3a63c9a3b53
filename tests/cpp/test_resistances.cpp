// The directed solve and the resistances over pair lists: the known small
// circuits, the pass limit, the console lines, and the worker (with its
// factorised-Laplacian path) against the literal per-pair procedure on
// randomised networks of every kind the path must recognise or refuse.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "electric/dense/laplacian_pairs.h"
#include "electric/resistance_internal.h"
#include "fixtures.h"
#include "host/calls_resistance.h"
#include "host/checks.h"
#include "resistance_oracle.h"
#include "tarnwick/threads.h"

using namespace fixtures;

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan_value = std::numeric_limits<double>::quiet_NaN();

// w(0, 1) = 1, w(1, 0) = 0, and 1 - 2 both ways.
dense_matrix one_way3() {
  // The helper lays the tie 1 - 2 in both directions; the next line then sets a single entry, so 0
  // -> 1 conducts and 1 -> 0 has conductance 0. That leaves exactly one asymmetric pair, the K of
  // 1 expected below.
  dense_matrix w = undirected(3, {{1, 2, 1}});
  w(0, 1) = 1;
  return w;
}

// Runs the library's directed solve on the asymmetric pairs it lists for w itself, and stores the
// outputs in the oracle's result type, so that tests can compare the two field by field.
oracle::directed_result directed_solve(const dense_matrix& w, const dense_matrix& s, int a,
                                       int b) {
  int K = 0;
  const dense_int_matrix pairs = tarnwick::asymmetric_pair_list(w, K);
  oracle::directed_result r(w.rows());
  solve_votes_notsymmetric_raw(w, s, a, b, pairs, r.resistance, r.fidelity, r.volts, r.totals,
                               r.reduced, r.friends, r.enemies);
  return r;
}

// The wanted value picks the rule: NaN is matched by any NaN, an infinity only by the same
// infinity. For a finite want, a NaN or infinite got fails, because the last comparison is then
// false. Tolerance 0 asks for equality while still accepting NaN for NaN.
bool same_value(double got, double want, double tolerance) {
  if (std::isnan(want)) return std::isnan(got);
  if (std::isinf(want)) return got == want;
  return std::fabs(got - want) <= tolerance;
}

// Per pair: R relative 1e-10, fidelity 1e-10; per tie sum: 1e-10 relative
// plus 1e-13 of the sum's largest entry (the literal solve leaves rounding
// residue of that size where the exact current is zero).
void expect_same(const oracle::pair_list_result& got, const oracle::pair_list_result& want,
                 const std::string& label) {
  // A fatal assertion returns from this helper alone; the calling test goes on. It must come
  // first, since the loop below indexes got by the size of want.
  ASSERT_EQ(got.resistances.size(), want.resistances.size());
  for (std::size_t i = 0; i < want.resistances.size(); ++i) {
    const double r = want.resistances[i];
    // An infinite r makes this tolerance infinite too, which is harmless because same_value
    // settles infinities before it looks at the tolerance.
    EXPECT_TRUE(same_value(got.resistances[i], r, 1e-10 * std::fabs(r)))
        << label << " pair " << i << ": R " << got.resistances[i] << " vs " << r;
    EXPECT_TRUE(same_value(got.fidelities[i], want.fidelities[i], 1e-10))
        << label << " pair " << i << ": fidelity " << got.fidelities[i] << " vs "
        << want.fidelities[i];
  }
  for (int k = 0; k < 6; ++k) {
    const dense_matrix& a = got.sums[k];
    const dense_matrix& b = want.sums[k];
    // Largest finite magnitude in the wanted sum. An infinite entry has to be left out, as it
    // would make the tolerance infinite and let every finite entry pass.
    double scale = 0;
    for (unsigned e = 0; e < b.size(); ++e)
      if (std::isfinite(b(e))) scale = std::max(scale, std::fabs(b(e)));
    int wrong = 0;
    // The counter moves only on a mismatch, because && stops early otherwise, so at most three
    // entries per sum are reported. The absolute part matters where b(e) is 0: with a largest
    // entry of 40, a residue up to 4e-12 passes.
    for (unsigned e = 0; e < b.size(); ++e)
      if (!same_value(a(e), b(e), 1e-10 * std::fabs(b(e)) + 1e-13 * scale) && wrong++ < 3)
        ADD_FAILURE() << label << " sum " << k << " entry " << e << ": " << a(e) << " vs "
                      << b(e);
  }
}

}  // namespace

TEST(DirectedSolve, ThreeNodeOneWayTie) {
  // With the tie's direction: the first pass already agrees with its flag.
  const auto forward = directed_solve(one_way3(), ones(3), 0, 2);
  // The source is held at 1 volt and the sink at 0. Two unit ties in series carry 0.5, so the
  // middle node sits at 0.5 and the resistance is 1 / 0.5 = 2.
  EXPECT_DOUBLE_EQ(forward.volts(0), 1);
  EXPECT_DOUBLE_EQ(forward.volts(1), 0.5);
  EXPECT_DOUBLE_EQ(forward.volts(2), 0);
  EXPECT_DOUBLE_EQ(forward.resistance, 2);
  // Against it: the current from 1 to 0 turns the flag, and the second pass
  // conducts through the floor conductance 1e-9 (smallest positive entry 1).
  const auto back = directed_solve(one_way3(), ones(3), 2, 0);
  // In series, 1 / 1 for the tie 2 - 1 plus 1 / 1e-9 for the floor gives 1e9 + 1. The tolerance is
  // 1000 in absolute terms. Nearly the whole volt drops over the floor conductance, which keeps
  // node 1 just under 1 volt.
  EXPECT_NEAR(back.resistance, 1e9 + 1, 1e-6 * 1e9);
  EXPECT_GT(back.volts(1), 0.999999);
  int K = 0;
  const auto want = oracle::directed(one_way3(), ones(3), 2, 0, oracle::asymmetric_pairs(one_way3(), K));
  EXPECT_EQ(K, 1);
  EXPECT_TRUE(want.settled);
  EXPECT_EQ(want.passes, 2);
  // Against the exact formula a tolerance is needed, but against the literal procedure the result
  // has to be equal.
  EXPECT_EQ(back.resistance, want.resistance);
}

TEST(DirectedSolve, PassLimitSetsEveryVoltageToMinusOne) {
  // A negative conductance w(0, 1) = -1 against w(1, 0) = 1: with flag 1 the
  // current runs 0 -> 1 against the sign, with flag 0 it runs 0 -> 1 with
  // it, so the flag turns on every pass; n = 3 allows 5 passes.
  dense_matrix w = undirected(3, {{1, 2, 1}});
  w(0, 1) = -1;
  w(1, 0) = 1;
  const auto r = directed_solve(w, ones(3), 0, 2);
  // The value -1 lies outside the range 0 to 1 of a network with positive conductances, so a
  // caller can tell from the voltages that the flags never settled.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r.volts(i), -1);
  int K = 0;
  const auto want = oracle::directed(w, ones(3), 0, 2, oracle::asymmetric_pairs(w, K));
  EXPECT_FALSE(want.settled);
  // The count goes one past the limit of 5: the sixth pass is still solved, and its outputs are
  // the ones left in r.
  EXPECT_EQ(want.passes, 6);
  // The other outputs are the sixth pass's (flag 0: conductance 1, path of 2).
  EXPECT_DOUBLE_EQ(r.resistance, 2);
  EXPECT_EQ(r.resistance, want.resistance);
  EXPECT_DOUBLE_EQ(r.totals(0), 0.5);
}

TEST(DirectedSolve, UnequalEntriesConductWithTheDirectionOfTheCurrent) {
  // 0 - 1 with w(0, 1) = 4, w(1, 0) = 1, then 1 - 2 of conductance 1.
  dense_matrix w = undirected(3, {{1, 2, 1}});
  w(0, 1) = 4;
  w(1, 0) = 1;
  // Forward uses w(0, 1) = 4, so 1/4 + 1/1 = 1.25. Backward uses w(1, 0) = 1, so 1/1 + 1/1 = 2.
  EXPECT_DOUBLE_EQ(directed_solve(w, ones(3), 0, 2).resistance, 1.25);
  EXPECT_DOUBLE_EQ(directed_solve(w, ones(3), 2, 0).resistance, 2);
}

TEST(DirectedSolve, NonFiniteEntryOfTheUnusedDirectionStaysOut) {
  // The formula f*a + (1-f)*b would make 0 * inf = NaN of the unused side.
  dense_matrix w = one_way3();
  // Current from 0 to 2 uses w(0, 1) = 1, so this infinity belongs to the unused direction and the
  // results must stay those of the plain one-way network.
  w(1, 0) = inf;
  const auto r = directed_solve(w, ones(3), 0, 2);
  EXPECT_DOUBLE_EQ(r.resistance, 2);
  EXPECT_DOUBLE_EQ(r.volts(1), 0.5);
}

TEST(DirectedSolve, MatchesTheLiteralPassesOnRandomDirectedNetworks) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0, 1);
  for (int trial = 0; trial < 25; ++trial) {
    // Sizes run from 4 to 12 and then start again.
    const int n = 4 + trial % 9;
    dense_matrix w = random_connected(n, n, rng);
    // The two directions of a tie are redrawn independently. A tie can therefore stay symmetric,
    // become one-way, or conduct differently each way, and one trial can mix all three.
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        if (i != j && w(i, j) > 0 && u(rng) < 0.4) w(i, j) = u(rng) < 0.5 ? 0 : 0.1 + u(rng);
    dense_matrix s = ones(n);
    // Odd trials turn the sign of i -> i + 1 around the ring but not of the way back, so the signs
    // depend on direction as well.
    if (trial % 2)
      for (int i = 0; i < n; ++i) s(i, (i + 1) % n) = -1;
    // The offset from a lies between 1 and n - 1, so b can't equal a. Trial 5, for example, has n
    // = 9, a = 5 and offset 1 + 5 = 6, giving b = 11 % 9 = 2.
    const int a = trial % n, b = (a + 1 + trial % (n - 1)) % n;
    int K = 0;
    const auto pairs = oracle::asymmetric_pairs(w, K);
    // Without an asymmetric pair the trial would say nothing about the directed passes.
    ASSERT_GT(K, 0);
    const auto want = oracle::directed(w, s, a, b, pairs);
    const auto got = directed_solve(w, s, a, b);
    // Equality without tolerance: the library has to carry out the same arithmetic as the literal
    // passes, so even a reordered sum can fail here.
    EXPECT_EQ(got.resistance, want.resistance) << "trial " << trial;
    EXPECT_TRUE(same_value(got.fidelity, want.fidelity, 0)) << "trial " << trial;
    for (int i = 0; i < n; ++i) EXPECT_EQ(got.volts(i), want.volts(i)) << "trial " << trial;
  }
}

TEST(DirectedCall, TakesTheSymmetricRouteForSymmetricNetworksAndChecksArguments) {
  const dense_matrix w = triangle(), s = ones(3);
  const int n = 3, a = 0, b = 1;
  double r = 0, f = 0, v[3], t[3];
  tarnwick::call_solve_volts_notsymmetric(w.getArray(), s.getArray(), &n, &a, &b, &r, &f, v, t);
  // The direct tie, conductance 1, lies parallel to the two-step path, conductance 0.5: 1 / 1.5 =
  // 2/3. Node 2 is halfway along that path.
  EXPECT_NEAR(r, 2.0 / 3.0, 1e-15);
  EXPECT_NEAR(v[2], 0.5, 1e-15);
  const dense_matrix d = one_way3();
  const int c = 2, z = 0;
  // Source 2 and sink 0 send the current against the one-way tie, so the result near 1e9 + 1 shows
  // that an asymmetric network takes the directed route through this entry point.
  tarnwick::call_solve_volts_notsymmetric(d.getArray(), s.getArray(), &n, &c, &z, &r, &f, v, t);
  EXPECT_NEAR(r, 1e9 + 1, 1e3);

  const int two = 2, bad = 3;
  // The call takes its integers by address, hence the pointers. In turn the cases have too few
  // nodes, a source just past the last node 2, and the same node as source and sink.
  const struct {
    const int *n, *a, *b;
    const char* message;
  } cases[] = {{&two, &a, &b, "n (argument 3) is 2"},
               {&n, &bad, &b, "source (argument 4) is 3"},
               {&n, &a, &a, "both node 0"}};
  for (const auto& k : cases) {
    // The 7s mark untouched output. Finding one still in place after the error shows that the
    // arguments were checked before the voltages were written.
    double out[3] = {7, 7, 7};
    try {
      tarnwick::call_solve_volts_notsymmetric(w.getArray(), s.getArray(), k.n, k.a, k.b, &r, &f,
                                              out, t);
      ADD_FAILURE() << "no error for " << k.message;
    } catch (const tarnwick::bad_input& e) {
      EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(out[0], 7);
  }
}

// ---------------------------------------------------------------------------
// Resistances over pair lists.

TEST(Resistances, PathOfThreeAsTheHostSeesIt) {
  const dense_matrix w = path3(), s = ones(3);
  const int n = 3, P = 1, src = 0, snk = 2;
  double r = 0, f = 0, sums[6][9];
  tarnwick::call_get_resistances(w.getArray(), s.getArray(), &n, &src, &snk, &P, &r, &f, sums[0],
                                 sums[1], sums[2], sums[3], sums[4], sums[5]);
  EXPECT_EQ(r, 2);
  EXPECT_EQ(f, 1);
  for (int e = 0; e < 9; ++e) {
    // The sums are stored by column, so entry (i, j) is at i + 3 * j: 0 -> 1 is at 3 and 1 -> 2 at
    // 7. Currents are entered in their direction of flow only, which leaves the mirrored entries 1
    // and 5 at zero.
    const bool tie = e == 3 || e == 7;
    // The six sums come in friendly and hostile pairs: 0 and 1 hold current times R, 2 and 3 the
    // plain current, 4 and 5 current times the root of R. With all signs 1, the odd ones stay
    // zero.
    EXPECT_EQ(sums[2][e], tie ? 0.5 : 0);
    EXPECT_EQ(sums[4][e], tie ? 0.5 * std::sqrt(2.0) : 0);
    // (0.5 * sqrt 2) * sqrt 2, not 0.5 * 2.
    EXPECT_EQ(sums[0][e], tie ? 1.0000000000000002 : 0);
    EXPECT_EQ(sums[1][e], 0);
    EXPECT_EQ(sums[3][e], 0);
    EXPECT_EQ(sums[5][e], 0);
  }
}

TEST(Resistances, InfiniteResistanceAddsToThePlainSumsOnly) {
  // Two components: 0 - 1 - 2 and 3 - 4; a hostile tie in the second.
  const dense_matrix w = undirected(5, {{0, 1, 1}, {1, 2, 1}, {3, 4, 2}});
  dense_matrix s = ones(5);
  make_hostile(s, 3, 4);
  const auto got = oracle::worker(w, s, {0, 0, 3, 2}, {2, 3, 4, 4});
  EXPECT_EQ(got.resistances[0], 2);
  EXPECT_EQ(got.fidelities[0], 1);
  // Nodes 0 and 3 lie in different components, so no current flows. The resistance is infinite and
  // the fidelity, which has no current to judge, is NaN.
  EXPECT_EQ(got.resistances[1], inf);
  EXPECT_TRUE(std::isnan(got.fidelities[1]));
  EXPECT_EQ(got.resistances[2], 0.5);
  EXPECT_EQ(got.fidelities[2], -1);
  EXPECT_EQ(got.resistances[3], inf);
  // Only pairs 0 and 2 carry current: 0.5 on 0->1 and 1->2; 2 on 3->4, all
  // of it hostile (the hostile tie turns the friendly outflow of the source).
  EXPECT_EQ(got.sums[2](0, 1), 0.5);
  EXPECT_EQ(got.sums[0](0, 1), 1.0000000000000002);
  EXPECT_EQ(got.sums[2](3, 4), 0);
  EXPECT_EQ(got.sums[3](3, 4), 2);
  EXPECT_EQ(got.sums[1](3, 4), (2 * std::sqrt(0.5)) * std::sqrt(0.5));  // R = 0.5
  // These are the sums weighted by R or its root. A zero current times an infinite R would be NaN
  // and would spoil an entry for all the other pairs, so the unconnected pairs must not reach
  // them.
  for (int k : {0, 1, 4, 5})
    for (unsigned e = 0; e < 25; ++e) EXPECT_TRUE(std::isfinite(got.sums[k](e)));
  expect_same(got, oracle::resistances(w, s, {0, 0, 3, 2}, {2, 3, 4, 4}), "two components");
}

namespace {

// Each kind is one feature of a network that decides how it can be solved. A new one needs its
// name in kind_name, its branch in random_network and a place in the instantiated list; its
// position also sets the random seeds.
enum class kind { connected, hostile, isolated, components, self_loops, negative, directed,
                  directed_hostile, directed_unequal, nan_tie };

// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores. The empty string after the switch would not be accepted by GoogleTest.
const char* kind_name(kind k) {
  switch (k) {
    case kind::connected: return "connected";
    case kind::hostile: return "hostile";
    case kind::isolated: return "isolated";
    case kind::components: return "components";
    case kind::self_loops: return "self_loops";
    case kind::negative: return "negative";
    case kind::directed: return "directed";
    case kind::directed_hostile: return "directed_hostile";
    case kind::directed_unequal: return "directed_unequal";
    case kind::nan_tie: return "nan_tie";
  }
  return "";
}

struct network {
  dense_matrix w, s;
};

// A random network of the given kind on n nodes.
network random_network(kind k, int n, std::mt19937& rng) {
  std::uniform_real_distribution<double> u(0, 1);
  std::uniform_int_distribution<int> node(0, n - 1);
  // All signs start at 1, and the kinds not listed in the last branch keep them so.
  network net{zeros(n), ones(n)};
  if (k == kind::components) {
    // Three blocks of random connected networks side by side.
    const int a = n / 3, b = n / 3;
    // The last block takes the remainder: 14 nodes split into 4, 4 and 6. With 5 nodes the blocks
    // are 1, 1 and 3, and a block of one is a lone node without ties.
    const int sizes[3] = {a, b, n - a - b};
    int offset = 0;
    for (int size : sizes) {
      const dense_matrix block = size > 1 ? random_connected(size, size, rng) : zeros(1);
      // Entries between blocks are never written and keep their 0, which is what separates the
      // components.
      for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j) net.w(offset + i, offset + j) = block(i, j);
      offset += size;
    }
  } else {
    net.w = random_connected(n, 2 * n, rng);
  }
  if (k == kind::isolated) {
    // Cut every tie of two nodes.
    for (int c = 0; c < 2; ++c) {
      // The same node may be drawn twice, in which case just one is cut off.
      const int i = node(rng);
      for (int j = 0; j < n; ++j) net.w(i, j) = net.w(j, i) = 0;
    }
  }
  if (k == kind::self_loops) {
    const int i = node(rng);
    net.w(i, i) = 0.5 + u(rng);
  }
  if (k == kind::negative) {
    // The chosen pair may or may not have had a tie before; either way it ends up with the
    // negative value in both directions.
    const int i = node(rng), j = (i + 1) % n;
    net.w(i, j) = net.w(j, i) = -0.3;
  }
  if (k == kind::nan_tie) {
    const int i = node(rng), j = (i + 1) % n;
    net.w(i, j) = net.w(j, i) = nan_value;
  }
  if (k == kind::directed || k == kind::directed_hostile)
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        if (i != j && net.w(i, j) > 0 && u(rng) < 0.3) net.w(i, j) = u(rng) < 0.5 ? 0 : 0.1 + u(rng);
  // The factor lies between 0.2 and 2.2 and can't be 0, so both directions stay positive. The
  // check of prepare_directed in OnRandomNetworks relies on this.
  if (k == kind::directed_unequal)
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        if (i != j && net.w(i, j) > 0 && u(rng) < 0.4) net.w(i, j) *= 0.2 + 2 * u(rng);
  // Signs are drawn per ordered entry, so the two directions of a tie may differ. About a quarter
  // are changed, four in five of those to -1 and the rest to 0, including entries that have no
  // tie.
  if (k == kind::hostile || k == kind::components || k == kind::isolated ||
      k == kind::directed_hostile || k == kind::directed_unequal)
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        if (u(rng) < 0.25) net.s(i, j) = u(rng) < 0.8 ? -1 : 0;
  return net;
}

}  // namespace

class ResistancesMatchLiteral : public testing::TestWithParam<kind> {};

TEST_P(ResistancesMatchLiteral, OnRandomNetworks) {
  const kind k = GetParam();
  // Each kind has its own fixed seed, so running one kind alone gives the same networks as running
  // them all.
  std::mt19937 rng(1000 + static_cast<int>(k));
  const bool directed =
      k == kind::directed || k == kind::directed_hostile || k == kind::directed_unequal;
  for (int trial = 0; trial < (directed ? 4 : 8); ++trial) {
    // The remainder applies to the product 3 * trial. The sizes are 5, 8, 11, 14, 17, 6, 9 and 12;
    // directed kinds stop after the first four.
    const int n = 5 + 3 * trial % 14;
    const network net = random_network(k, n, rng);
    std::vector<int> sources, sinks;
    std::uniform_int_distribution<int> node(0, n - 1);
    for (int p = 0; p < (directed ? 12 : 40); ++p) {
      const int a = node(rng);
      int b = node(rng);
      // Source and sink have to differ, so an equal draw moves on to the next node, wrapping at n.
      if (b == a) b = (a + 1) % n;
      sources.push_back(a);
      sinks.push_back(b);
    }
    sources.push_back(sources[0]);  // a repeated pair adds twice
    sinks.push_back(sinks[0]);
    if (k == kind::directed_unequal) {
      // Both directions positive: the passes come from the factorisation.
      int K = 0;
      const dense_int_matrix pairs = tarnwick::asymmetric_pair_list(net.w, K);
      tarnwick::laplacian_pairs fast;
      EXPECT_TRUE(fast.prepare_directed(tarnwick::floored_conductances(net.w, pairs), net.s, pairs));
    }
    const auto want = oracle::resistances(net.w, net.s, sources, sinks);
    const auto got = oracle::worker(net.w, net.s, sources, sinks);
    expect_same(got, want, std::string(kind_name(k)) + " trial " + std::to_string(trial));
    // The last pair repeats the first, so its resistance must come out equal, whatever was solved
    // in between. Tolerance 0 still lets NaN match NaN.
    EXPECT_TRUE(same_value(got.resistances.back(), got.resistances[0], 0));
  }
}

// Workers solve chunks of pairs from the factorisation and this thread adds
// their currents in pair order: the same bits on 1, 2 and 7 threads, also
// where pairs fall back to the literal solve (NaN ties, directed kinds).
TEST_P(ResistancesMatchLiteral, SameBitsOnAnyThreadCount) {
  const kind k = GetParam();
  // The thread count is shared by the whole process, so it is put back at the end for the tests
  // that follow.
  const int saved = tarnwick::threads();
  std::mt19937 rng(2000 + static_cast<int>(k));
  const int n = 14;
  const network net = random_network(k, n, rng);
  const auto [sources, sinks] = ordered_pairs(n);
  tarnwick::set_threads(1);
  const auto one = oracle::worker(net.w, net.s, sources, sinks);
  // The one-thread result is tied to the literal procedure here; the bitwise comparisons below
  // then carry that agreement over to the other thread counts.
  expect_same(one, oracle::resistances(net.w, net.s, sources, sinks), kind_name(k));
  for (int t : {2, 7}) {
    tarnwick::set_threads(t);
    const auto many = oracle::worker(net.w, net.s, sources, sinks);
    const std::string label = std::string(kind_name(k)) + ", " + std::to_string(t) + " threads";
    ASSERT_EQ(many.resistances.size(), one.resistances.size());
    // Comparing bytes is stricter than ==, as it tells -0.0 from 0.0, and it also accepts a NaN
    // that has the same bits, which == would reject.
    EXPECT_EQ(0, std::memcmp(many.resistances.data(), one.resistances.data(),
                             one.resistances.size() * sizeof(double))) << label;
    EXPECT_EQ(0, std::memcmp(many.fidelities.data(), one.fidelities.data(),
                             one.fidelities.size() * sizeof(double))) << label;
    for (int c = 0; c < 6; ++c)
      EXPECT_EQ(0, std::memcmp(many.sums[c].getArray(), one.sums[c].getArray(),
                               one.sums[c].size() * sizeof(double))) << label << " sum " << c;
  }
  tarnwick::set_threads(saved);
}

// Over 4,096 ties the workers add the sums in several ranges of slots,
// each taking the chunks in order: the same bits as one thread.
TEST(ResistanceThreads, SeveralRangesOfSlotsGiveTheSameBits) {
  const int saved = tarnwick::threads();
  std::mt19937 rng(78);
  const int n = 130;
  network net{random_connected(n, 8000, rng), ones(n)};
  int ties = 0;
  // This counts entries, and a symmetric tie has two of them. The assertion below therefore asks
  // for more than 2 * 4096 entries to be sure of more than 4,096 ties.
  for (unsigned k = 0; k < net.w.size(); ++k) ties += net.w(k) > 0;
  ASSERT_GT(ties, 2 * 4096);
  for (int k = 0; k < 30; ++k) net.s(k, (k + 5) % n) = net.s((k + 5) % n, k) = -1;
  std::vector<int> sources, sinks;
  // All unordered pairs: 130 * 129 / 2 = 8385.
  for (int a = 0; a < n; ++a)
    for (int b = a + 1; b < n; ++b) {
      sources.push_back(a);
      sinks.push_back(b);
    }
  tarnwick::set_threads(1);
  const auto one = oracle::worker(net.w, net.s, sources, sinks);
  tarnwick::set_threads(7);
  const auto many = oracle::worker(net.w, net.s, sources, sinks);
  EXPECT_EQ(0, std::memcmp(many.resistances.data(), one.resistances.data(),
                           one.resistances.size() * sizeof(double)));
  EXPECT_EQ(0, std::memcmp(many.fidelities.data(), one.fidelities.data(),
                           one.fidelities.size() * sizeof(double)));
  for (int c = 0; c < 6; ++c)
    EXPECT_EQ(0, std::memcmp(many.sums[c].getArray(), one.sums[c].getArray(),
                             one.sums[c].size() * sizeof(double))) << "sum " << c;
  tarnwick::set_threads(saved);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ResistancesMatchLiteral,
                         testing::Values(kind::connected, kind::hostile, kind::isolated,
                                         kind::components, kind::self_loops, kind::negative,
                                         kind::directed, kind::directed_hostile,
                                         kind::directed_unequal, kind::nan_tie),
                         [](const testing::TestParamInfo<kind>& info) {
                           return std::string(kind_name(info.param));
                         });

TEST(Resistances, FactorisedPathTakesOnlyNetworksItSolvesLikeTheLiteralOne) {
  std::mt19937 rng(3);
  const dense_matrix base = random_connected(8, 8, rng);
  tarnwick::laplacian_pairs fast;
  // The same object is prepared again and again in this test, so a refusal must not affect whether
  // the next network is taken.
  EXPECT_TRUE(fast.prepare(base, ones(8)));
  dense_matrix signs = ones(8);
  make_hostile(signs, 1, 2);
  EXPECT_TRUE(fast.prepare(base, signs));
  signs(5, 5) = nan_value;  // NaN signs spoil the dense split of tie-less entries
  EXPECT_FALSE(fast.prepare(base, signs));
  // A self-loop, a negative tie, a NaN and an infinity. Each is written in both directions, so the
  // network stays symmetric and the value itself is the reason for the refusal.
  const struct {
    int i, j;
    double value;
  } refused[] = {{3, 3, 0.5}, {2, 5, -0.1}, {2, 5, nan_value}, {2, 5, inf}};
  for (const auto& r : refused) {
    dense_matrix w = base;
    w(r.i, r.j) = w(r.j, r.i) = r.value;
    EXPECT_FALSE(fast.prepare(w, ones(8))) << r.i << "," << r.j << " = " << r.value;
  }
  dense_matrix asymmetric = base;
  // Raising one direction alone breaks the symmetry that prepare requires; networks like this go
  // through prepare_directed.
  asymmetric(0, 1) += 1;
  EXPECT_FALSE(fast.prepare(asymmetric, ones(8)));
  // -0.0 is no tie.
  dense_matrix negative_zero = base;
  // -0.0 compares equal to 0, so it is neither above nor below it. A check of the sign bit instead
  // of the value would wrongly refuse this network.
  negative_zero(0, 7) = negative_zero(7, 0) = -0.0;
  EXPECT_TRUE(fast.prepare(negative_zero, ones(8)));
}

TEST(Resistances, SumsAreAddedIntoNotOverwritten) {
  const dense_matrix w = path3(), s = ones(3);
  dense_int_matrix src(1, 1, true, 0), snk(1, 1, true, 2);
  dense_matrix r = zeros(1, 1), f = zeros(1, 1);
  // Starting from 1 exposes an overwrite: 0 -> 1 must end at 1 + 0.5 = 1.5, while the reverse
  // direction and the hostile sum keep their 1. Callers that want the sums of one call have to
  // pass zeros.
  std::vector<dense_matrix> sums(6, dense_matrix(3, 3, true, 1.0));
  get_resistances(w, s, src, snk, r, f, sums[0], sums[1], sums[2], sums[3], sums[4], sums[5]);
  EXPECT_EQ(sums[2](0, 1), 1.5);
  EXPECT_EQ(sums[2](1, 0), 1);
  EXPECT_EQ(sums[3](0, 1), 1);
}

TEST(ResistanceCalls, BadArgumentsAreRejectedBeforeAnyOutput) {
  const dense_matrix w = path3(), s = ones(3);
  // The messages count arguments and pairs from 1 but show nodes as passed, from 0. INT_MIN is R's
  // integer NA and is reported as such, not as a large negative number. A negative n is refused
  // even when there are no pairs.
  const struct {
    int n, P, source, sink;
    const char* message;
  } cases[] = {
      {-1, 0, 0, 2, "n (argument 3) is -1"},
      {3, -2, 0, 2, "P (argument 6) is -2"},
      {2, 1, 0, 1, "n (argument 3) is 2; solving 1 pair needs at least 3 nodes"},
      {3, 1, 3, 2, "pair 1: the source (argument 4, element 1) is 3"},
      {3, 1, 0, -1, "pair 1: the sink (argument 5, element 1) is -1"},
      {3, 1, INT_MIN, 2, "pair 1: the source (argument 4, element 1) is NA"},
      {3, 1, 1, 1, "pair 1: source and sink (arguments 4 and 5, element 1) are both node 1"},
      {3, INT_MIN, 0, 2, "P (argument 6) is NA"},
  };
  for (const auto& c : cases) {
    double r = 7, f = 7, sums[6][9];
    // As in the directed call, the 7s show whether an output was touched before the error.
    for (auto& m : sums)
      for (double& x : m) x = 7;
    try {
      tarnwick::call_get_resistances(w.getArray(), s.getArray(), &c.n, &c.source, &c.sink, &c.P,
                                     &r, &f, sums[0], sums[1], sums[2], sums[3], sums[4],
                                     sums[5]);
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const tarnwick::bad_input& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(r, 7);
    EXPECT_EQ(f, 7);
    for (auto& m : sums)
      for (double x : m) EXPECT_EQ(x, 7);
  }
  // The second pair is the bad one: the message names it.
  const int n = 3, P = 2, sources[] = {0, 2}, sinks[] = {2, 2};
  double r[2], f[2], sums[6][9];
  try {
    tarnwick::call_get_resistances(w.getArray(), s.getArray(), &n, sources, sinks, &P, r, f,
                                   sums[0], sums[1], sums[2], sums[3], sums[4], sums[5]);
    ADD_FAILURE();
  } catch (const tarnwick::bad_input& e) {
    // Pair 1 is valid and pair 2 has node 2 at both ends, so the check has to go past the first
    // pair and count from 1.
    EXPECT_NE(std::string(e.what()).find("pair 2:"), std::string::npos) << e.what();
  }
}

namespace {
// Runs P pairs at the given debug level and returns what was printed. The pairs walk around the
// ring, for n = 4: 0 - 1, 1 - 2, 2 - 3, 3 - 0, and again.
std::string run_pairs(int n, int P, int level) {
  std::mt19937 rng(5);
  const dense_matrix w = random_connected(n, n, rng);
  const dense_matrix s = ones(n);
  std::vector<int> sources(P), sinks(P);
  for (int i = 0; i < P; ++i) {
    sources[i] = i % n;
    sinks[i] = (i + 1) % n;
  }
  // The six sums share one vector as consecutive blocks of n * n; the call gets the start of each
  // block.
  std::vector<double> r(P), f(P), sums(6 * n * n);
  // debug_mode is global, so it is set back to 0 before returning; otherwise later tests would
  // print as well.
  debug_mode = level;
  testing::internal::CaptureStdout();
  const std::size_t N2 = static_cast<std::size_t>(n) * n;
  tarnwick::call_get_resistances(w.getArray(), s.getArray(), &n, sources.data(), sinks.data(),
                                 &P, r.data(), f.data(), &sums[0], &sums[N2], &sums[2 * N2],
                                 &sums[3 * N2], &sums[4 * N2], &sums[5 * N2]);
  debug_mode = 0;
  return testing::internal::GetCapturedStdout();
}
}  // namespace

TEST(ResistanceConsole, ProgressEveryThousandPairsWhateverTheLevel) {
  EXPECT_EQ(run_pairs(4, 999, 0), "");
  EXPECT_EQ(run_pairs(4, 1000, 0), "Done: 1000 4\n");
  // The last 500 pairs don't fill a thousand and print nothing. With no pairs at all, level 1
  // still prints the opening line and the three closing ones.
  EXPECT_EQ(run_pairs(4, 2500, 0), "Done: 1000 4\nDone: 2000 4\n");
  EXPECT_EQ(run_pairs(4, 0, 0), "");
  EXPECT_EQ(run_pairs(4, 0, 1), "4 0\npost eq-fid\npost volt\npost-av-curr\n");
}

TEST(ResistanceConsole, LinesOfLevelThreeInOrder) {
  const std::string out = run_pairs(4, 1000, 3);
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // n and P; per pair the solve's "wo" line and "g-res"; the progress line;
  // the closing lines.
  ASSERT_EQ(lines.size(), 1u + 2 * 1000 + 1 + 3);
  EXPECT_EQ(lines[0], "4 1000");
  EXPECT_EQ(lines[1].rfind("wo 1:", 0), 0u);
  EXPECT_EQ(lines[2].rfind("g-res 0 1 ", 0), 0u);
  EXPECT_EQ(lines[2000].rfind("g-res 3 0 ", 0), 0u);
  EXPECT_EQ(lines[2001], "Done: 1000 4");
  EXPECT_EQ(lines[2002], "post eq-fid");
  EXPECT_EQ(lines[2003], "post volt");
  EXPECT_EQ(lines[2004], "post-av-curr");
}

TEST(Resistances, NodesHangingOnTheSourceDoNotDisplaceIt) {
  // Nodes 3 and 4 hang on the source 1 (exactly 1 volt), tied to it with
  // sign 0; the path 1 - 0 - 2 ends in a hostile tie. All current arrives
  // hostile, whatever rounding does to the voltages of 3 and 4.
  const dense_matrix w = undirected(5, {{1, 0, 1}, {0, 2, 1}, {1, 3, 0.7}, {1, 4, 0.3}, {3, 4, 1.1}});
  dense_matrix s = ones(5);
  make_hostile(s, 0, 2);
  s(3, 1) = s(1, 3) = s(4, 1) = s(1, 4) = 0;
  // The second pair swaps the ends, so node 1 is then the sink and nodes 3 and 4 hang at 0 volts
  // instead.
  const auto got = oracle::worker(w, s, {1, 2}, {2, 1});
  // Nodes 3 and 4 are a dead end at the voltage of node 1 and carry no current, which leaves the
  // two unit ties: 1 + 1 = 2.
  EXPECT_NEAR(got.resistances[0], 2, 1e-14);
  EXPECT_EQ(got.fidelities[0], -1);
  EXPECT_EQ(got.fidelities[1], -1);
}

TEST(Resistances, DirectedPassFromTheFactorisationEqualsTheLiteralPass) {
  // A connected network with four asymmetric pairs: every choice of flags,
  // corrected from the one factorisation, gives the literal pass's voltages.
  std::mt19937 rng(9);
  dense_matrix w = random_connected(12, 14, rng);
  // Both directions are set before one is changed, so the pair is asymmetric whatever the random
  // network had there. The other three pairs are made the same way.
  w(0, 1) = w(1, 0) = 1;
  w(0, 1) = 0;           // one-way, raised to the floor
  w(3, 7) = w(7, 3) = 0.5;
  w(7, 3) = 2;           // unequal directions
  w(5, 9) = w(9, 5) = 1;
  w(9, 5) = 0;
  w(2, 11) = w(11, 2) = 0.8;
  w(2, 11) = 0.1;
  dense_matrix s = ones(12);
  make_hostile(s, 3, 7);
  int K = 0;
  const dense_int_matrix pairs = tarnwick::asymmetric_pair_list(w, K);
  ASSERT_GE(K, 4);
  const dense_matrix floored = tarnwick::floored_conductances(w, pairs);
  tarnwick::laplacian_pairs fast;
  ASSERT_TRUE(fast.prepare_directed(floored, s, pairs));
  // Work copies: the direction flags are written into W and S for each mask, while floored and s
  // stay as the source for the next one.
  dense_matrix W = floored, S = s;
  solve_result literal(12);
  // Bit k of the mask is the flag of pair k, so mask 5 sets flags 0 and 2. All 2^K combinations
  // are run, including ones that no sequence of passes need reach.
  for (int mask = 0; mask < (1 << K); ++mask) {
    std::vector<char> flags(K);
    for (int k = 0; k < K; ++k) flags[k] = (mask >> k) & 1;
    // Called for every mask, so each choice of flags is solved as the first pass of a new pair.
    fast.start_pair();
    ASSERT_TRUE(fast.pass_voltages(4, 10, flags)) << "mask " << mask;
    tarnwick::apply_direction_flags(floored, s, pairs, flags, W, S);
    solve_votes_symmetric(W, S, 4, 10, literal.resistance, literal.fidelity, literal.volts,
                          literal.totals, literal.reduced, literal.friends, literal.enemies);
    for (int i = 0; i < 12; ++i)
      EXPECT_NEAR(fast.voltages()[i], literal.volts(i), 1e-12) << "mask " << mask << " node " << i;
  }
  // Many asymmetric pairs: a pass far from all-ones factorises its own
  // network, and the pair's next passes are corrected from that factor.
  dense_matrix many = random_connected(14, 20, rng);
  // Halving the upper entries makes the two directions of every tie unequal, while empty entries
  // stay 0 both ways, so the ties are exactly the asymmetric pairs.
  for (int i = 0; i < 14; ++i)
    for (int j = i + 1; j < 14; ++j) many(i, j) *= 0.5;
  int KM = 0;
  const dense_int_matrix many_pairs = tarnwick::asymmetric_pair_list(many, KM);
  ASSERT_GT(KM, 10);
  const dense_matrix many_floored = tarnwick::floored_conductances(many, many_pairs);
  tarnwick::laplacian_pairs directed;
  ASSERT_TRUE(directed.prepare_directed(many_floored, ones(14), many_pairs));
  dense_matrix W2 = many_floored, S2 = ones(14);
  solve_result lit(14);
  std::vector<char> flags(KM, 0);
  // Called once, outside the loop, unlike above: the four steps are passes of one pair and may
  // build on what the first one factorised.
  directed.start_pair();
  for (int step = 0; step < 4; ++step) {
    // Steps 1, 2 and 3 set flags 3, 6 and 9, which are distinct because KM is above 10. The flags
    // add up, so the last pass differs from the first in three pairs.
    if (step > 0) flags[step * 3 % KM] = 1;  // one pair back, relative to the base
    ASSERT_TRUE(directed.pass_voltages(0, 13, flags)) << "step " << step;
    tarnwick::apply_direction_flags(many_floored, ones(14), many_pairs, flags, W2, S2);
    solve_votes_symmetric(W2, S2, 0, 13, lit.resistance, lit.fidelity, lit.volts, lit.totals,
                          lit.reduced, lit.friends, lit.enemies);
    for (int i = 0; i < 14; ++i)
      EXPECT_NEAR(directed.voltages()[i], lit.volts(i), 1e-12) << "step " << step << " node " << i;
  }

  // A NaN of either direction, or a negative one, leaves directed networks
  // to the literal solve.
  for (double bad : {nan_value, -1.0}) {
    // A fresh copy for each bad value, with the pair list unchanged. Entry (9, 5) is the direction
    // that was raised to the floor, so the refusal comes from the value put there.
    dense_matrix v = floored;
    v(9, 5) = bad;
    EXPECT_FALSE(fast.prepare_directed(v, s, pairs));
  }
}
