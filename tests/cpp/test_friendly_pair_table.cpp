// All pairs of a friendly symmetric network over the table of tie flows:
// against the factorised pairs solved one by one, on networks of one and
// of several components (with isolates), identical bits on any thread
// count, the cases it leaves to the per-pair loop; the table over several
// inverses with conductances per pair and direction against a direct loop;
// and the threaded Cholesky factor and inverse against LAPACK's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "electric/dense/cholesky_inverse.h"
#include "electric/dense/friendly_pair_table.h"
#include "electric/dense/laplacian_pairs.h"
#include "electric/resistance_internal.h"
#include "fixtures.h"
#include "tarnwick/threads.h"

extern "C" void dpotri_(const char* uplo, const int* n, double* a, const int* lda, int* info,
                        std::size_t uplo_length);
extern "C" void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info,
                        std::size_t uplo_length);

using namespace fixtures;

namespace {

struct pair_results {
  explicit pair_results(int n, std::size_t count) : r(count, -7.0), q(count, -7.0) {
    for (auto& s : sums) s = zeros(n);
  }
  std::vector<double> r, q;
  dense_matrix sums[6];
  tarnwick::current_sum_matrices at() { return {&sums[0], &sums[1], &sums[2], &sums[3], &sums[4], &sums[5]}; }
};

struct pair_list {
  std::vector<int> s, t;
};

// Every ordered pair of distinct nodes, shuffled, with a few listed twice.
pair_list shuffled_pairs(int n, std::mt19937& rng) {
  const node_pairs p = ordered_pairs(n);
  std::vector<std::size_t> order(p.sources.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::shuffle(order.begin(), order.end(), rng);
  pair_list out;
  for (std::size_t k : order) out.s.push_back(p.sources[k]), out.t.push_back(p.sinks[k]);
  for (int k = 0; k < 5; ++k) out.s.push_back(out.s[k]), out.t.push_back(out.t[k]);
  return out;
}

// The pairs through the table, and one by one through the same factorisation.
pair_results by_table(const dense_matrix& w, const pair_list& p, bool& used) {
  tarnwick::laplacian_pairs fast;
  EXPECT_TRUE(fast.prepare(w, ones(w.rows())));
  pair_results out(w.rows(), p.s.size());
  fast.load(out.at());
  used = fast.add_friendly_pairs(p.s.data(), p.t.data(), p.s.size(), out.r.data(), out.q.data(),
                                 [](std::size_t) {});
  fast.flush(out.at());
  return out;
}

pair_results one_by_one(const dense_matrix& w, const pair_list& p) {
  tarnwick::laplacian_pairs fast;
  EXPECT_TRUE(fast.prepare(w, ones(w.rows())));
  pair_results out(w.rows(), p.s.size());
  fast.load(out.at());
  for (std::size_t k = 0; k < p.s.size(); ++k)
    EXPECT_TRUE(fast.add_pair(p.s[k], p.t[k], out.r[k], out.q[k]));
  fast.flush(out.at());
  return out;
}

// R and fidelity exactly (a pair's values do not depend on how it ran);
// each sum 1e-10 relative plus 1e-13 of its largest entry.
void expect_close(const pair_results& got, const pair_results& want, const std::string& label) {
  for (std::size_t k = 0; k < want.r.size(); ++k) {
    EXPECT_EQ(got.r[k], want.r[k]) << label << " pair " << k;
    EXPECT_EQ(got.q[k], want.q[k]) << label << " pair " << k;
  }
  for (int m = 0; m < 6; ++m) {
    double scale = 0;
    for (unsigned e = 0; e < want.sums[m].size(); ++e)
      scale = std::max(scale, std::fabs(want.sums[m](e)));
    int wrong = 0;
    for (unsigned e = 0; e < want.sums[m].size(); ++e) {
      const double a = got.sums[m](e), b = want.sums[m](e);
      if (!(std::fabs(a - b) <= 1e-10 * std::fabs(b) + 1e-13 * scale) && wrong++ < 3)
        ADD_FAILURE() << label << " sum " << m << " entry " << e << ": " << a << " vs " << b;
    }
  }
}

// Nodes `parts` apart (node k in part k % parts), each part a random
// connected network, plus `isolates` nodes without ties at the end.
dense_matrix several_parts(int n, int parts, int isolates, std::mt19937& rng) {
  dense_matrix w = zeros(n + isolates);
  for (int c = 0; c < parts; ++c) {
    std::vector<int> nodes;
    for (int k = c; k < n; k += parts) nodes.push_back(k);
    const int m = static_cast<int>(nodes.size());
    const dense_matrix part = random_connected(m, m, rng);
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < m; ++j) w(nodes[i], nodes[j]) = part(i, j);
  }
  return w;
}

TEST(FriendlyPairTable, MatchesThePairsOneByOne) {
  std::mt19937 rng(5);
  struct network_case {
    const char* name;
    dense_matrix w;
  };
  const network_case cases[] = {
      {"path of three", path3()},
      {"connected, 40 nodes", random_connected(40, 70, rng)},
      {"dense, 25 nodes", random_connected(25, 400, rng)},
      {"three parts and two isolates", several_parts(33, 3, 2, rng)},
      {"a single tie beside a triangle", undirected(6, {{0, 4, 2.5}, {1, 2, 1}, {2, 3, 0.5}, {1, 3, 4}})},
  };
  for (const auto& c : cases) {
    const pair_list pairs = shuffled_pairs(c.w.rows(), rng);
    bool used = false;
    const pair_results got = by_table(c.w, pairs, used);
    EXPECT_TRUE(used) << c.name;
    expect_close(got, one_by_one(c.w, pairs), c.name);
  }
}

TEST(FriendlyPairTable, PairsAcrossPartsAddNothing) {
  // Nodes 0-1-2 and 3-4: a pair across has R = Inf and fidelity 1, and the
  // sums hold only the currents of the pair within.
  const dense_matrix w = undirected(5, {{0, 1, 1}, {1, 2, 1}, {3, 4, 2}});
  const pair_list p{{0, 3, 2, 4}, {4, 1, 0, 2}};
  bool used = false;
  const pair_results got = by_table(w, p, used);
  ASSERT_TRUE(used);
  EXPECT_EQ(got.r[0], std::numeric_limits<double>::infinity());
  EXPECT_EQ(got.r[1], std::numeric_limits<double>::infinity());
  EXPECT_EQ(got.r[3], std::numeric_limits<double>::infinity());
  EXPECT_DOUBLE_EQ(got.r[2], 2);
  for (double q : got.q) EXPECT_EQ(q, 1);
  // One unit of current from 2 to 0: 1 on (2,1) and (1,0); by sqrt(2) and 2
  // at one unit of power and of voltage.
  using tarnwick::current_sum;
  for (int m = 0; m < 6; ++m)
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j) {
        const bool carries = (i == 2 && j == 1) || (i == 1 && j == 0);
        double want = 0;
        if (carries && m == current_sum::friend_unit_current) want = 1;
        if (carries && m == current_sum::friend_unit_power) want = 1 / std::sqrt(2.0);
        if (carries && m == current_sum::friend_unit_voltage) want = 0.5;
        EXPECT_NEAR(got.sums[m](i, j), want, 1e-15) << m << " " << i << " " << j;
      }
}

