// Host calls fed inputs the worker cannot solve: the failure must reach the
// caller as an exception with nothing written and nothing leaked (the
// sanitizer build of these tests runs with leak detection).
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "host/calls_fast_resistance.h"

namespace {

TEST(BadInput, SingularLaplacianOfTheFastPathThrowsAndWritesNothing) {
  // Symmetric with a negative tie: grounded at node 0 the Laplacian is
  // [[0.5, 0.5], [0.5, 0.5]], singular.
  const std::vector<double> w = {0, 1, 1, 1, 0, -0.5, 1, -0.5, 0}, s(9, 1.0);
  const int n = 3, count = 1, source = 0, sink = 1;
  const double mark = -7.5;
  std::vector<double> r(1, mark), f(1, mark), sums(6 * 9, mark), inv(3 * 4, mark);
  EXPECT_THROW(tarnwick::call_get_resistances_fast_symmetric(
                   w.data(), s.data(), &n, &source, &sink, &count, r.data(), f.data(),
                   &sums[0], &sums[9], &sums[18], &sums[27], &sums[36], &sums[45], &inv[0],
                   &inv[4], &inv[8]),
               std::exception);
  for (const auto* v : {&r, &f, &sums, &inv})
    for (double x : *v) EXPECT_EQ(x, mark);
}

}  // namespace
