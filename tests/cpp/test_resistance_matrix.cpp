// The dense resistance matrix and resistance sums against the defining
// procedure (a unit current in at a, out at b, the Laplacian grounded at b
// solved by plain Gaussian elimination): on random weighted networks,
// several components and isolated nodes, infinite ties, parallel ties and
// loops; rings and nearly cut networks of wide strength range against
// their closed forms; the same bits on any thread count; the checked call's
// refusals; and the engine choice and estimates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "expect_rejected.h"
#include "host/calls_resistance_matrix.h"
#include "tarnwick/electric_estimates.h"
#include "tarnwick/resistance_matrix.h"
#include "tarnwick/threads.h"

using tarnwick::dense_resistance_status;
using tarnwick::undirected_ties;

namespace {

const double inf = std::numeric_limits<double>::infinity();

void add(undirected_ties& t, int a, int b, double g) {
  t.from.push_back(a);
  t.to.push_back(b);
  t.strength.push_back(g);
}

// The defining procedure: infinite ties merge their ends (labels by
// repeated relaxation), then for each pair the grounded Laplacian of the
// merged network is solved for a unit current by Gaussian elimination
// with partial pivoting; a pair the current cannot reach is Inf apart.
std::vector<int> components(const undirected_ties& t);

std::vector<double> oracle(const undirected_ties& t) {
  const int n = t.nodes;
  const std::vector<int> comp = components(t);
  std::vector<int> label(n);
  for (int i = 0; i < n; ++i) label[i] = i;
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t k = 0; k < t.from.size(); ++k) {
      if (!std::isinf(t.strength[k])) continue;
      const int a = label[t.from[k]], b = label[t.to[k]];
      if (a == b) continue;
      const int low = std::min(a, b), high = std::max(a, b);
      for (int& l : label)
        if (l == high) l = low;
      changed = true;
    }
  }
  std::vector<double> lap(static_cast<std::size_t>(n) * n, 0.0);
  auto L = [&](int i, int j) -> double& { return lap[i + static_cast<std::size_t>(n) * j]; };
  for (std::size_t k = 0; k < t.from.size(); ++k) {
    const int a = label[t.from[k]], b = label[t.to[k]];
    if (a == b || std::isinf(t.strength[k])) continue;
    L(a, b) -= t.strength[k];
    L(b, a) -= t.strength[k];
    L(a, a) += t.strength[k];
    L(b, b) += t.strength[k];
  }
  std::vector<double> r(static_cast<std::size_t>(n) * n, 0.0);
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b) {
      const int p = label[a], q = label[b];
      if (p == q) continue;
      if (comp[a] != comp[b]) {
        r[a + static_cast<std::size_t>(n) * b] = inf;
        continue;
      }
      // Rows and columns of the merged nodes of the pair's component other
      // than q; a unit current enters at p.
      std::vector<int> keep;
      for (int v = 0; v < n; ++v)
        if (label[v] == v && v != q && comp[v] == comp[q]) keep.push_back(v);
      const int m = static_cast<int>(keep.size());
      std::vector<std::vector<double>> A(m, std::vector<double>(m + 1, 0.0));
      int row_p = -1;
      for (int i = 0; i < m; ++i) {
        for (int j = 0; j < m; ++j) A[i][j] = L(keep[i], keep[j]);
        if (keep[i] == p) row_p = i;
      }
      A[row_p][m] = 1;
      // The rows were swapped by the pivoting, but the unknowns keep their
      // order: x[row_p] is p's voltage.
      bool singular = false;
      for (int c = 0; c < m && !singular; ++c) {
        int best = c;
        for (int i = c + 1; i < m; ++i)
          if (std::fabs(A[i][c]) > std::fabs(A[best][c])) best = i;
        if (std::fabs(A[best][c]) < 1e-300) { singular = true; break; }
        std::swap(A[c], A[best]);
        for (int i = c + 1; i < m; ++i) {
          const double f = A[i][c] / A[c][c];
          for (int j = c; j <= m; ++j) A[i][j] -= f * A[c][j];
        }
      }
      double value = inf;
      if (!singular) {
        std::vector<double> x(m, 0.0);
        for (int i = m - 1; i >= 0; --i) {
          double s = A[i][m];
          for (int j = i + 1; j < m; ++j) s -= A[i][j] * x[j];
          x[i] = s / A[i][i];
        }
        value = x[row_p];
      }
      r[a + static_cast<std::size_t>(n) * b] = value;
    }
  return r;
}

