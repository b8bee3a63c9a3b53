// Splitting currents into friendly and hostile parts; node orders; the
// symmetry test and the absolute value.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "electric/electric_internal.h"
#include "fixtures.h"

using namespace fixtures;

namespace {
const double nan_value = std::numeric_limits<double>::quiet_NaN();

dense_matrix column(std::initializer_list<double> values) {
  dense_matrix m(static_cast<unsigned>(values.size()), 1, false);
  std::copy(values.begin(), values.end(), m.getArray());
  return m;
}

std::vector<int> as_vector(const dense_int_matrix& m) {
  return std::vector<int>(m.getArray(), m.getArray() + m.size());
}

// Currents of given voltages over conductances: (v_i - v_j) w_ij downhill.
dense_matrix currents(const dense_matrix& w, const dense_matrix& v) {
  const int n = w.rows();
  dense_matrix f = zeros(n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if (v(j) < v(i)) f(i, j) = (v(i) - v(j)) * w(i, j);
  return f;
}
}  // namespace

TEST(NodeOrder, AscendingDescendingAndTies) {
  EXPECT_EQ(as_vector(true_order(column({3, 1, 2}))), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(as_vector(rev_true_order(column({3, 1, 2}))), (std::vector<int>{0, 2, 1}));
  // Equal values keep ascending index order in both directions.
  EXPECT_EQ(as_vector(true_order(column({1, 0, 1, 0}))), (std::vector<int>{1, 3, 0, 2}));
  EXPECT_EQ(as_vector(rev_true_order(column({1, 0, 1, 0}))), (std::vector<int>{0, 2, 1, 3}));
  // A NaN is smaller than nothing: it shares rank 0 with the smallest value.
  EXPECT_EQ(as_vector(true_order(column({2, nan_value, 1}))), (std::vector<int>{1, 2, 0}));
  // A matrix is read as the flat list of its elements.
  dense_matrix square(2, 2, false);
  square(0, 0) = 4; square(1, 0) = 3; square(0, 1) = 2; square(1, 1) = 1;
  EXPECT_EQ(as_vector(true_order(square)), (std::vector<int>{3, 2, 1, 0}));
}

TEST(SignedSplit, FriendlyOnlyLeavesCurrentsAlone) {
  const dense_matrix w = triangle();
  const dense_matrix v = column({1, 0, 0.5});
  dense_matrix f = currents(w, v), e = zeros(3);
  const dense_matrix before = f;
  double total = 0, fidelity = 0;
  process_for_enemies(ones(3), v, f, e, total, fidelity);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(f(i), before(i));
    EXPECT_EQ(e(i), 0);
  }
  EXPECT_DOUBLE_EQ(total, 1.5);
  EXPECT_EQ(fidelity, 1);
}

TEST(SignedSplit, HalfFedNodeSplitsEveryOutflowInHalf) {
  // 0 -> 1 friendly and 0 -> 2 hostile, both feed 3 equally; 3 -> 4.
  const dense_matrix w = undirected(5, {{0, 1, 1}, {0, 2, 1}, {1, 3, 1}, {2, 3, 1}, {3, 4, 2}});
  dense_matrix signs = ones(5);
  make_hostile(signs, 0, 2);
  const dense_matrix v = column({1, 0.625, 0.625, 0.25, 0});
  dense_matrix f = currents(w, v), e = zeros(5);
  double total = 0, fidelity = 0;
  process_for_enemies(signs, v, f, e, total, fidelity);
  EXPECT_DOUBLE_EQ(f(3, 4), 0.25);
  EXPECT_DOUBLE_EQ(e(3, 4), 0.25);
  EXPECT_DOUBLE_EQ(total, 0.5);
  EXPECT_DOUBLE_EQ(fidelity, 0);
  // Sum of the parts is the tie current everywhere.
  const dense_matrix whole = currents(w, v);
  for (int i = 0; i < 25; ++i) EXPECT_DOUBLE_EQ(f(i) + e(i), whole(i));
}

TEST(SignedSplit, ZeroSignSplitsEvenlyAndNoInflowSkipsSource) {
  const dense_matrix v = column({1, 0.5, 0});
  dense_matrix signs = ones(3);
  signs(1, 2) = 0;
  dense_matrix f = currents(path3(), v), e = zeros(3);
  double total = 0, fidelity = 0;
  process_for_enemies(signs, v, f, e, total, fidelity);
  EXPECT_DOUBLE_EQ(f(1, 2), 0.25);
  EXPECT_DOUBLE_EQ(e(1, 2), 0.25);
  EXPECT_DOUBLE_EQ(fidelity, 0);

  // Nothing reaches the lowest node: the top node is skipped (its row keeps
  // its hostile tie unswapped), total 0 and fidelity NaN.
  const dense_matrix cut = undirected(3, {{0, 1, 1}});
  const dense_matrix vc = column({1, 0.5, 0});
  dense_matrix hostile = ones(3);
  make_hostile(hostile, 0, 1);
  dense_matrix fc = currents(cut, vc), ec = zeros(3);
  process_for_enemies(hostile, vc, fc, ec, total, fidelity);
  EXPECT_DOUBLE_EQ(fc(0, 1), 0.5);
  EXPECT_EQ(ec(0, 1), 0);
  EXPECT_EQ(total, 0);
  EXPECT_TRUE(std::isnan(fidelity));
}

TEST(SignedSplit, WithoutEnemiesSumsTheSinkColumn) {
  const dense_matrix f = currents(triangle(), column({1, 0, 0.5}));
  double total = 0, fidelity = 0;
  process_without_enemies(f, 1, total, fidelity);
  EXPECT_DOUBLE_EQ(total, 1.5);
  EXPECT_EQ(fidelity, 1);
}

TEST(SmallHelpers, SymmetricAndAbso) {
  dense_matrix m = triangle();
  EXPECT_EQ(symmetric(m), 1);
  m(0, 0) = nan_value;  // the diagonal does not matter
  EXPECT_EQ(symmetric(m), 1);
  m(0, 1) = nan_value;
  EXPECT_EQ(symmetric(m), 0);
  m(0, 1) = m(1, 0) = 1;
  m(1, 2) = 3;
  EXPECT_EQ(symmetric(m), 0);
  EXPECT_EQ(symmetric(zeros(1)), 1);

  EXPECT_FALSE(std::signbit(abso(-0.0)));
  EXPECT_EQ(abso(-2.5), 2.5);
  EXPECT_EQ(abso(3), 3);
  EXPECT_TRUE(std::isnan(abso(nan_value)));
  EXPECT_EQ(abso(-std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
}

// The downhill part of a voltage drop: the drop itself, or +0 (never -0,
// never NaN, so that a tie without current adds nothing to any sum), also
// where (d + |d|) / 2 would overflow or give NaN.
TEST(SmallHelpers, PositivePartIsTheDropOrPlusZero) {
  const double inf = std::numeric_limits<double>::infinity();
  const double huge = std::numeric_limits<double>::max();
  const double tiny = std::numeric_limits<double>::denorm_min();
  for (double d : {0.25, 1.0, tiny, huge, inf}) EXPECT_EQ(tarnwick::positive_part(d), d) << d;
  for (double d : {-0.25, -1.0, -tiny, -huge, -inf, 0.0, -0.0, nan_value}) {
    const double p = tarnwick::positive_part(d);
    EXPECT_EQ(p, 0.0) << d;
    EXPECT_FALSE(std::signbit(p)) << d;
  }
}

TEST(SignedSplit, KnownTerminalsGoFirstAndLastDespiteRounding) {
  // Node 2 hangs off the source 0 and came out of a solve one rounding step
  // above it; node 3 hangs off the sink 1 one step below it. The source must
  // still be split first (with the pendant's tie hostile, splitting the
  // pendant first would turn the source's whole outflow), and the total and
  // fidelity measured at the sink: everything reaching node 1 went through
  // the hostile tie 0 - 1.
  const dense_matrix w = undirected(4, {{0, 1, 1}, {0, 2, 1}, {1, 3, 1}});
  const dense_matrix v = column({1, 0, std::nextafter(1.0, 2.0), std::nextafter(0.0, -1.0)});
  for (bool pendant_hostile : {false, true}) {
    dense_matrix signs = ones(4);
    make_hostile(signs, 0, 1);
    if (pendant_hostile) make_hostile(signs, 0, 2);
    dense_matrix f = currents(w, v), e = zeros(4);
    double total = 0, fidelity = 0;
    tarnwick::split_signed_currents(signs, v, f, e, 0, 1, total, fidelity);
    EXPECT_DOUBLE_EQ(e(0, 1), 1) << pendant_hostile;
    EXPECT_EQ(f(0, 1), 0) << pendant_hostile;
    EXPECT_DOUBLE_EQ(fidelity, -1) << pendant_hostile;
    EXPECT_NEAR(total, 1, 1e-15) << pendant_hostile;
  }
}
