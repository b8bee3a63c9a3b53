// The element-wise statistical functions, checked against values computed
// by R (stats_reference.h, made by stats_reference.R), and the recycling
// of matrices to a common shape.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

#include "stats_reference.h"
#include "tarnwick/stats.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

template <typename T>
struct same {
  using type = T;
};

// A rows x cols matrix holding `values` in storage (column-major) order;
// doubles unless mat<int> is asked for.
template <typename T = double>
scythe::Matrix<T> mat(unsigned rows, unsigned cols, std::initializer_list<typename same<T>::type> values) {
  scythe::Matrix<T> m(rows, cols, false);
  EXPECT_EQ(values.size(), m.size()) << "fixture of the wrong size";
  unsigned i = 0;
  for (T v : values) m.getArray()[i++] = v;
  return m;
}

dense_matrix scalar(double v) { return dense_matrix(1, 1, true, v); }

template <typename T>
std::vector<T> storage(const scythe::Matrix<T>& m) {
  return std::vector<T>(m.getArray(), m.getArray() + m.size());
}

template <typename T>
void expect_matrix(const scythe::Matrix<T>& m, unsigned rows, unsigned cols,
                   const std::vector<T>& values) {
  EXPECT_EQ(m.rows(), rows);
  EXPECT_EQ(m.cols(), cols);
  EXPECT_EQ(storage(m), values);
}

// Agreement with R to a few units in the last place; infinities exactly.
void expect_close(double got, double expected) {
  if (std::isinf(expected)) {
    EXPECT_EQ(got, expected);
  } else {
    EXPECT_NEAR(got, expected, 4e-15 * std::max(1.0, std::fabs(expected)));
  }
}

}  // namespace

TEST(LogNormalDensity, MatchesR) {
  for (const auto& c : stats_reference::log_normal_density) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " mu " << c.mu << " sd " << c.sd);
    const dense_matrix d = lndnorm_big(scalar(c.x), scalar(c.mu), scalar(c.sd));
    ASSERT_EQ(d.size(), 1u);
    expect_close(d(0), c.expected);
  }
  EXPECT_EQ(lndnorm_big(scalar(0), scalar(0), scalar(1))(0), -0.9189385332046728);
}

TEST(LogNormalDensity, RecyclesMeanAndSdOverX) {
  const dense_matrix x = mat(2, 3, {0.0, 1, 2, 3, 4, 5}), mu = scalar(1.5),
                     sd = mat(1, 2, {1.0, 2});
  const dense_matrix d = lndnorm_big(x, mu, sd);
  ASSERT_EQ(d.rows(), 2u);
  ASSERT_EQ(d.cols(), 3u);
  for (unsigned i = 0; i < 6; ++i) {
    // mu everywhere; sd alternates 1, 2 in storage order.
    EXPECT_EQ(d(i), lndnorm_big(scalar(x(i)), mu, scalar(i % 2 == 0 ? 1 : 2))(0)) << i;
  }
  // The caller's matrices are left alone.
  expect_matrix(mu, 1, 1, {1.5});
  expect_matrix(sd, 1, 2, {1.0, 2});

  // A larger mean gives its shape to x, so to the result.
  const dense_matrix wide = lndnorm_big(scalar(0), mat(2, 2, {0.0, 1, 2, 3}), scalar(1));
  ASSERT_EQ(wide.rows(), 2u);
  ASSERT_EQ(wide.cols(), 2u);
  expect_close(wide(3), -4.5 - 0.9189385332046728);
}

TEST(LogNormalDensity, NothingIsCheckedButEmptyRecyclingFails) {
  const dense_matrix d =
      lndnorm_big(mat(1, 4, {1.0, 1, 0, 1}), scalar(0), mat(1, 4, {0.0, 1e-300, 0, -1}));
  EXPECT_TRUE(std::isnan(d(0)));  // z = inf: inf + ln 0
  EXPECT_EQ(d(1), -inf);          // z * z overflows
  EXPECT_TRUE(std::isnan(d(2)));  // 0 / 0
  EXPECT_TRUE(std::isnan(d(3)));  // ln of a negative sd
  // An empty x cannot be recycled to the shape of sd. (With the element
  // checks of the matrix library on, copying the empty argument already
  // raises the same kind of error.)
  EXPECT_THROW(lndnorm_big(dense_matrix(), scalar(0), mat(1, 2, {1.0, 1})),
               scythe::scythe_null_error);
}