// The components of the network without infinite ties merged away, for
// the oracle's unreachable pairs (its elimination sees them as singular).
std::vector<int> components(const undirected_ties& t) {
  std::vector<int> c(t.nodes);
  for (int i = 0; i < t.nodes; ++i) c[i] = i;
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t k = 0; k < t.from.size(); ++k) {
      if (!(t.strength[k] > 0)) continue;
      const int a = c[t.from[k]], b = c[t.to[k]];
      if (a == b) continue;
      for (int& l : c)
        if (l == std::max(a, b)) l = std::min(a, b);
      changed = true;
    }
  }
  return c;
}

void expect_matches_oracle(const undirected_ties& t, const char* label) {
  const std::size_t N = static_cast<std::size_t>(t.nodes);
  std::vector<double> got(N * N, -1);
  const auto report = tarnwick::dense_resistance_matrix(t, got.data());
  ASSERT_EQ(report.status, dense_resistance_status::solved) << label;
  const std::vector<double> want = oracle(t);
  const std::vector<int> comp = components(t);
  for (std::size_t a = 0; a < N; ++a)
    for (std::size_t b = 0; b < N; ++b) {
      const double g = got[a + N * b];
      EXPECT_EQ(g, got[b + N * a]) << label << ": not symmetric at " << a << ", " << b;
      if (comp[a] != comp[b]) {
        EXPECT_EQ(g, inf) << label << " " << a << " " << b;
      } else {
        EXPECT_NEAR(g, want[a + N * b], 1e-10 * want[a + N * b] + 1e-300)
            << label << " " << a << " " << b;
      }
    }
  // The sums are the matrix's rows and the components' halved totals.
  std::vector<double> sums, index;
  std::vector<int> partners;
  ASSERT_EQ(tarnwick::dense_resistance_sums(t, sums, index, partners).status,
            dense_resistance_status::solved);
  for (std::size_t a = 0; a < N; ++a) {
    double row = 0, total = 0;
    int others = 0;
    for (std::size_t b = 0; b < N; ++b) {
      if (comp[a] != comp[b]) continue;
      row += got[a + N * b];
      if (b != a) ++others;
      for (std::size_t c = 0; c < N; ++c)
        if (comp[c] == comp[a]) total += got[b + N * c];
    }
    EXPECT_NEAR(sums[a], row, 1e-10 * row) << label << " node " << a;
    EXPECT_NEAR(index[a], total / 2, 1e-10 * total) << label << " node " << a;
    EXPECT_EQ(partners[a], others) << label << " node " << a;
  }
}

undirected_ties random_ties(int n, int extra, std::mt19937& rng, double spread) {
  undirected_ties t;
  t.nodes = n;
  std::uniform_real_distribution<double> u(0, 1);
  for (int i = 1; i < n; ++i)
    add(t, i, static_cast<int>(u(rng) * i), std::pow(10.0, spread * (u(rng) - 0.5)));
  for (int k = 0; k < extra; ++k)
    add(t, static_cast<int>(u(rng) * n), static_cast<int>(u(rng) * n),
        std::pow(10.0, spread * (u(rng) - 0.5)));
  return t;
}

}  // namespace

TEST(DenseResistanceMatrix, MatchesTheDefiningProcedure) {
  std::mt19937 rng(7);
  // Connected, strengths over two and over six orders of magnitude.
  expect_matches_oracle(random_ties(40, 60, rng, 2), "random");
  expect_matches_oracle(random_ties(30, 20, rng, 6), "wide strengths");
  // Several components, isolated nodes, a loop, parallel ties and a tie of 0.
  undirected_ties t;
  t.nodes = 9;
  add(t, 0, 1, 2);
  add(t, 1, 2, 1);
  add(t, 2, 0, 3);
  add(t, 0, 1, 0.5);
  add(t, 4, 5, 1.5);
  add(t, 5, 5, 7);
  add(t, 6, 7, 0);
  expect_matches_oracle(t, "components");
  // Infinite ties: a chain merged into one node, and a pair merged apart
  // from the rest.
  undirected_ties m;
  m.nodes = 8;
  add(m, 0, 1, inf);
  add(m, 1, 2, inf);
  add(m, 2, 3, 1);
  add(m, 3, 4, 2);
  add(m, 4, 0, 1);
  add(m, 0, 3, 0.25);
  add(m, 6, 7, inf);
  add(m, 5, 6, 1);
  expect_matches_oracle(m, "infinite ties");
  // The unit of the strengths changes nothing but the unit of the results.
  undirected_ties huge = random_ties(12, 10, rng, 1), tiny = huge;
  for (double& g : huge.strength) g *= 1e300;
  for (double& g : tiny.strength) g *= 1e-300;
  expect_matches_oracle(huge, "strengths near 1e300");
  expect_matches_oracle(tiny, "strengths near 1e-300");
}