TEST(FriendlyPairTable, SameBitsOnAnyThreadCount) {
  // Through the entry point's loop, with ties in many blocks and two parts.
  const int saved = tarnwick::threads();
  std::mt19937 rng(9);
  const dense_matrix w = several_parts(90, 2, 1, rng);
  const int n = w.rows();
  pair_list p;
  for (int a = 0; a < n; ++a)
    for (int b = a + 1; b < n; ++b) p.s.push_back(a), p.t.push_back(b);
  const auto run = [&](int threads) {
    tarnwick::set_threads(threads);
    pair_results out(n, p.s.size());
    dense_matrix r(1, p.s.size(), true, 0.0), q(1, p.s.size(), true, 0.0);
    tarnwick::resistances_over_pairs(w, ones(n), p.s.data(), p.t.data(),
                                     static_cast<int>(p.s.size()), r, q, out.at());
    std::memcpy(out.r.data(), r.getArray(), sizeof(double) * p.s.size());
    std::memcpy(out.q.data(), q.getArray(), sizeof(double) * p.s.size());
    return out;
  };
  const pair_results one = run(1);
  for (int t : {2, 7}) {
    const pair_results other = run(t);
    EXPECT_EQ(std::memcmp(one.r.data(), other.r.data(), sizeof(double) * one.r.size()), 0) << t;
    EXPECT_EQ(std::memcmp(one.q.data(), other.q.data(), sizeof(double) * one.q.size()), 0) << t;
    for (int m = 0; m < 6; ++m)
      EXPECT_EQ(std::memcmp(one.sums[m].getArray(), other.sums[m].getArray(),
                            sizeof(double) * one.sums[m].size()),
                0)
          << t << " threads, sum " << m;
  }
  tarnwick::set_threads(saved);
}