TEST(NormalDistribution, MatchesR) {
  for (const auto& c : stats_reference::normal_distribution) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " mu " << c.mu << " sd " << c.sd);
    const double p = pnorm_big(scalar(c.x), scalar(c.mu), scalar(c.sd))(0);
    EXPECT_NEAR(p, c.expected, 4e-15 * c.expected);
  }
}

TEST(NormalDistribution, HeldAtSevenOutsideMinusEightToEight) {
  using stats_reference::phi_minus_7;
  using stats_reference::phi_plus_7;
  struct clamp_case {
    double x, sd, expected;
  };
  // Phi(7.9) = 1 - 1.4e-15 and Phi(-7.5) = 3.2e-14 are told apart from
  // Phi(+-7) = 1 - 1.3e-12, 1.3e-12 by the tolerance below.
  const clamp_case cases[] = {
      {7.9, 1, 0.99999999999999856}, {-7.5, 1, 3.1908916729108963e-14},
      {8, 1, phi_plus_7},            {12.5, 1, phi_plus_7},
      {1e10, 1, phi_plus_7},         {3e300, 1, phi_plus_7},
      {inf, 1, phi_plus_7},          {1, 0, phi_plus_7},  // z = +inf from sd = 0
      {-8, 1, phi_minus_7},          {-1e10, 1, phi_minus_7},
      {-inf, 1, phi_minus_7},        {not_a_number, 1, phi_minus_7},
      {0, 0, phi_minus_7},  // z = 0 / 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " sd " << c.sd);
    const double p = pnorm_big(scalar(c.x), scalar(0), scalar(c.sd))(0);
    EXPECT_NEAR(p, c.expected, 1e-3 * std::min(c.expected, 1 - c.expected));
  }
}

TEST(NormalDistribution, ShapedLikeRecycledX) {
  const dense_matrix p = pnorm_big(mat(3, 1, {0.0, 1, 2}), mat(1, 3, {0.0, 1, 2}), scalar(1));
  expect_matrix(p, 3, 1, {0.5, 0.5, 0.5});
  const dense_matrix q = pnorm_big(scalar(0), scalar(0), mat(2, 1, {1.0, 2}));
  expect_matrix(q, 2, 1, {0.5, 0.5});
}

TEST(LogBernoulli, MatchesR) {
  for (const auto& c : stats_reference::log_bernoulli) {
    SCOPED_TRACE(testing::Message() << "y " << c.y << " p " << c.p);
    expect_close(lndbern_big(scalar(c.y), scalar(c.p))(0), c.expected);
  }
  // y rounds half up: 0.4 is a failure, 0.5 a success.
  EXPECT_EQ(lndbern_big(scalar(0.4), scalar(0.3))(0), std::log(0.7));
  EXPECT_EQ(lndbern_big(scalar(0.5), scalar(0.3))(0), std::log(0.3));
  EXPECT_EQ(lndbern_big(scalar(-0.5), scalar(0.3))(0), std::log(0.7));
  EXPECT_EQ(lndbern_big(scalar(-0.51), scalar(0.3))(0), -inf);
}

TEST(LogBernoulli, OutOfRangeValuesPassThrough) {
  EXPECT_NEAR(lndbern_big(scalar(1), scalar(1.5))(0), std::log(1.5), 1e-15);
  EXPECT_TRUE(std::isnan(lndbern_big(scalar(1), scalar(-0.2))(0)));
  EXPECT_TRUE(std::isnan(lndbern_big(scalar(0), scalar(not_a_number))(0)));
  EXPECT_EQ(lndbern_big(scalar(not_a_number), scalar(0.3))(0), -inf);
}

