// The tests of a tie list for the reading of networks, against direct
// transcriptions of their definitions on random small lists (repeated
// pairs, loops, signed zeros and NaN weights among them), a few lists worked
// by hand, and the argument checks of the host calls.
#include <gtest/gtest.h>

#include "expect_rejected.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "host/calls_reading.h"
#include "paths/tie_lists.h"

namespace {

struct tie_list {
  std::vector<int> ends;  // tails, then heads
  std::vector<double> w;
  int n;
  std::size_t m() const { return w.size(); }
  int tail(std::size_t k) const { return ends[k]; }
  int head(std::size_t k) const { return ends[m() + k]; }
};

tie_list make(int n, const std::vector<int>& tails, const std::vector<int>& heads,
              const std::vector<double>& w) {
  tie_list t{tails, w, n};
  t.ends.insert(t.ends.end(), heads.begin(), heads.end());
  return t;
}

// Equal as the tests compare weights: as numbers, a NaN only to itself.
bool same_weight(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b;
}

bool reverses(const tie_list& t, std::size_t j, std::size_t k) {
  return t.tail(j) == t.head(k) && t.head(j) == t.tail(k) && same_weight(t.w[j], t.w[k]);
}

// Pairs each non-loop tie with an unused reverse; symmetric when all pair.
bool symmetric_oracle(const tie_list& t) {
  std::vector<bool> used(t.m(), false);
  for (std::size_t k = 0; k < t.m(); ++k) {
    if (t.tail(k) == t.head(k) || used[k]) continue;
    bool found = false;
    for (std::size_t j = 0; j < t.m() && !found; ++j)
      if (j != k && !used[j] && reverses(t, j, k)) {
        used[j] = used[k] = true;
        found = true;
      }
    if (!found) return false;
  }
  return true;
}

bool all_reversed_oracle(const tie_list& t) {
  bool any = false;
  for (std::size_t k = 0; k < t.m(); ++k) {
    if (t.tail(k) == t.head(k)) continue;
    any = true;
    bool found = false;
    for (std::size_t j = 0; j < t.m(); ++j) found = found || reverses(t, j, k);
    if (!found) return false;
  }
  return any;
}

std::size_t first_parallel_oracle(const tie_list& t, bool ordered) {
  auto counts = [&](std::size_t k) { return t.tail(k) != t.head(k) && t.w[k] > 0; };
  for (std::size_t k = 0; k < t.m(); ++k) {
    if (!counts(k)) continue;
    for (std::size_t j = 0; j < k; ++j) {
      if (!counts(j)) continue;
      const bool same = t.tail(j) == t.tail(k) && t.head(j) == t.head(k);
      const bool swapped = t.tail(j) == t.head(k) && t.head(j) == t.tail(k);
      if (same || (!ordered && swapped)) return k;
    }
  }
  return t.m();
}

// A random list over few nodes and few weights, so that reverses, repeats
// and loops are common; half the lists are made symmetric by mirroring.
tie_list random_list(std::mt19937& rng) {
  const int n = 1 + static_cast<int>(rng() % 5);
  const std::size_t half = rng() % 7;
  const std::vector<double> weights{1, 2, 0, -0.0, std::nan(""), 0.5};
  std::vector<int> tails, heads;
  std::vector<double> w;
  for (std::size_t k = 0; k < half; ++k) {
    tails.push_back(static_cast<int>(rng() % n));
    heads.push_back(static_cast<int>(rng() % n));
    w.push_back(weights[rng() % weights.size()]);
  }
  if (rng() % 2) {
    const std::size_t given = tails.size();
    for (std::size_t k = 0; k < given; ++k) {
      tails.push_back(heads[k]);
      heads.push_back(tails[k]);
      // The mirrored -0 as +0: equal weights.
      w.push_back(w[k] == 0 ? 0.0 : w[k]);
    }
    if (rng() % 3 == 0 && !tails.empty()) {  // one tie perturbed
      const std::size_t k = rng() % tails.size();
      w[k] = 7;
    }
  }
  // Listed in a random order: a mirror need not follow its tie.
  std::vector<std::size_t> order(tails.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::shuffle(order.begin(), order.end(), rng);
  std::vector<int> t2, h2;
  std::vector<double> w2;
  for (std::size_t k : order) {
    t2.push_back(tails[k]);
    h2.push_back(heads[k]);
    w2.push_back(w[k]);
  }
  return make(n, t2, h2, w2);
}

TEST(TieLists, AgreeWithTheirDefinitionsOnRandomLists) {
  std::mt19937 rng(7);
  int symmetric = 0, reversed = 0, parallel = 0;
  for (int trial = 0; trial < 4000; ++trial) {
    const tie_list t = random_list(rng);
    const std::string at = "trial " + std::to_string(trial);
    const bool s = tarnwick::paths::ties_symmetric(t.ends.data(), t.w.data(), t.n, t.m());
    EXPECT_EQ(s, symmetric_oracle(t)) << at;
    const bool r = tarnwick::paths::ties_all_reversed(t.ends.data(), t.w.data(), t.n, t.m());
    EXPECT_EQ(r, all_reversed_oracle(t)) << at;
    for (bool ordered : {false, true}) {
      const std::size_t p =
          tarnwick::paths::first_parallel_tie(t.ends.data(), t.w.data(), t.n, t.m(), ordered);
      EXPECT_EQ(p, first_parallel_oracle(t, ordered)) << at << " ordered " << ordered;
      parallel += p < t.m();
    }
    symmetric += s && t.m() > 0;
    reversed += r;
  }
  // The random lists reach both answers of every test.
  EXPECT_GT(symmetric, 100);
  EXPECT_GT(reversed, 100);
  EXPECT_GT(parallel, 100);
}

TEST(TieLists, WorkedLists) {
  // A 3-cycle one way is not symmetric; with its reverses it is.
  const tie_list cycle = make(3, {0, 1, 2}, {1, 2, 0}, {1, 1, 1});
  const tie_list both = make(3, {0, 1, 2, 1, 2, 0}, {1, 2, 0, 0, 1, 2}, {1, 1, 1, 1, 1, 1});
  using tarnwick::paths::first_parallel_tie;
  using tarnwick::paths::ties_all_reversed;
  using tarnwick::paths::ties_symmetric;
  EXPECT_FALSE(ties_symmetric(cycle.ends.data(), cycle.w.data(), 3, 3));
  EXPECT_TRUE(ties_symmetric(both.ends.data(), both.w.data(), 3, 6));
  EXPECT_TRUE(ties_all_reversed(both.ends.data(), both.w.data(), 3, 6));
  // Every node balanced, but 0 -> 1 has no reverse of weight 1.
  const tie_list unequal = make(2, {0, 1}, {1, 0}, {1, 2});
  EXPECT_FALSE(ties_symmetric(unequal.ends.data(), unequal.w.data(), 2, 2));
  // One reverse serves two ties: all reversed, yet not symmetric.
  const tie_list shared = make(2, {0, 0, 1}, {1, 1, 0}, {3, 3, 3});
  EXPECT_TRUE(ties_all_reversed(shared.ends.data(), shared.w.data(), 2, 3));
  EXPECT_FALSE(ties_symmetric(shared.ends.data(), shared.w.data(), 2, 3));
  // Loops only: symmetric, nothing reversed; no ties at all likewise.
  const tie_list loops = make(2, {1, 1}, {1, 1}, {1, 2});
  EXPECT_TRUE(ties_symmetric(loops.ends.data(), loops.w.data(), 2, 2));
  EXPECT_FALSE(ties_all_reversed(loops.ends.data(), loops.w.data(), 2, 2));
  EXPECT_TRUE(ties_symmetric(nullptr, nullptr, 0, 0));
  EXPECT_FALSE(ties_all_reversed(nullptr, nullptr, 0, 0));
  // The second tie of 1 - 0 is the third listed; a zero tie and a loop
  // before it do not count.
  const tie_list repeat = make(3, {1, 2, 1, 0, 2}, {0, 2, 2, 1, 1}, {1, 5, 0, 1, 2});
  EXPECT_EQ(first_parallel_tie(repeat.ends.data(), repeat.w.data(), 3, 5, false), 3u);
  EXPECT_EQ(first_parallel_tie(repeat.ends.data(), repeat.w.data(), 3, 5, true), 5u);
}

TEST(TieLists, HostCallsCheckTheirArguments) {
  const std::vector<int> ends{0, 1, 1, 2};
  const std::vector<double> w{1, 1};
  int n = 3, m = 2, na = tarnwick::na_integer, two = 2, small = 2, result = -7;
  tarnwick::call_ties_symmetric(ends.data(), w.data(), &n, &m, &result);
  EXPECT_EQ(result, 0);
  tarnwick::call_ties_all_reversed(ends.data(), w.data(), &n, &m, &result);
  EXPECT_EQ(result, 0);
  int ordered = 0;
  tarnwick::call_first_parallel_tie(ends.data(), w.data(), &n, &m, &ordered, &result);
  EXPECT_EQ(result, 0);
  result = -7;
  expect_rejected([&] { tarnwick::call_ties_symmetric(ends.data(), w.data(), &small, &m, &result); },
                  "has head 2");
  expect_rejected([&] { tarnwick::call_ties_all_reversed(ends.data(), w.data(), &n, &na, &result); },
                  "(argument 4) is NA");
  expect_rejected(
      [&] { tarnwick::call_first_parallel_tie(ends.data(), w.data(), &n, &m, &two, &result); },
      "ordered (argument 5) is 2");
  EXPECT_EQ(result, -7);
}

// The numbered ends: the first faulty number of the tails column before any
// of the heads, and in a column a number that is no int (NA, NaN, infinite,
// beyond an int) before one that is not whole; on clean columns the least,
// the largest and the distinct nodes touched.
TEST(TieLists, NumberedEndsScan) {
  const double nan = std::nan(""), inf = INFINITY;
  struct scan_case {
    std::vector<double> from, to;
    int status;
    std::size_t row;
    int side;
  };
  const std::vector<scan_case> faulty = {
      {{1, 2.5, 3}, {1, 1, 1}, 3, 1, 0},
      {{1, 2.5, nan}, {1, 1, 1}, 1, 2, 0},
      {{1, 2, 3}, {1, inf, 0.5}, 2, 1, 1},
      {{1, 2, 3}, {1, 2, 2147483648.0}, 2, 2, 1},
      {{-2147483648.0, 2, 3}, {1, 2, 3}, 2, 0, 0},
      {{1, 2, 3}, {-0.5, 2, 3}, 3, 0, 1},
      {{1, 2, 2147483647.5}, {1, 2, 3}, 3, 2, 0}};
  for (const auto& c : faulty) {
    std::vector<int> a(3), b(3);
    const auto scan = tarnwick::paths::scan_numbered_ends(c.from.data(), c.to.data(), 3, a.data(),
                                                          b.data());
    EXPECT_EQ(scan.status, c.status);
    EXPECT_EQ(scan.row, c.row);
    EXPECT_EQ(scan.side, c.side);
  }
  const std::vector<double> from = {4, 1, 9, 4}, to = {1, 7, 9, 2};
  std::vector<int> a(4), b(4);
  const auto clean = tarnwick::paths::scan_numbered_ends(from.data(), to.data(), 4, a.data(), b.data());
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(a, (std::vector<int>{4, 1, 9, 4}));
  EXPECT_EQ(b, (std::vector<int>{1, 7, 9, 2}));
  EXPECT_EQ(clean.low, 1);
  EXPECT_EQ(clean.top, 9);
  EXPECT_EQ(clean.touched, 5u);
  const auto same = tarnwick::paths::scan_numbered_ends(a.data(), b.data(), 4);
  EXPECT_EQ(same.top, 9);
  EXPECT_EQ(same.touched, 5u);
  const std::vector<int> low = {0, 3}, na = {2, tarnwick::na_integer};
  const auto zero = tarnwick::paths::scan_numbered_ends(low.data(), low.data(), 2);
  EXPECT_EQ(zero.status, 0);
  EXPECT_EQ(zero.low, 0);
  EXPECT_EQ(zero.touched, 0u);
  const auto missing = tarnwick::paths::scan_numbered_ends(low.data(), na.data(), 2);
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.row, 1u);
  EXPECT_EQ(missing.side, 1);
  const auto empty = tarnwick::paths::scan_numbered_ends(low.data(), low.data(), 0);
  EXPECT_EQ(empty.low, 1);
  EXPECT_EQ(empty.top, 0);
}

}  // namespace