TEST(FriendlyPairTable, LeavesToThePerPairLoopWhatItDoesNotSolve) {
  std::mt19937 rng(3);
  const dense_matrix w = random_connected(12, 20, rng);
  struct decline_case {
    const char* name;
    dense_matrix signs;
    pair_list pairs;
  };
  dense_matrix hostile = ones(12);
  make_hostile(hostile, 0, w(0, 1) > 0 ? 1 : 2);
  const decline_case cases[] = {
      {"hostile tie", hostile, shuffled_pairs(12, rng)},
      {"fewer pairs than half the nodes", ones(12), {{0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}}},
      {"a pair from a node to itself", ones(12), {{0, 1, 2, 3, 4, 5, 6}, {1, 2, 3, 3, 5, 6, 7}}},
  };
  for (const auto& c : cases) {
    tarnwick::laplacian_pairs fast;
    ASSERT_TRUE(fast.prepare(w, c.signs)) << c.name;
    pair_results out(12, c.pairs.s.size());
    fast.load(out.at());
    EXPECT_FALSE(fast.add_friendly_pairs(c.pairs.s.data(), c.pairs.t.data(), c.pairs.s.size(),
                                         out.r.data(), out.q.data(), [](std::size_t) {}))
        << c.name;
    fast.flush(out.at());
    for (double x : out.r) EXPECT_EQ(x, -7) << c.name;
    for (auto& m : out.sums)
      for (unsigned e = 0; e < m.size(); ++e) EXPECT_EQ(m(e), 0) << c.name;
  }
}

// Several parts, each pair over the one it names, conductances applied per
// pair and direction (a tie and its mirror of different conductance): the
// sums of a direct loop over the mirrored ties, to rounding. The parts are
// arbitrary matrices (a table reads them, whatever they invert), so a pair
// read from the wrong part shows. Pairs of resistance 0 or Inf add nothing.
TEST(FriendlyPairTable, PairsTakeThePartTheyNameWithConductancesPerDirection) {
  const int saved = tarnwick::threads();
  std::mt19937 rng(21);
  const int n = 23;
  dense_matrix w = random_connected(n, 40, rng);
  std::uniform_real_distribution<double> value(-1, 1), conductance(0.5, 2);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if (w(i, j) != 0 && i < j) w(i, j) = conductance(rng);
  const tarnwick::tie_graph ties(w);
  ASSERT_TRUE(ties.mirrored());
  std::vector<std::vector<double>> parts(3, std::vector<double>(n * n));
  for (auto& part : parts)
    for (double& x : part) x = value(rng);
  const std::vector<const double*> over_parts = {parts[0].data(), parts[1].data(), parts[2].data()};
  const pair_list p = shuffled_pairs(n, rng);
  const std::size_t count = p.s.size();
  std::vector<std::uint8_t> over(count);
  std::vector<double> r(count);
  std::uniform_int_distribution<int> which(0, 2);
  for (std::size_t k = 0; k < count; ++k) {
    over[k] = static_cast<std::uint8_t>(which(rng));
    r[k] = k == 3 ? 0 : k == 8 ? std::numeric_limits<double>::infinity() : conductance(rng);
  }
  // The direct loop.
  const std::size_t slots = static_cast<std::size_t>(ties.ties());
  std::vector<double> want[3] = {std::vector<double>(slots, 0.0), std::vector<double>(slots, 0.0),
                                 std::vector<double>(slots, 0.0)};
  for (std::size_t k = 0; k < count; ++k) {
    if (!(r[k] > 0) || !std::isfinite(r[k])) continue;
    const double* g = parts[over[k]].data();
    const int s = p.s[k], t = p.t[k];
    for (const auto& u : ties.mirrored_ties()) {
      const double f = (g[u.i + n * s] - g[u.j + n * s]) - (g[u.i + n * t] - g[u.j + n * t]);
      const double flow = f > 0 ? u.c_up * f : u.c_down * -f;
      const std::uint32_t slot = f > 0 ? u.up : u.down;
      want[0][slot] += flow;
      want[1][slot] += flow / std::sqrt(r[k]);
      want[2][slot] += flow / r[k];
    }
  }
  std::vector<double> first[3];
  for (int threads : {1, 3}) {
    tarnwick::set_threads(threads);
    const tarnwick::friendly_pair_table table(ties, over_parts,
                                              tarnwick::friendly_pair_table::conductance::per_pair);
    std::vector<double> got[3] = {std::vector<double>(slots, 0.0), std::vector<double>(slots, 0.0),
                                  std::vector<double>(slots, 0.0)};
    table.add_pairs_over(p.s.data(), p.t.data(), over.data(), r.data(), count,
                         {got[0].data(), got[1].data(), got[2].data()}, [](std::size_t) {});
    for (int m = 0; m < 3; ++m) {
      for (std::size_t e = 0; e < slots; ++e)
        EXPECT_NEAR(got[m][e], want[m][e], 1e-12 * std::fabs(want[m][e]) + 1e-13)
            << "sum " << m << " slot " << e << ", " << threads << " threads";
      if (first[m].empty())
        first[m] = got[m];
      else
        EXPECT_EQ(std::memcmp(first[m].data(), got[m].data(), sizeof(double) * slots), 0) << m;
    }
  }
  tarnwick::set_threads(saved);
}

