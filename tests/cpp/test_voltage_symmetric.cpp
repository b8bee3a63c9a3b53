// The symmetric voltage solve: the known small circuits, Kirchhoff's law on
// random networks, the literal reduced-system solve as an oracle, groups cut
// off from the terminals, and the order of equal voltages.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <scythestat/ide.h>

#include "electric/electric_internal.h"
#include "fixtures.h"

using namespace fixtures;

namespace {

// The reduced system exactly as the defining procedure builds it, solved by
// the matrix library's own LU: the oracle for voltages.
dense_matrix literal_voltages(const dense_matrix& w, int a, int b) {
  const int n = w.rows();
  std::vector<int> nodes;
  for (int i = 0; i < n; ++i)
    if (i != a && i != b) nodes.push_back(i);
  const int m = n - 2;
  dense_matrix sys = zeros(m), rhs = zeros(m, 1);
  for (int r = 0; r < m; ++r) {
    double d = 0;
    for (int j = 0; j < n; ++j) d += w(nodes[r], j);
    for (int k = 0; k < m; ++k) sys(k, r) = w(nodes[r], nodes[k]);
    sys(r, r) = d > 0 ? -d : -1;
    rhs(r) = -w(a, nodes[r]);
  }
  // (The library's LU does not take a 1 x 1 system.)
  dense_matrix x = m == 1 ? dense_matrix(1, 1, true, rhs(0) / sys(0, 0)) : scythe::lu_solve(sys, rhs);
  dense_matrix v = zeros(n, 1);
  v(a) = 1;
  for (int r = 0; r < m; ++r) v(nodes[r]) = x(r);
  return v;
}

}  // namespace

TEST(SymmetricSolve, PathOfThree) {
  const auto r = solve(path3(), ones(3), 0, 2);
  EXPECT_DOUBLE_EQ(r.volts(0), 1);
  EXPECT_DOUBLE_EQ(r.volts(1), 0.5);
  EXPECT_DOUBLE_EQ(r.volts(2), 0);
  EXPECT_DOUBLE_EQ(r.totals(0), 0.5);
  EXPECT_DOUBLE_EQ(r.totals(1), 0.5);
  EXPECT_DOUBLE_EQ(r.totals(2), 0);
  EXPECT_DOUBLE_EQ(r.resistance, 2);
  EXPECT_EQ(r.fidelity, 1);
  // The reduced system is the 1x1 equation of node 1: -2 x = -1.
  EXPECT_EQ(r.reduced(0, 0), -2);
}

TEST(SymmetricSolve, TriangleAndSelfLoopAndNegativeConductance) {
  const auto tri = solve(triangle(), ones(3), 0, 1);
  EXPECT_NEAR(tri.volts(2), 0.5, 1e-15);
  EXPECT_NEAR(tri.resistance, 2.0 / 3.0, 1e-15);

  // A diagonal entry acts as a conductor from node 1 to 0 volts.
  dense_matrix loop = path3();
  loop(1, 1) = 2;
  const auto l = solve(loop, ones(3), 0, 2);
  EXPECT_NEAR(l.volts(1), 0.25, 1e-15);  // row sum 4, rhs 1

  // A negative conductance enters with its sign: 0 - 1 (+1) - 2 (-0.5).
  dense_matrix neg = undirected(3, {{0, 1, 1}, {1, 2, -0.5}});
  const auto ng = solve(neg, ones(3), 0, 2);
  // Row sum d = 0.5 > 0: -0.5 x = -1, x = 2; current into the sink is 0
  // because V[2] < V[1] gives (2 - 0) * -0.5 = -1.
  EXPECT_NEAR(ng.volts(1), 2, 1e-15);
  EXPECT_NEAR(ng.resistance, -1, 1e-15);
}

TEST(SymmetricSolve, IsolatedAndPendantNodes) {
  // 0 source, 4 sink; 1 between them; 2 hangs on the source, 3 on the sink,
  // 5 isolated.
  const dense_matrix w = undirected(6, {{0, 1, 1}, {1, 4, 1}, {0, 2, 3}, {4, 3, 2}});
  const auto r = solve(w, ones(6), 0, 4);
  EXPECT_DOUBLE_EQ(r.volts(2), 1);
  EXPECT_DOUBLE_EQ(r.volts(3), 0);
  EXPECT_DOUBLE_EQ(r.volts(5), 0);
  EXPECT_DOUBLE_EQ(r.resistance, 2);
  EXPECT_EQ(r.totals(5), 0);
}

TEST(SymmetricSolve, DisconnectedTerminalsGiveInfiniteResistance) {
  const dense_matrix w = undirected(4, {{0, 1, 1}, {2, 3, 1}});
  const auto plain = solve(w, ones(4), 0, 3);
  EXPECT_EQ(plain.resistance, std::numeric_limits<double>::infinity());
  EXPECT_EQ(plain.fidelity, 1);
  dense_matrix signs = ones(4);
  make_hostile(signs, 2, 3);
  const auto signed_ = solve(w, signs, 0, 3);
  EXPECT_EQ(signed_.resistance, std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(signed_.fidelity));
}