TEST(LogBernoulli, ShapedLikeRecycledP) {
  const double l3 = std::log(0.3), l7 = std::log(0.7);
  expect_matrix(lndbern_big(scalar(1), mat(2, 2, {0.3, 0.3, 0.3, 0.3})), 2, 2, {l3, l3, l3, l3});
  // More ys than ps: p takes the shape of y.
  expect_matrix(lndbern_big(mat(3, 1, {0.0, 1, 0}), scalar(0.3)), 3, 1, {l7, l3, l7});
  // Equal counts: y takes the shape of p.
  expect_matrix(lndbern_big(mat(2, 1, {0.0, 1}), mat(1, 2, {0.3, 0.7})), 1, 2, {l7, l7});
}

TEST(TruncatedNormalMean, MatchesR) {
  for (const auto& c : stats_reference::truncated_mean) {
    SCOPED_TRACE(testing::Message() << "mu " << c.mu << " y " << c.y);
    const dense_int_matrix y(1, 1, true, c.y);
    EXPECT_NEAR(ev_tnorm(scalar(c.mu), y)(0), c.expected, 1e-13 * std::fabs(c.expected));
  }
  const double root = std::sqrt(2 / M_PI);
  const dense_matrix at_zero = ev_tnorm(scalar(0), mat<int>(1, 4, {1, 0, 7, -3}));
  ASSERT_EQ(at_zero.cols(), 4u);
  EXPECT_NEAR(at_zero(0), root, 1e-15);
  EXPECT_NEAR(at_zero(1), -root, 1e-15);
  EXPECT_EQ(at_zero(2), at_zero(0));  // any non-zero y keeps the part above 0
  EXPECT_EQ(at_zero(3), at_zero(0));
}

TEST(TruncatedNormalMean, RecyclingAndNonFiniteMeans) {
  const dense_matrix m = ev_tnorm(mat(2, 2, {0.0, 0, 0, 0}), dense_int_matrix(1, 1, true, 0));
  ASSERT_EQ(m.rows(), 2u);
  ASSERT_EQ(m.cols(), 2u);
  for (unsigned i = 0; i < 4; ++i) EXPECT_NEAR(m(i), -std::sqrt(2 / M_PI), 1e-15);
  const dense_matrix n = ev_tnorm(scalar(0), mat<int>(3, 1, {1, 0, 1}));
  ASSERT_EQ(n.rows(), 3u);
  EXPECT_LT(n(1), 0);
  EXPECT_GT(n(2), 0);

  // No error for infinite or NaN means: the limits where the formula has one.
  const dense_matrix e = ev_tnorm(mat(1, 4, {inf, -inf, not_a_number, inf}), mat<int>(1, 4, {1, 0, 1, 0}));
  EXPECT_EQ(e(0), inf);
  EXPECT_EQ(e(1), -inf);
  EXPECT_TRUE(std::isnan(e(2)));
  EXPECT_TRUE(std::isnan(e(3)));
}

TEST(InverseGammaDensity, MatchesTheFormulaInR) {
  for (const auto& c : stats_reference::log_inverse_gamma) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " alpha " << c.alpha << " beta " << c.beta);
    EXPECT_NEAR(dinvgamma(c.x, c.alpha, c.beta, 1), c.expected, 1e-14 * std::max(1.0, std::fabs(c.expected)));
    EXPECT_NEAR(dinvgamma(c.x, c.alpha, c.beta, 0), std::exp(c.expected), 1e-14 * std::exp(c.expected));
  }
  EXPECT_EQ(dinvgamma(1, 1, 1, 1), -1);
  EXPECT_EQ(dinvgamma(1, 1, 1, 0), std::exp(-1.0));
  EXPECT_EQ(dinvgamma(1, 1, 1, -2), -1);  // any non-zero flag asks for the log
  EXPECT_TRUE(std::isnan(dinvgamma(0, 1, 1, 1)));  // -2 ln 0 - 1/0 = inf - inf
  EXPECT_TRUE(std::isnan(dinvgamma(-1, 1, 1, 0)));   // ln of a negative x
}

