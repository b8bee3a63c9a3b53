// The radix sort of doubles against std::sort, and the pairs' spread of a
// row against the sum over every pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "electric/dense/pair_spread.h"

namespace {

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// Rows of every awkward kind: empty, one value, all equal, both zeros,
// infinities, subnormals, values sharing their high bits, and random ones.
std::vector<std::vector<double>> rows() {
  const double inf = std::numeric_limits<double>::infinity();
  const double tiny = std::numeric_limits<double>::denorm_min();
  std::vector<std::vector<double>> out = {
      {}, {3.5}, {2, 2, 2, 2}, {0.0, -0.0, 0.0, 1, -1},
      {inf, -inf, 0, 1e308, -1e308, tiny, -tiny},
      {1.0, 1.0 + 1e-15, 1.0 + 2e-15, 1.0 - 1e-16, 1.0}};
  std::mt19937 rng(5);
  std::normal_distribution<double> normal(0, 1);
  for (int n : {2, 17, 1000, 5000}) {
    std::vector<double> r(n);
    for (double& x : r) x = normal(rng) * std::pow(10.0, std::uniform_int_distribution<int>(-20, 20)(rng));
    out.push_back(r);
    // Values a solve gives: near one offset, with repeats.
    for (int i = 0; i < n; ++i) r[i] = 0.25 + 1e-9 * std::floor(normal(rng) * 4);
    out.push_back(r);
  }
  return out;
}

TEST(PairSpread, RadixSortGivesTheComparisonSortsValues) {
  tarnwick::spread_scratch scratch;
  for (auto row : rows()) {
    // Ascending, and -0 before +0, which compare equal.
    std::vector<double> want = row;
    std::stable_sort(want.begin(), want.end(), [](double a, double b) {
      return a < b || (a == b && std::signbit(a) && !std::signbit(b));
    });
    tarnwick::radix_sort(row, scratch);
    EXPECT_TRUE(same_bits(row, want)) << row.size() << " values";
  }
}

TEST(PairSpread, EqualsTheSumOverEveryPair) {
  tarnwick::spread_scratch scratch;
  for (auto row : rows()) {
    bool finite = true;
    for (double x : row) finite = finite && std::isfinite(x) && std::fabs(x) < 1e300;
    if (!finite || row.size() > 1000) continue;
    long double want = 0;
    for (std::size_t s = 0; s < row.size(); ++s)
      for (std::size_t t = s + 1; t < row.size(); ++t) want += std::fabs(row[s] - row[t]);
    const double got = tarnwick::pair_spread(row, scratch);
    EXPECT_NEAR(got, static_cast<double>(want), 1e-12 * static_cast<double>(want))
        << row.size() << " values";
    EXPECT_GE(got, 0);
  }
  std::vector<double> nan_row = {1, std::nan(""), 2};
  EXPECT_TRUE(std::isnan(tarnwick::pair_spread(nan_row, scratch)));
}

}  // namespace