TEST(DenseResistanceMatrix, SameBitsOnAnyNumberOfThreads) {
  std::mt19937 rng(11);
  const undirected_ties t = random_ties(300, 600, rng, 3);
  const std::size_t N = 300;
  const int before = tarnwick::threads();
  std::vector<double> one(N * N), many(N * N);
  tarnwick::set_threads(1);
  tarnwick::dense_resistance_matrix(t, one.data());
  tarnwick::set_threads(6);
  tarnwick::dense_resistance_matrix(t, many.data());
  tarnwick::set_threads(before);
  EXPECT_EQ(std::memcmp(one.data(), many.data(), N * N * sizeof(double)), 0);
}

// Rings as two parallel arcs, and parts held by ties far below their
// neighbours, against their closed forms: every value within the
// tolerance, including pairs inside a part far from the first ground.
TEST(DenseResistanceMatrix, StrengthsOfWideRangeWithinTheTolerance) {
  struct ring_case {
    std::vector<double> strength;
    int a, b;
  };
  const std::vector<ring_case> rings = {
      {{1e-8, 1e-31, 1e-34, 1e-21, 1}, 2, 3},
      {{1e-41, 1e-154, 1e-172, 1e-103, 1e117}, 2, 3},
      {{1, 1e-150, 1e150, 1e-20, 3}, 0, 2},
      {{1e-12, 1, 1, 1, 1, 1}, 0, 1},
  };
  for (const ring_case& c : rings) {
    undirected_ties t;
    const int n = static_cast<int>(c.strength.size());
    t.nodes = n;
    for (int i = 0; i < n; ++i) add(t, i, (i + 1) % n, c.strength[i]);
    // Tie i joins i and i + 1: the arc from a up to b and the arc back.
    double one = 0, other = 0;
    for (int i = 0; i < n; ++i) ((i >= c.a && i < c.b) ? one : other) += 1 / c.strength[i];
    const double exact = 1 / (1 / one + 1 / other);
    std::vector<double> r(static_cast<std::size_t>(n) * n);
    const auto report = tarnwick::dense_resistance_matrix(t, r.data());
    ASSERT_EQ(report.status, dense_resistance_status::solved) << "ring from " << c.strength[0];
    EXPECT_EQ(report.loose_pairs, 0) << "ring from " << c.strength[0];
    EXPECT_NEAR(r[c.a + static_cast<std::size_t>(n) * c.b], exact, 1e-10 * exact)
        << "ring from " << c.strength[0];
  }
  // Two triangles joined by one tie of 1e-20, and two 6-cliques joined by
  // two ties of 1e-14: the far part's own pairs are 2/3 and 1/3 apart.
  undirected_ties tri;
  tri.nodes = 6;
  for (int base : {0, 3}) {
    add(tri, base, base + 1, 1);
    add(tri, base + 1, base + 2, 1);
    add(tri, base + 2, base, 1);
  }
  add(tri, 2, 3, 1e-20);
  std::vector<double> r(36, -1);
  const auto report = tarnwick::dense_resistance_matrix(tri, r.data());
  ASSERT_EQ(report.status, dense_resistance_status::solved);
  EXPECT_EQ(report.loose_pairs, 0);
  EXPECT_NEAR(r[0 + 6 * 1], 2.0 / 3, 1e-12);
  EXPECT_NEAR(r[4 + 6 * 5], 2.0 / 3, 1e-12);
  EXPECT_NEAR(r[2 + 6 * 3], 1e20, 1e10);
  EXPECT_NEAR(r[0 + 6 * 5], 1e20 + 4.0 / 3, 1e10);
  undirected_ties cliques;
  cliques.nodes = 12;
  for (int base : {0, 6})
    for (int i = 0; i < 6; ++i)
      for (int j = i + 1; j < 6; ++j) add(cliques, base + i, base + j, 1);
  add(cliques, 0, 6, 1e-14);
  add(cliques, 1, 7, 1e-14);
  std::vector<double> c(144);
  ASSERT_EQ(tarnwick::dense_resistance_matrix(cliques, c.data()).loose_pairs, 0);
  EXPECT_NEAR(c[0 + 12 * 11], 5e13, 5e3);
  EXPECT_NEAR(c[9 + 12 * 10], 1.0 / 3, 1e-12);
  EXPECT_NEAR(c[2 + 12 * 3], 1.0 / 3, 1e-12);
}