TEST(InverseGammaDensity, LogGammaRangeErrorsComeFromTheMatrixLibrary) {
  EXPECT_THROW(dinvgamma(1, 0, 1, 1), scythe::scythe_range_error);
  EXPECT_THROW(dinvgamma(1, -2, 1, 0), scythe::scythe_range_error);
}

TEST(SeedValue, FromASetClock) {
  struct seed_case {
    std::int64_t seconds, microseconds;
    std::uint32_t expected;
  };
  const seed_case cases[] = {
      {0, 0, 0u},
      {1, 0, 1u},
      {0, 1, 65536u},
      {3, 1, 65539u},
      {65536, 1, 0u},  // the two parts cancel
      {0, 999999, 4294901760u & (999999u << 16)},
      {2147483648LL, 0, 2147483648u},  // 2038-01-19 03:14:08 UTC
      {4294967296LL + 5, 0, 5u},       // seconds truncated to their low 32 bits
      {4294967296LL + 7, 2, 131079u},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tarnwick::seed_from_clock(c.seconds, c.microseconds), c.expected)
        << c.seconds << " s, " << c.microseconds << " us";
  }
}

TEST(SeedValue, ReadsTheWallClock) {
  // Within one second the low 16 bits of the seed are those of the second
  // and the high 16 bits carry the microseconds.
  for (int attempt = 0; attempt < 5; ++attempt) {
    timeval before{}, after{};
    gettimeofday(&before, nullptr);
    const std::uint32_t seed = seed_value();
    gettimeofday(&after, nullptr);
    if (before.tv_sec != after.tv_sec) continue;
    const std::uint32_t sec = static_cast<std::uint32_t>(before.tv_sec);
    EXPECT_EQ(seed & 0xffffu, sec & 0xffffu);
    bool matched = false;
    for (auto us = before.tv_usec; us <= after.tv_usec; ++us) {
      matched = matched || tarnwick::seed_from_clock(before.tv_sec, us) == seed;
    }
    EXPECT_TRUE(matched) << "seed " << seed << " is no reading between the two clock reads";
    return;
  }
  FAIL() << "the clock never stayed within one second";
}

TEST(ExpandToFit, TwoMatrices) {
  // A smaller than B: A takes B's shape, its values in storage order.
  dense_matrix a = mat(2, 2, {1.0, 2, 3, 4}), b = mat(4, 1, {5.0, 6, 7, 8});
  expand_to_fit(a, b);
  expect_matrix(a, 4, 1, {1.0, 2, 3, 4});
  expect_matrix(b, 4, 1, {5.0, 6, 7, 8});

  // A larger: B is repeated, and cut off where A ends.
  dense_matrix c = mat(5, 1, {1.0, 2, 3, 4, 5}), d = mat(1, 3, {7.0, 8, 9});
  expand_to_fit(c, d);
  expect_matrix(c, 5, 1, {1.0, 2, 3, 4, 5});
  expect_matrix(d, 5, 1, {7.0, 8, 9, 7, 8});

  // A smaller, its count no divisor of B's.
  dense_matrix e = mat(1, 2, {1.0, 2}), f = mat(1, 3, {0.0, 0, 0});
  expand_to_fit(e, f);
  expect_matrix(e, 1, 3, {1.0, 2, 1});

  // Equal counts: A only takes B's shape.
  dense_matrix g = mat(1, 4, {1.0, 2, 3, 4}), h = mat(2, 2, {0.0, 0, 0, 0});
  expand_to_fit(g, h);
  expect_matrix(g, 2, 2, {1.0, 2, 3, 4});
  expect_matrix(h, 2, 2, {0.0, 0, 0, 0});
}

TEST(ExpandToFit, DoubleAndInt) {
  dense_matrix a = mat(2, 1, {1.5, 2.5});
  dense_int_matrix b = mat<int>(2, 3, {1, 2, 3, 4, 5, 6});
  expand_to_fit(a, b);
  expect_matrix(a, 2, 3, {1.5, 2.5, 1.5, 2.5, 1.5, 2.5});
  expect_matrix(b, 2, 3, {1, 2, 3, 4, 5, 6});

  dense_matrix c = mat(2, 2, {1.0, 2, 3, 4});
  dense_int_matrix d = mat<int>(1, 1, {9});
  expand_to_fit(c, d);
  expect_matrix(d, 2, 2, {9, 9, 9, 9});
  expect_matrix(c, 2, 2, {1.0, 2, 3, 4});
}