TEST(SymmetricSolve, GroupCutOffFromTerminalsSitsAtZeroVolts) {
  // Nodes 3-4-5 form a triangle with no tie to the source 0 or the sink 2:
  // the reduced system is singular there. The group sits at 0 volts, carries
  // nothing, and the pair's results are those of the path 0-1-2 alone.
  dense_matrix w = undirected(6, {{0, 1, 1}, {1, 2, 1}, {3, 4, 1}, {4, 5, 2}, {3, 5, 1}});
  dense_matrix signs = ones(6);
  make_hostile(signs, 4, 5);
  for (const auto& s : {ones(6), signs}) {
    const auto r = solve(w, s, 0, 2);
    EXPECT_DOUBLE_EQ(r.resistance, 2);
    EXPECT_DOUBLE_EQ(r.fidelity, 1);
    EXPECT_DOUBLE_EQ(r.volts(1), 0.5);
    for (int i = 3; i < 6; ++i) {
      EXPECT_EQ(r.volts(i), 0);
      EXPECT_EQ(r.totals(i), 0);
    }
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) {
        EXPECT_TRUE(std::isfinite(r.friends(i, j)));
        EXPECT_TRUE(std::isfinite(r.enemies(i, j)));
      }
  }
  // Even a NaN conductance inside the cut-off group stays out of the pair.
  w(3, 4) = w(4, 3) = std::numeric_limits<double>::quiet_NaN();
  const auto r = solve(w, ones(6), 0, 2);
  EXPECT_DOUBLE_EQ(r.resistance, 2);
  EXPECT_EQ(r.volts(4), 0);
}

TEST(SymmetricSolve, MatchesLiteralSystemAndKirchhoffOnRandomNetworks) {
  std::mt19937 rng(20261222);
  for (int trial = 0; trial < 30; ++trial) {
    const int n = 3 + trial % 25;
    const dense_matrix w = random_connected(n, 2 * n, rng);
    const int a = trial % n, b = (trial * 7 + 1) % n == a ? (a + 1) % n : (trial * 7 + 1) % n;
    const auto r = solve(w, ones(n), a, b);
    const dense_matrix oracle = literal_voltages(w, a, b);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(r.volts(i), oracle(i), 1e-12) << "node " << i;
    // Current law at every free node; the source's outflow is the sink's inflow.
    for (int i = 0; i < n; ++i) {
      if (i == a || i == b) continue;
      double net = 0;
      for (int j = 0; j < n; ++j) net += w(i, j) * (r.volts(i) - r.volts(j));
      EXPECT_NEAR(net, 0, 1e-12);
    }
    EXPECT_NEAR(r.totals(a), 1 / r.resistance, 1e-12);
  }
}

TEST(SymmetricSolve, HostileTieRoutesThroughSplit) {
  // Path 0 - 1 - 2: second tie hostile gives fidelity -1, both hostile +1.
  dense_matrix one = ones(3);
  make_hostile(one, 1, 2);
  EXPECT_EQ(solve(path3(), one, 0, 2).fidelity, -1);
  make_hostile(one, 0, 1);
  EXPECT_EQ(solve(path3(), one, 0, 2).fidelity, 1);
  // A sign below 1 anywhere, even between unconnected nodes, splits: with a
  // sign of 0.5 on the diagonal only, the currents are unchanged.
  dense_matrix diag = ones(3);
  diag(2, 2) = 0.5;
  const auto d = solve(path3(), diag, 0, 2);
  EXPECT_EQ(d.fidelity, 1);
  EXPECT_DOUBLE_EQ(d.resistance, 2);
}

TEST(SymmetricSolve, SourceFirstAndSinkLastAmongEqualVoltages) {
  // Node 0 hangs on the source 3 (both at 1 volt) and node 5 on the sink 1
  // (both at 0 volts), and node 4 is isolated at 0 volts. The source has the
  // higher index of its group and the sink the lower of its group, so an
  // order that lists equal voltages by index alone would start at node 0 and
  // end at node 5 or 4, losing the split and the total.
  const dense_matrix w = undirected(6, {{3, 0, 1}, {3, 2, 1}, {2, 1, 1}, {1, 5, 1}});
  dense_matrix signs = ones(6);
  make_hostile(signs, 2, 1);
  const auto r = solve(w, signs, 3, 1);
  EXPECT_DOUBLE_EQ(r.volts(0), 1);
  EXPECT_DOUBLE_EQ(r.volts(5), 0);
  EXPECT_DOUBLE_EQ(r.resistance, 2);
  EXPECT_DOUBLE_EQ(r.fidelity, -1);
  EXPECT_DOUBLE_EQ(r.enemies(2, 1), 0.5);
  EXPECT_DOUBLE_EQ(r.friends(3, 2), 0.5);
}

TEST(SymmetricSolve, RejectsShapesThatCannotBeSolved) {
  solve_result r(3);
  EXPECT_THROW(solve_votes_symmetric(path3(), ones(3), 1, 1, r.resistance, r.fidelity, r.volts,
                                     r.totals, r.reduced, r.friends, r.enemies),
               std::invalid_argument);
  EXPECT_THROW(solve_votes_symmetric(path3(), ones(3), 0, 3, r.resistance, r.fidelity, r.volts,
                                     r.totals, r.reduced, r.friends, r.enemies),
               std::invalid_argument);
}