TEST(DenseResistanceMatrix, RefusesBadInput) {
  // The checked call: NaN and negative strengths, ends out of range.
  const int ends[] = {0, 1, 1, 2}, n = 3, E = 2;
  double r[9];
  int status = -1;
  double loose[3];
  const double nan_strength[] = {1, std::nan("")}, negative[] = {1, -1};
  expect_rejected([&] { tarnwick::call_dense_resistance_matrix(ends, &n, &E, nan_strength, r, &status, loose); },
                  "strength (argument 4) is nan at tie 2");
  expect_rejected([&] { tarnwick::call_dense_resistance_matrix(ends, &n, &E, negative, r, &status, loose); },
                  "strength (argument 4) is -1 at tie 2");
  const int far[] = {0, 1, 1, 5}, ok_n = 3;
  const double fine[] = {1, 1};
  expect_rejected([&] { tarnwick::call_dense_resistance_matrix(far, &ok_n, &E, fine, r, &status, loose); },
                  "has head 5; node numbers must lie in 0..2");
}

TEST(ElectricEstimates, EngineByPredictedTimeWithinTheMemory) {
  using tarnwick::electric_engine;
  using tarnwick::electric_measure;
  // A long ring: its sparse factor is tiny, the dense inverse n^3.
  const int n = 3000;
  std::vector<int> from, to;
  std::vector<double> g(n, 1.0);
  for (int i = 0; i < n; ++i) {
    from.push_back(i);
    to.push_back((i + 1) % n);
  }
  const auto ring = tarnwick::choose_electric_engine(electric_measure::resistance_sums, n, from,
                                                     to, g, 0, 1e12, 1);
  EXPECT_TRUE(ring.sparse_takes);
  EXPECT_EQ(ring.engine, electric_engine::sparse);
  EXPECT_LT(ring.sparse_seconds, ring.dense_seconds);
  EXPECT_GT(ring.factor_bytes, 0);
  EXPECT_LT(ring.factor_bytes, 1e6);
  // An infinite strength: only the dense engine takes it.
  std::vector<double> with_inf = g;
  with_inf[5] = std::numeric_limits<double>::infinity();
  const auto merged = tarnwick::choose_electric_engine(electric_measure::resistance_sums, n, from,
                                                       to, with_inf, 0, 1e12, 1);
  EXPECT_FALSE(merged.sparse_takes);
  EXPECT_EQ(merged.engine, electric_engine::dense);
  // Whichever fits: a limit below the dense matrices but above the
  // sparse engine takes the sparse one, for pairs too.
  const auto tight = tarnwick::choose_electric_engine(electric_measure::pair_resistances, n, from,
                                                      to, g, 4.5e6, 1e9, 1);
  EXPECT_GT(tight.dense_bytes, 1e9);
  EXPECT_LT(tight.sparse_bytes, 1e9);
  EXPECT_EQ(tight.engine, electric_engine::sparse);
  // Every pair of a large network as a list: its pairs alone exceed the
  // limit on either engine, so the estimate grows with the pairs.
  tarnwick::electric_call all;
  all.measure = electric_measure::pair_resistances;
  all.engine = electric_engine::sparse;
  all.n = 20000;
  all.ties = 8 * 20000;
  all.pairs = 20000.0 * 19999 / 2;
  EXPECT_GT(tarnwick::electric_peak_bytes(all), 1e10);
  // The signed flow betweenness holds all ordered pairs' sums as matrices.
  tarnwick::electric_call signed_flow = all;
  signed_flow.measure = electric_measure::signed_flow_betweenness;
  signed_flow.engine = electric_engine::dense;
  EXPECT_GT(tarnwick::electric_peak_bytes(signed_flow), 30 * 8 * 20000.0 * 20000);
}
