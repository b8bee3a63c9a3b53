// Layout by connectivity: the three host calls against the transcribed
// procedure, the worked examples, the estimate line and the argument checks.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <cmath>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "host/calls_projection.h"
#include "host/checks.h"
#include "projection_oracle.h"
#include "tarnwick/projection.h"

namespace {

enum class variant { all_pairs, sparsish, trial };

const char* name_of(variant v) {
  return v == variant::all_pairs ? "all pairs" : v == variant::sparsish ? "sparsish" : "trial";
}

// One host call with heap scratch; the threshold is read by the sparsish
// call only.
int run(variant v, const std::vector<double>& c, int n, int limit, int d, int mode,
        std::vector<double>& x, int verbose = 0, double threshold = 0) {
  int result = -12345;
  switch (v) {
    case variant::all_pairs:
      tarnwick::call_network_projection_by_connectivity_heap(c.data(), &n, &limit, &d, &mode,
                                                             x.data(), &verbose, &result);
      break;
    case variant::sparsish:
      tarnwick::call_network_projection_by_connectivity_sparsish_heap(
          c.data(), &n, &limit, &d, &mode, &threshold, x.data(), &verbose, &result);
      break;
    case variant::trial:
      tarnwick::call_network_projection_by_connectivity_trial(c.data(), &n, &limit, &d, &mode,
                                                              x.data(), &result);
      break;
  }
  return result;
}

const variant all_variants[] = {variant::all_pairs, variant::sparsish, variant::trial};

double span(const std::vector<double>& x) {
  double m = 1;
  for (double v : x) m = std::max(m, std::abs(v));
  return m;
}

}  // namespace

TEST(ProjectionScale, SmallestReciprocalBelowOneIgnoringFirstEntryZerosAndNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct scale_case {
    std::vector<double> c;
    int n;
    double scale;
  };
  const scale_case cases[] = {
      {{}, 0, 1},
      {{50}, 1, 1},                     // only C(0, 0): ignored
      {{100, 0.5, 0.5, 0}, 2, 1},       // reciprocals 2 and infinity do not go below 1
      {{100, 4, 0.5, 2}, 2, 0.25},      // C(0, 0) = 100 does not count
      {{0, -0.0, 0, 8}, 2, 0.125},      // -0 must not give -infinity
      {{0, nan, 5, 0}, 2, 0.2},         // NaN does not lower it
  };
  for (const auto& k : cases)
    EXPECT_EQ(tarnwick::connectivity_scale(k.c.data(), k.n), k.scale) << "n = " << k.n;
}