// A random symmetric positive definite matrix: B B' + n I.
std::vector<double> positive_definite(int n, std::mt19937& rng) {
  std::normal_distribution<double> z;
  std::vector<double> b(static_cast<std::size_t>(n) * n), m(b.size(), 0.0);
  for (double& x : b) x = z(rng);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double s = i == j ? n : 0;
      for (int k = 0; k < n; ++k) s += b[i + n * k] * b[j + n * k];
      m[i + static_cast<std::size_t>(n) * j] = s;
    }
  return m;
}

TEST(CholeskyInverse, MatchesLapackAndKeepsItsBitsOnAnyThreadCount) {
  const int saved = tarnwick::threads();
  std::mt19937 rng(13);
  for (int n : {1, 5, 127, 128, 129, 300}) {
    const std::vector<double> a = positive_definite(n, rng);
    std::vector<double> want = a;
    int info = 0;
    dpotrf_("L", &n, want.data(), &n, &info, 1);
    ASSERT_EQ(info, 0);
    std::vector<double> want_factor = want;
    dpotri_("L", &n, want.data(), &n, &info, 1);
    std::vector<double> first;
    for (int t : {1, 2, 7}) {
      tarnwick::set_threads(t);
      std::vector<double> got = a;
      ASSERT_EQ(tarnwick::cholesky_factor(got.data(), n), 0) << n;
      double largest = 0;
      for (int j = 0; j < n; ++j)
        for (int i = j; i < n; ++i) largest = std::max(largest, std::fabs(want_factor[i + n * j]));
      for (int j = 0; j < n; ++j)
        for (int i = j; i < n; ++i)
          ASSERT_NEAR(got[i + n * j], want_factor[i + n * j], 1e-13 * largest) << n << " " << i << " " << j;
      ASSERT_TRUE(tarnwick::invert_from_cholesky(got.data(), n));
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
          const double w = want[std::max(i, j) + n * std::min(i, j)];  // dpotri fills the lower half
          ASSERT_NEAR(got[i + n * j], w, 1e-12 * std::fabs(w) + 1e-15) << n << " " << i << " " << j;
          ASSERT_EQ(got[i + n * j], got[j + n * i]);
        }
      if (first.empty())
        first = got;
      else
        EXPECT_EQ(std::memcmp(first.data(), got.data(), sizeof(double) * got.size()), 0) << n << " " << t;
    }
  }
  tarnwick::set_threads(saved);
}

TEST(CholeskyInverse, ReportsTheFirstColumnThatIsNotPositive) {
  std::mt19937 rng(17);
  for (int bad : {0, 60, 128, 200}) {
    const int n = 260;
    std::vector<double> a = positive_definite(n, rng);
    // A zero row and column at `bad`: not positive definite there.
    for (int k = 0; k < n; ++k) a[bad + n * k] = a[k + n * bad] = 0;
    std::vector<double> want = a;
    int info = 0;
    dpotrf_("L", &n, want.data(), &n, &info, 1);
    EXPECT_EQ(tarnwick::cholesky_factor(a.data(), n), info) << bad;
    EXPECT_EQ(info, bad + 1);
  }
}

}  // namespace
