// The host frame: the clock, the exported variables, console lines, and the
// argument checks of the electrical calls.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "fixtures.h"
#include "host/calls_diagnostics.h"
#include "host/calls_electric.h"
#include "host/checks.h"
#include "tarnwick/host.h"

// The expected values are compared exactly. 1.5 has an exact binary form, while 0.123456 has none,
// so the microseconds must be turned into the very double that the literal rounds to.
TEST(Clock, SecondsFromClockAndNow) {
  EXPECT_EQ(tarnwick::seconds_from_clock(1, 500000), 1.5);
  EXPECT_EQ(tarnwick::seconds_from_clock(0, 0), 0);
  // Past 2038-01-19 03:14:07 UTC a 32-bit count would have wrapped negative.
  EXPECT_EQ(tarnwick::seconds_from_clock(2147483648LL, 0), 2147483648.0);
  EXPECT_EQ(tarnwick::seconds_from_clock(0, 123456), 0.123456);
  // The two initialisers run left to right, so after is never read first. Equality is allowed
  // below because both calls may fall within one tick of the clock.
  const double before = seconds(), after = seconds();
  // As a count of seconds since 1970, 1.7e9 falls in November 2023, so a count from process start
  // or another epoch fails here.
  EXPECT_GT(before, 1.7e9);
  EXPECT_GE(after, before);
}

TEST(ExportedVariables, StartAtZero) {
  EXPECT_EQ(debug_mode_adapt, 0);
  EXPECT_EQ(debug_mode, 0);
}

TEST(ConsoleLines, WithoutEnemiesPrintsOnlyAboveLevelTwo) {
  const dense_matrix f = fixtures::zeros(3);
  double total = 0, fidelity = 0;
  // The threshold is strict: level 2 stays silent and level 3 prints the line. The 2 in the
  // expected text is the second argument of the call below.
  for (int level : {-1, 0, 1, 2, 3}) {
    debug_mode = level;
    testing::internal::CaptureStdout();
    process_without_enemies(f, 2, total, fidelity);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, level > 2 ? "wo 2:0\n" : "") << "debug_mode " << level;
  }
  // debug_mode is a global, so it goes back to 0 for the tests that run later, StartAtZero among
  // them when the order is shuffled.
  debug_mode = 0;
}

namespace {
struct solve_call {
  int n, source, sink;
  const char* message;
};
}  // namespace

TEST(ElectricCalls, BadArgumentsAreRejectedBeforeAnyOutput) {
  const dense_matrix w = fixtures::path3(), s = fixtures::ones(3);
  // INT_MIN is reported as NA, not as a negative number. The last row has 50000 * 50000 =
  // 2500000000, above INT_MAX, and must be refused before the 3-node matrices are read at that
  // size.
  const solve_call cases[] = {
      {2, 0, 1, "n (argument 3) is 2; it must be at least 3"},
      {INT_MIN, 0, 1, "n (argument 3) is NA"},
      {3, -1, 2, "source (argument 4) is -1"},
      {3, 0, 3, "sink (argument 5) is 3"},
      {3, 1, 1, "source and sink (arguments 4 and 5) are both node 1"},
      {3, INT_MIN, 1, "source (argument 4) is NA"},
      {50000, 0, 1, "n*n exceeds"},
  };
  for (const auto& c : cases) {
    // Every output starts at -7 for each case, so the checks after the catch show whether the
    // refused call wrote anything.
    double resistance = -7, fidelity = -7, volts[3] = {-7, -7, -7}, totals[3] = {-7, -7, -7};
    try {
      tarnwick::call_solve_volts_symmetric(w.getArray(), s.getArray(), &c.n, &c.source, &c.sink,
                                           &resistance, &fidelity, volts, totals);
      ADD_FAILURE() << "accepted " << c.message;
    } catch (const tarnwick::bad_input& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(resistance, -7);
    EXPECT_EQ(fidelity, -7);
    for (double x : volts) EXPECT_EQ(x, -7);
    for (double x : totals) EXPECT_EQ(x, -7);
  }
  const int zero = 0;
  double out[9], t = 0, f = 0;
  EXPECT_THROW(tarnwick::call_process_for_enemies(w.getArray(), s.getArray(), w.getArray(), out,
                                                  out, &t, &f, &zero),
               tarnwick::bad_input);
}

TEST(ElectricCalls, ProcessForEnemiesUsesAbsoluteConductances) {
  const dense_matrix w = fixtures::undirected(3, {{0, 1, -1}, {1, 2, 1}});
  dense_matrix s = fixtures::ones(3);
  fixtures::make_hostile(s, 1, 2);
  // The matrices are stored by column, entry (i, j) at i + 3 * j. The drop from node 1 to node 2
  // is 0.5 - 0 over a conductance of 1, which gives the 0.5 expected in enemies.
  const double v[3] = {1, 0.5, 0};
  double friends[9], enemies[9], total = 0, fidelity = 0;
  const int n = 3;
  tarnwick::call_process_for_enemies(w.getArray(), s.getArray(), v, friends, enemies, &total,
                                     &fidelity, &n);
  EXPECT_EQ(friends[0 + 3 * 1], 0.5);  // |-1| * (1 - 0.5)
  EXPECT_EQ(enemies[1 + 3 * 2], 0.5);
  EXPECT_EQ(total, 0.5);
  EXPECT_EQ(fidelity, -1);
}

TEST(Boundary, ForcedFailuresThrowTheirOwnKinds) {
  // 1 and 2 select a library error and a failed allocation; 9 selects neither and is itself
  // refused as bad input.
  const int library = 1, allocation = 2, other = 9;
  EXPECT_THROW(tarnwick::call_force_error(&library), scythe::scythe_exception);
  // AddressSanitizer ends the process on a failed operator new instead of
  // throwing, so the allocation case runs only in ordinary builds.
#ifndef __SANITIZE_ADDRESS__
  EXPECT_THROW(tarnwick::call_force_error(&allocation), std::bad_alloc);
#endif
  EXPECT_THROW(tarnwick::call_force_error(&other), tarnwick::bad_input);
}