TEST(ExpandToFit, ThreeMatricesLargestSetsTheShapeEarlierWinsTies) {
  {  // B the largest, tied with C: B sets the shape, C keeps its values.
    dense_matrix a = scalar(3), b = mat(2, 2, {1.0, 2, 3, 4}), c = mat(2, 2, {5.0, 6, 7, 8});
    expand_to_fit(a, b, c);
    expect_matrix(a, 2, 2, {3.0, 3, 3, 3});
    expect_matrix(b, 2, 2, {1.0, 2, 3, 4});
    expect_matrix(c, 2, 2, {5.0, 6, 7, 8});
  }
  {  // B and C tied, C in another shape: C takes B's.
    dense_matrix a = scalar(3), b = mat(2, 2, {1.0, 2, 3, 4}), c = mat(4, 1, {5.0, 6, 7, 8});
    expand_to_fit(a, b, c);
    expect_matrix(c, 2, 2, {5.0, 6, 7, 8});
  }
  {  // All three tied: B and C take A's shape.
    dense_matrix a = mat(3, 1, {1.0, 2, 3}), b = mat(1, 3, {4.0, 5, 6}), c = mat(1, 3, {7.0, 8, 9});
    expand_to_fit(a, b, c);
    expect_matrix(a, 3, 1, {1.0, 2, 3});
    expect_matrix(b, 3, 1, {4.0, 5, 6});
    expect_matrix(c, 3, 1, {7.0, 8, 9});
  }
  {  // A tied with C: A wins.
    dense_matrix a = mat(1, 2, {1.0, 2}), b = scalar(0), c = mat(2, 1, {7.0, 8});
    expand_to_fit(a, b, c);
    expect_matrix(b, 1, 2, {0.0, 0});
    expect_matrix(c, 1, 2, {7.0, 8});
  }
  {  // C the largest: A and B repeated and cut to it.
    dense_matrix a = mat(1, 2, {1.0, 2}), b = mat(4, 1, {3.0, 4, 5, 6}),
                 c = mat(2, 3, {0.0, 0, 0, 0, 0, 0});
    expand_to_fit(a, b, c);
    expect_matrix(a, 2, 3, {1.0, 2, 1, 2, 1, 2});
    expect_matrix(b, 2, 3, {3.0, 4, 5, 6, 3, 4});
  }
}

TEST(ExpandToFit, EmptySourceIsRefusedBeforeAnyChange) {
  dense_matrix a, b = mat(2, 2, {1.0, 2, 3, 4});
  try {
    expand_to_fit(a, b);
    FAIL() << "no error";
  } catch (const scythe::scythe_null_error& e) {
    EXPECT_NE(std::string(e.what()).find("cannot recycle an empty 0 x 0 matrix to 2 x 2"),
              std::string::npos)
        << e.what();
  }
  expect_matrix(a, 0, 0, {});
  expect_matrix(b, 2, 2, {1.0, 2, 3, 4});

  dense_int_matrix none;
  EXPECT_THROW(expand_to_fit(b, none), scythe::scythe_null_error);

  // B could be recycled, C cannot: B is left as it was.
  dense_matrix p = mat(2, 2, {1.0, 2, 3, 4}), q = scalar(5), r;
  EXPECT_THROW(expand_to_fit(p, q, r), scythe::scythe_null_error);
  expect_matrix(q, 1, 1, {5.0});
  EXPECT_THROW(expand_to_fit(r, q, p), scythe::scythe_null_error);
  expect_matrix(q, 1, 1, {5.0});

  // Nothing to recycle when every matrix is empty.
  dense_matrix x, y, z;
  EXPECT_NO_THROW(expand_to_fit(x, y, z));
  EXPECT_NO_THROW(expand_to_fit(x, y));
  EXPECT_EQ(x.size() + y.size() + z.size(), 0u);
}