TEST(ProjectionNeighbours, ListsInIncreasingOrderWithoutSelfOrNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // C(i, j) at i + 3j; node i's list comes from row i.
  const std::vector<double> c = {9, 1, 0,     // column 0: C(0,0)=9 (self), C(1,0)=1, C(2,0)=0
                                 nan, 2, 1,   // column 1: C(0,1)=NaN, C(1,1)=2 (self), C(2,1)=1
                                 1, 0.5, 1};  // column 2
  int offsets[4];
  // Lists: node 0 {2} (NaN fails), node 1 {0} (0.5 fails), node 2 {1}.
  EXPECT_EQ(tarnwick::count_neighbours(c.data(), 3, 1.0, offsets), 3u);
  int cursor[3], nodes[3];
  tarnwick::fill_neighbours(c.data(), 3, 1.0, offsets, cursor, nodes);
  EXPECT_EQ(std::vector<int>(offsets, offsets + 4), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(std::vector<int>(nodes, nodes + 3), (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(tarnwick::count_neighbours(c.data(), 3, 0.0, offsets), 5u);
  int all[5];
  tarnwick::fill_neighbours(c.data(), 3, 0.0, offsets, cursor, all);
  EXPECT_EQ(std::vector<int>(all, all + 5), (std::vector<int>{2, 0, 2, 0, 1}));
  EXPECT_EQ(tarnwick::count_neighbours(c.data(), 3, nan, offsets), 0u);
}

// The fast loops against the transcription, over dimensions (the fixed-size
// kernels 1..3 and the general one), both modes, asymmetric and symmetric
// connectivities and the three variants.
TEST(ProjectionOracle, SweepsMatchTheTranscribedProcedure) {
  std::mt19937 rng(7);
  for (int d : {1, 2, 3, 5})
    for (int mode : {0, 1})
      for (bool symmetric : {false, true})
        for (variant v : all_variants) {
          const int n = 9 + d;
          const bool sparse = v == variant::sparsish;
          const std::vector<double> c = oracle::random_connectivity(n, symmetric, sparse, rng);
          const std::vector<double> start = oracle::random_layout(n, d, rng);
          const double threshold = 0.1;  // leaves out the 0.01 entries
          for (int limit : {0, 3, 12}) {
            std::vector<double> fast = start, slow = start;
            const int got = run(v, c, n, limit, d, mode, fast, 0, threshold);
            const oracle::outcome want =
                oracle::project(c, n, limit, d, mode, slow, v == variant::trial ? 0.01 : 0.1,
                                v == variant::sparsish ? &threshold : nullptr);
            SCOPED_TRACE(testing::Message() << name_of(v) << " d " << d << " mode " << mode
                                            << " symmetric " << symmetric << " limit " << limit);
            EXPECT_EQ(got, want.counter);
            const double tolerance = 1e-11 * span(slow);
            for (std::size_t i = 0; i < fast.size(); ++i) ASSERT_NEAR(fast[i], slow[i], tolerance);
            EXPECT_NE(fast, start);
          }
        }
}

// With every other node on its list the neighbour-list variant is the
// all-pairs one.
TEST(ProjectionOracle, FullNeighbourListsEqualAllPairs) {
  std::mt19937 rng(11);
  for (int mode : {0, 1}) {
    const int n = 15, d = 2;
    const std::vector<double> c = oracle::random_connectivity(n, false, false, rng);
    std::vector<double> a = oracle::random_layout(n, d, rng), b = a;
    const int ra = run(variant::all_pairs, c, n, 20, d, mode, a);
    const int rb = run(variant::sparsish, c, n, 20, d, mode, b, 0, -INFINITY);
    EXPECT_EQ(ra, rb);
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-12 * span(a));
  }
}

// Two nodes at 0 and 3 with connectivity 1: three sweeps bring them 1 apart.
TEST(ProjectionExamples, TwoNodesEndOneApartAfterThreeSweeps) {
  const std::vector<double> c = {0, 1, 1, 0};
  for (variant v : all_variants)
    for (int mode : {0, 1}) {
      std::vector<double> x = {0, 3};
      EXPECT_EQ(run(v, c, 2, 100, 1, mode, x, 0, 0.5), 98) << name_of(v) << " mode " << mode;
      EXPECT_NEAR(std::abs(x[1] - x[0]), 1, 1e-9) << name_of(v) << " mode " << mode;
    }
  // The first sweep: node 0 meets a force of 2, which shrinks to 2 - 1e-4
  // over the trial move of 1e-4; the step length 1.9999 is applied as its
  // reciprocal, so node 0 ends near 1e-4 + 0.500025.
  std::vector<double> x = {0, 3};
  EXPECT_EQ(run(variant::all_pairs, c, 2, 0, 1, 0, x), -1);
  EXPECT_NEAR(x[0], 1e-4 + 1 / 1.9999, 1e-9);
}

TEST(ProjectionExamples, LayoutsThatCannotMoveKeepTheSweepLimit) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct still_case {
    const char* what;
    std::vector<double> c, x;
    int n, d, limit, mode;
    variant v;
    double threshold;
  };
  const std::vector<double> ones9(9, 1.0);
  const still_case cases[] = {
      {"negative sweep limit", {0, 1, 1, 0}, {0, 3}, 2, 1, -5, 0, variant::all_pairs, 0},
      {"negative sweep limit", {0, 1, 1, 0}, {0, 3}, 2, 1, -1, 1, variant::sparsish, 0},
      {"negative sweep limit", {0, 1, 1, 0}, {0, 3}, 2, 1, INT_MIN, 0, variant::trial, 0},
      {"already 1/C apart", {0, 2, 2, 0}, {0, 0.5}, 2, 1, 40, 0, variant::all_pairs, 0},
      {"already 1/C apart", {0, 2, 2, 0}, {0.3, 0, 0, 0.4}, 2, 2, 40, 0, variant::trial, 0},
      {"all at one point", ones9, std::vector<double>(6, 2.5), 3, 2, 30, 0, variant::all_pairs, 0},
      {"all at one point", ones9, std::vector<double>(6, 2.5), 3, 2, 30, 1, variant::trial, 0},
      {"all at one point", ones9, std::vector<double>(6, 2.5), 3, 2, 30, 1, variant::sparsish, 0},
      {"threshold above every entry", ones9, {0, 4, 9}, 3, 1, 30, 0, variant::sparsish, 1.5},
      {"NaN threshold", ones9, {0, 4, 9}, 3, 1, 30, 1, variant::sparsish, nan},
      {"one node", {3}, {7, 8}, 1, 2, 30, 0, variant::all_pairs, 0},
      {"no nodes", {}, {}, 0, 3, 30, 1, variant::sparsish, 0},
  };
  for (const auto& k : cases) {
    std::vector<double> x = k.x;
    EXPECT_EQ(run(k.v, k.c, k.n, k.limit, k.d, k.mode, x, 0, k.threshold), k.limit)
        << k.what << ", " << name_of(k.v);
    EXPECT_EQ(x, k.x) << k.what << ", " << name_of(k.v);
  }
}

// Stress mode with a zero connectivity between two acting nodes: their pair
// term is NaN, so neither moves (the zero leaves the scale alone); force mode
// accepts the zero and only repulsion acts.
TEST(ProjectionExamples, ZeroConnectivityFreezesStressButNotForceMode) {
  const std::vector<double> c = {0, 0, 0, 0};
  std::vector<double> x = {0, 3};
  EXPECT_EQ(run(variant::all_pairs, c, 2, 10, 1, 0, x), 10);
  EXPECT_EQ(x, (std::vector<double>{0, 3}));
  run(variant::all_pairs, c, 2, 10, 1, 1, x);
  EXPECT_GT(x[1] - x[0], 3);
}

// A network that is still moving after ten sweeps prints the estimate once,
// after the tenth sweep, when verbose; the trial variant never prints.
TEST(ProjectionEstimate, OneLineAfterTheTenthSweepWhenVerbose) {
  std::mt19937 rng(3);
  const int n = 30, d = 2;
  const std::vector<double> c = oracle::random_connectivity(n, true, false, rng);
  const std::vector<double> start = oracle::random_layout(n, d, rng);
  std::vector<double> probe = start;
  const oracle::outcome o = oracle::project(c, n, 40, d, 1, probe, 0.1);
  ASSERT_TRUE(o.estimate) << "the fixture must still be moving at its tenth sweep";
  const std::regex line("Maximum seconds remaining in plot: [0-9]+\\.[0-9]{6}\n");
  for (variant v : all_variants)
    for (int verbose : {0, 1, -3})
      for (int limit : {8, 9, 40}) {
        std::vector<double> x = start;
        testing::internal::CaptureStdout();
        run(v, c, n, limit, d, 1, x, verbose, -INFINITY);
        const std::string out = testing::internal::GetCapturedStdout();
        const bool printed = v != variant::trial && verbose != 0 && limit >= 9;
        SCOPED_TRACE(testing::Message() << name_of(v) << " verbose " << verbose << " limit "
                                        << limit << " printed '" << out << "'");
        if (printed)
          EXPECT_TRUE(std::regex_match(out, line));
        else
          EXPECT_EQ(out, "");
      }
  // Converging before the tenth sweep prints nothing.
  const std::vector<double> two = {0, 1, 1, 0};
  std::vector<double> x = {0, 3};
  testing::internal::CaptureStdout();
  run(variant::all_pairs, two, 2, 100, 1, 0, x, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(ProjectionCalls, BadSizesAreRejectedBeforeAnythingIsWritten) {
  struct size_case {
    int n, d;
    const char* message;
  };
  const size_case cases[] = {
      {-1, 2, "N (argument 2) is -1; it must be at least 0"},
      {INT_MIN, 2, "N (argument 2) is NA"},
      {3, 0, "D (argument 4) is 0; it must be at least 1"},
      {3, INT_MIN, "D (argument 4) is NA"},
      {46341, 1, "N (argument 2) is 46341; n*n exceeds"},
      {1000, 3000000, "N*D (arguments 2 and 4) is 1000*3000000"},
  };
  const std::vector<double> c(9, 1.0);
  for (const auto& k : cases)
    for (variant v : all_variants) {
      std::vector<double> x = {5, 6, 7, 8, 9, 10};
      int result = -12345;
      try {
        result = run(v, c, k.n, 10, k.d, 0, x, 1);
        ADD_FAILURE() << name_of(v) << " accepted " << k.message;
      } catch (const tarnwick::bad_input& e) {
        EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
      }
      EXPECT_EQ(result, -12345);
      EXPECT_EQ(x, (std::vector<double>{5, 6, 7, 8, 9, 10}));
    }
}

// The public routines refuse what they can see is wrong, with a message that
// says what, and write nothing.
TEST(ProjectionLibrary, PublicRoutinesRefuseBadArguments) {
  const int n = 3;
  const std::vector<double> c = {0, 1, 1, 1, 0, 1, 1, 1, 0};
  std::vector<double> x = {0, 1, 2, 0, 1, 0}, weights(9), targets(9), positions(6), force(2),
                      direction(2);
  const tarnwick::projection_buffers scratch{weights.data(), targets.data(), positions.data(),
                                             force.data(), direction.data()};
  tarnwick::projection_buffers no_force = scratch;
  no_force.force = nullptr;
  const tarnwick::projection_options options;
  const int good_offsets[] = {0, 2, 4, 6}, falling[] = {0, 2, 1, 6}, late_start[] = {1, 2, 4, 6};
  const int good_nodes[] = {1, 2, 0, 2, 0, 1}, far_nodes[] = {1, 2, 0, 9, 0, 1};
  const tarnwick::neighbour_lists far{good_offsets, far_nodes}, down{falling, good_nodes},
      shifted{late_start, good_nodes};
  int offsets[4], cursor[3], nodes[6];
  struct refusal {
    const char* label;
    std::function<void()> call;
    const char* message;
  };
  const std::vector<refusal> refusals = {
      {"scale, n < 0", [&] { tarnwick::connectivity_scale(c.data(), -1); }, "n is -1"},
      {"scale, null C", [&] { tarnwick::connectivity_scale(nullptr, 3); }, "matrix C is null"},
      {"count, n < 0", [&] { tarnwick::count_neighbours(c.data(), -2, 0.5, offsets); }, "n is -2"},
      {"count, null offsets", [&] { tarnwick::count_neighbours(c.data(), n, 0.5, nullptr); },
       "offsets is null"},
      {"fill, falling offsets",
       [&] { tarnwick::fill_neighbours(c.data(), n, 0.5, falling, cursor, nodes); },
       "offsets decrease at node 1"},
      {"project, d = 0",
       [&] { tarnwick::project_by_connectivity(c.data(), n, 0, x.data(), options, scratch, nullptr); },
       "d is 0"},
      {"project, null layout",
       [&] { tarnwick::project_by_connectivity(c.data(), n, 2, nullptr, options, scratch, nullptr); },
       "layout x is null"},
      {"project, null scratch",
       [&] { tarnwick::project_by_connectivity(c.data(), n, 2, x.data(), options, no_force, nullptr); },
       "scratch buffer is null"},
      {"project, neighbour out of range",
       [&] { tarnwick::project_by_connectivity(c.data(), n, 2, x.data(), options, scratch, &far); },
       "a node of the neighbour list of node 1 is 9"},
      {"project, falling offsets",
       [&] { tarnwick::project_by_connectivity(c.data(), n, 2, x.data(), options, scratch, &down); },
       "offsets decrease at node 1"},
      {"project, offsets not from 0",
       [&] { tarnwick::project_by_connectivity(c.data(), n, 2, x.data(), options, scratch, &shifted); },
       "must start at 0"},
  };
  const std::vector<double> x_before = x;
  for (const auto& r : refusals) {
    try {
      r.call();
      ADD_FAILURE() << r.label << ": accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << r.label << ": " << e.what();
    }
    EXPECT_EQ(x, x_before) << r.label;
  }
  // The same arguments with the faults mended run.
  const tarnwick::neighbour_lists lists{good_offsets, good_nodes};
  EXPECT_NO_THROW(tarnwick::project_by_connectivity(c.data(), n, 2, x.data(), options, scratch, &lists));
}
