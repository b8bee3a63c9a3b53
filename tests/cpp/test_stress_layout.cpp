// The stress layout over graph distances: stress against layouts known to be
// good, components and isolated nodes, the smallest networks, scaling of the
// lengths, the sweep controls and the host call's checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "expect_rejected.h"
#include "host/calls_projection.h"
#include "tarnwick/stress_layout.h"
#include "tarnwick/threads.h"

namespace {

// The tests describe small networks as tie lists with lengths, run them through the stress layout
// and judge the coordinates that come back. Quality is measured by a stress worked out here from
// all-pairs distances, so the library's own figures are not used to vouch for its pictures.
// Coordinates are stored one dimension after another: coordinate l of node i is x[i + n * l].
// Later tests send the same kind of network through the host call, where every argument is a
// pointer, and through the pivot-based sparse variant, which is compared with the full one.
struct network {
  int n = 0;
  std::vector<int> tails, heads;
  std::vector<double> lengths;
  // Appends to all three arrays together, which keeps index e meaning the same tie in each. It
  // leaves n alone, so a caller sets the node count itself, and nodes without ties are possible.
  void tie(int a, int b, double length = 1) {
    tails.push_back(a);
    heads.push_back(b);
    lengths.push_back(length);
  }
};

network path(int n) {
  network g;
  g.n = n;
  for (int i = 0; i + 1 < n; ++i) g.tie(i, i + 1);
  return g;
}

// Needs n of at least 3 for a proper ring: with 2 the closing tie would repeat the path's only
// tie, and with 1 it would be a self-loop.
network cycle(int n) {
  network g = path(n);
  g.tie(n - 1, 0);
  return g;
}

// Node r * side + c sits in row r and column c. Each node ties only rightwards and downwards,
// which lists every tie once: side 4 gives 2 * 4 * 3 = 24 ties.
network grid(int side) {
  network g;
  g.n = side * side;
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      if (c + 1 < side) g.tie(r * side + c, r * side + c + 1);
      if (r + 1 < side) g.tie(r * side + c, (r + 1) * side + c);
    }
  return g;
}

network star(int leaves) {
  network g;
  g.n = leaves + 1;
  for (int i = 1; i <= leaves; ++i) g.tie(0, i);
  return g;
}

struct layout_run {
  std::vector<double> x;
  tarnwick::stress_layout_result result;
};

// Options are copied, but the arrays their pointers name are not, so a rank or exact-target vector
// must outlive this call. Exceptions from the layout pass through to the test.
layout_run lay_out(const network& g, int d = 2, tarnwick::stress_layout_options o = {}) {
  layout_run r;
  r.x.assign(static_cast<std::size_t>(g.n) * d, 0.0);
  r.result = tarnwick::stress_layout(g.n, static_cast<int>(g.tails.size()), g.tails.data(),
                                     g.heads.data(), g.lengths.data(), d, r.x.data(), o);
  return r;
}

// All-pairs graph distances by Floyd-Warshall, independent of the layout's
// own searches; infinity between components.
std::vector<double> distances(const network& g) {
  const int n = g.n;
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> d(static_cast<std::size_t>(n) * n, inf);
  for (int i = 0; i < n; ++i) d[i * n + i] = 0;
  for (std::size_t e = 0; e < g.tails.size(); ++e) {
    const int a = g.tails[e], b = g.heads[e];
    // The minimum keeps the shortest of repeated ties and leaves the diagonal at 0 for a
    // self-loop. Reading only one direction is enough, as both are always written together.
    d[a * n + b] = d[b * n + a] = std::min(d[a * n + b], g.lengths[e]);
  }
  // The intermediate node k has to be the outermost loop: each pass relies on distances already
  // being shortest through nodes below k. Infinity plus anything here stays infinity, so separate
  // components remain unreachable.
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) d[i * n + j] = std::min(d[i * n + j], d[i * n + k] + d[k * n + j]);
  return d;
}

double gap(const std::vector<double>& x, int n, int d, int i, int j) {
  double s = 0;
  for (int l = 0; l < d; ++l) s += std::pow(x[i + n * l] - x[j + n * l], 2);
  return std::sqrt(s);
}

// Sum over pairs of (d - s r)^2 / d^2 with the best scalar s, straight from
// its definition (pairs in different components left out).
double normalised_stress(const network& g, const std::vector<double>& x, int d) {
  const std::vector<double> dist = distances(g);
  double along = 0, square = 0, pairs = 0;
  for (int i = 0; i < g.n; ++i)
    for (int j = i + 1; j < g.n; ++j) {
      const double dij = dist[i * g.n + j];
      if (!std::isfinite(dij)) continue;
      const double r = gap(x, g.n, d, i, j);
      along += r / dij;
      square += r * r / (dij * dij);
      pairs += 1;
    }
  // With all points on one spot square is 0 and the division would give NaN; every pair then
  // contributes its full 1.
  return square > 0 ? pairs - along * along / square : pairs;
}

// With centre_first node 0 stays at the origin and the other n - 1 nodes form the ring, matching
// star, whose hub is node 0. The radius has no effect on the normalised stress.
std::vector<double> polygon(int n, double radius, bool centre_first = false) {
  std::vector<double> x(2 * static_cast<std::size_t>(n), 0.0);
  const int ring = centre_first ? n - 1 : n;
  for (int i = 0; i < ring; ++i) {
    const double a = 2 * M_PI * i / ring;
    const int at = centre_first ? i + 1 : i;
    x[at] = radius * std::cos(a);
    x[at + n] = radius * std::sin(a);
  }
  return x;
}

std::vector<double> grid_points(int side) {
  const int n = side * side;
  std::vector<double> x(2 * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    x[i] = i % side;
    // Integer division gives the row, in the numbering grid uses: for side 4, node 6 lands at (2,
    // 1).
    x[i + n] = i / side;
  }
  return x;
}

}  // namespace

TEST(StressLayout, StressIsNoWorseThanAKnownGoodLayout) {
  struct row {
    const char* name;
    network g;
    std::vector<double> reference;
  };
  std::vector<row> rows;
  rows.push_back({"path of 7", path(7), [] {
                    std::vector<double> x(14, 0.0);
                    for (int i = 0; i < 7; ++i) x[i] = i;
                    return x;
                  }()});
  rows.push_back({"cycle of 9", cycle(9), polygon(9, 1)});
  rows.push_back({"4 x 4 grid", grid(4), grid_points(4)});
  rows.push_back({"star of 6 leaves", star(6), polygon(7, 1, true)});
  // Run to a tight tolerance, the sweeps reach the reference's stress; with
  // the default tolerance they stop within a thousandth of it.
  tarnwick::stress_layout_options tight;
  tight.tolerance = 1e-9;
  tight.sweep_limit = 5000;
  for (const row& r : rows) {
    const double reference = normalised_stress(r.g, r.reference, 2);
    const layout_run ours = lay_out(r.g, 2, tight);
    EXPECT_TRUE(ours.result.converged) << r.name;
    // The absolute allowance matters for the path, whose straight reference has stress 0: a purely
    // relative bound would demand an exact zero.
    EXPECT_LE(normalised_stress(r.g, ours.x, 2), reference + 1e-6) << r.name;
    const layout_run quick = lay_out(r.g);
    EXPECT_TRUE(quick.result.converged) << r.name;
    EXPECT_LE(normalised_stress(r.g, quick.x, 2), reference * 1.001 + 1e-6) << r.name;
  }
  // A path is laid out straight with its tie lengths, here 1 and 3.
  network bent;
  bent.n = 3;
  bent.tie(0, 1, 1);
  bent.tie(1, 2, 3);
  const layout_run straight = lay_out(bent);
  // Checked as a plain distance, because the normalised stress would accept the same line at any
  // scale. The ends are 1 + 3 = 4 apart.
  EXPECT_NEAR(gap(straight.x, 3, 2, 0, 2), 4, 1e-3);
  EXPECT_NEAR(gap(straight.x, 3, 2, 1, 2), 3, 1e-3);
}

TEST(StressLayout, UsesEveryDimensionAskedFor) {
  // Four mutually tied nodes: a regular tetrahedron in 3 dimensions, stress
  // 0; a path on a line in 1.
  network k4;
  k4.n = 4;
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b) k4.tie(a, b);
  const layout_run solid = lay_out(k4, 3);
  EXPECT_LT(normalised_stress(k4, solid.x, 3), 1e-8);
  const layout_run line = lay_out(path(5), 1);
  EXPECT_LT(normalised_stress(path(5), line.x, 1), 1e-8);
  // The line may run in either direction, hence the absolute value; four unit ties put the ends 4
  // apart.
  EXPECT_NEAR(std::abs(line.x[4] - line.x[0]), 4, 1e-4);
  // Five dimensions run the general loop; the path still lies flat.
  const layout_run wide = lay_out(path(5), 5);
  EXPECT_LT(normalised_stress(path(5), wide.x, 5), 1e-8);
}

TEST(StressLayout, IsDeterministic) {
  const network g = grid(6);
  const layout_run a = lay_out(g), b = lay_out(g);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.result.sweeps, b.result.sweeps);
}

TEST(StressLayout, ComponentsAndIsolatedNodesArePackedApart) {
  // Two triangles, a path of 4, two isolated nodes, numbered across the
  // components.
  network g;
  g.n = 12;
  g.tie(0, 3); g.tie(3, 6); g.tie(6, 0);
  g.tie(1, 4); g.tie(4, 7); g.tie(7, 1);
  g.tie(2, 5); g.tie(5, 8); g.tie(8, 9);
  const layout_run r = lay_out(g);
  // The components are {0, 3, 6}, {1, 4, 7}, {2, 5, 8, 9}, {10} and {11}.
  EXPECT_EQ(r.result.components, 5);
  EXPECT_TRUE(r.result.converged);
  for (double v : r.x) EXPECT_TRUE(std::isfinite(v));
  // Each component keeps its own shape: equilateral triangles, a straight path.
  for (auto [a, b, c] : {std::tuple{0, 3, 6}, std::tuple{1, 4, 7}}) {
    EXPECT_NEAR(gap(r.x, 12, 2, a, b), 1, 1e-4);
    EXPECT_NEAR(gap(r.x, 12, 2, b, c), 1, 1e-4);
    EXPECT_NEAR(gap(r.x, 12, 2, a, c), 1, 1e-4);
  }
  // Nodes 2 and 9 are the ends of the path 2 - 5 - 8 - 9, three unit ties long.
  EXPECT_NEAR(gap(r.x, 12, 2, 2, 9), 3, 1e-4);
  // No two nodes of different components closer than the gap (one tie
  // length) between their boxes.
  const std::vector<int> part = {0, 1, 2, 0, 1, 2, 0, 1, 2, 2, 3, 4};
  for (int i = 0; i < 12; ++i)
    for (int j = i + 1; j < 12; ++j)
      if (part[i] != part[j]) EXPECT_GE(gap(r.x, 12, 2, i, j), 1 - 1e-9) << i << " " << j;
}

TEST(StressLayout, SmallestNetworks) {
  network none;
  EXPECT_EQ(lay_out(none).result.components, 0);
  network one;
  one.n = 1;
  const layout_run single = lay_out(one);
  EXPECT_EQ(single.x, std::vector<double>(2, 0.0));
  EXPECT_TRUE(single.result.converged);
  network pair;
  pair.n = 2;
  pair.tie(0, 1, 2.5);
  const layout_run tied = lay_out(pair);
  EXPECT_NEAR(gap(tied.x, 2, 2, 0, 1), 2.5, 1e-9);
  EXPECT_TRUE(tied.result.converged);
  // Two isolated nodes sit one unit apart; a self-loop is no tie.
  network apart;
  apart.n = 2;
  // The loop's length of 5 must not leak into the spacing, which stays 1, nor join the two nodes.
  apart.tie(1, 1, 5);
  const layout_run loose = lay_out(apart);
  EXPECT_EQ(loose.result.components, 2);
  EXPECT_NEAR(gap(loose.x, 2, 2, 0, 1), 1, 1e-12);
}

TEST(StressLayout, ScalingTheLengthsScalesThePicture) {
  network g = grid(5);
  // Corners 0 and 24 are 8 steps apart in the grid, so this tie is a real shortcut. With the
  // halved tie 1 - 6 below, it makes the lengths uneven, so scaling is tried on more than unit
  // ties.
  g.tie(0, 24, 2.5);
  g.lengths[3] = 0.5;
  const layout_run base = lay_out(g);
  for (double factor : {1e-3, 7.3, 1e6}) {
    network scaled = g;
    for (double& l : scaled.lengths) l *= factor;
    const layout_run r = lay_out(scaled);
    ASSERT_EQ(r.x.size(), base.x.size());
    // Coordinates are compared one by one, so a scaled run may not come out rotated, mirrored or
    // shifted either.
    for (std::size_t i = 0; i < r.x.size(); ++i)
      EXPECT_NEAR(r.x[i] / factor, base.x[i], 1e-6 * (1 + std::abs(base.x[i]))) << factor;
  }
}

TEST(StressLayout, SweepControlsAndStart) {
  const network g = cycle(12);
  // Tolerance 0 never stops early: every sweep runs and none converges.
  tarnwick::stress_layout_options o;
  o.tolerance = 0;
  o.sweep_limit = 7;
  std::vector<std::pair<int, int>> heard;
  o.after_sweep = [&](int component, int sweep, double stress) {
    heard.emplace_back(component, sweep);
    EXPECT_TRUE(std::isfinite(stress));
  };
  const layout_run capped = lay_out(g, 2, o);
  EXPECT_EQ(capped.result.sweeps, 7);
  EXPECT_FALSE(capped.result.converged);
  // Asserted rather than expected, since the loop below indexes seven entries. Components are
  // numbered from 0 and sweeps from 1.
  ASSERT_EQ(heard.size(), 7u);
  for (int s = 0; s < 7; ++s) EXPECT_EQ(heard[s], std::make_pair(0, s + 1));
  // No sweeps from a given start: that start, rescaled to the distances.
  tarnwick::stress_layout_options fixed;
  fixed.sweep_limit = 0;
  fixed.use_start = true;
  std::vector<double> start(24);
  for (int i = 0; i < 24; ++i) start[i] = std::sin(1.7 * i) + i % 5;
  // The layout overwrites x in place, so the start is kept aside for comparison and for the second
  // run.
  std::vector<double> x = start;
  tarnwick::stress_layout(g.n, 12, g.tails.data(), g.heads.data(), g.lengths.data(), 2, x.data(),
                          fixed);
  // Element 1 supplies the scale because start[0] is sin(0) + 0 = 0 and cannot be divided by. One
  // factor fitting all 24 values also shows that the start was not shifted.
  const double s = x[1] / start[1];
  for (int i = 0; i < 24; ++i) EXPECT_NEAR(x[i], s * start[i], 1e-12 * (1 + std::abs(x[i])));
  // From that start the sweeps reach the stress of the polygon.
  fixed.sweep_limit = 500;
  x = start;
  tarnwick::stress_layout(g.n, 12, g.tails.data(), g.heads.data(), g.lengths.data(), 2, x.data(),
                          fixed);
  EXPECT_LE(normalised_stress(g, x, 2), normalised_stress(g, polygon(12, 1), 2) * 1.01);
}

TEST(StressLayout, RefusesAComponentTooLargeForItsTable) {
  const network g = path(50000);  // 50000^2 * 4 bytes = 10 GB
  std::vector<double> x(2 * 50000);
  // Caught by hand so that the message can be read as well as the type; 50000^2 * 4 is 10^10
  // bytes, hence the "10" looked for.
  try {
    tarnwick::stress_layout(g.n, static_cast<int>(g.tails.size()), g.tails.data(), g.heads.data(),
                            g.lengths.data(), 2, x.data(), {});
    ADD_FAILURE() << "accepted";
  } catch (const std::length_error& e) {
    EXPECT_NE(std::string(e.what()).find("a component of 50000 nodes needs 10"), std::string::npos)
        << e.what();
  }
}

TEST(StressLayoutCall, RunsAndReportsThroughTheHostCall) {
  const network g = cycle(6);
  // The host call takes one array of tails followed by heads, not two arrays.
  std::vector<int> edges(g.tails);
  edges.insert(edges.end(), g.heads.begin(), g.heads.end());
  int n = 6, E = 6, d = 2, limit = 5, start = 0, result[3] = {-1, -1, -1};
  double tolerance = 0;
  std::vector<double> x(12);
  tarnwick::call_network_layout_stress(edges.data(), g.lengths.data(), &n, &E, &d, &limit,
                                       &tolerance, &start, x.data(), result);
  // The tolerance reaches the sweeps: 0 runs all five.
  EXPECT_EQ(result[0], 1);
  EXPECT_EQ(result[1], 5);
  EXPECT_EQ(result[2], 0);
  tolerance = 1e-4;
  limit = 500;
  tarnwick::call_network_layout_stress(edges.data(), g.lengths.data(), &n, &E, &d, &limit,
                                       &tolerance, &start, x.data(), result);
  // Stopping short of the limit shows that the tolerance ended the run.
  EXPECT_LT(result[1], 500);
  EXPECT_EQ(result[2], 1);
}

TEST(StressLayoutCall, RefusesBadArgumentsBeforeWriting) {
  struct args {
    // Tails 0, 1 then heads 1, 2, so edges[3] is the head of edge 1. Each row spoils one thing in
    // this otherwise valid set.
    std::vector<int> edges = {0, 1, 1, 2};
    std::vector<double> lengths = {1, 1};
    int n = 3, E = 2, d = 2, limit = 10, start = 0;
    double tolerance = 1e-4;
    std::vector<double> x = std::vector<double>(6, 0.5);
  };
  struct row {
    const char* message;
    void (*spoil)(args&);
  };
  const row rows[] = {
      {"n (argument 3) is -1", [](args& a) { a.n = -1; }},
      {"E (argument 4) is NA", [](args& a) { a.E = INT_MIN; }},
      {"edge 1 (row 2) has head 3", [](args& a) { a.edges[3] = 3; }},
      {"D (argument 5) is 0", [](args& a) { a.d = 0; }},
      {"edge 0 (row 1) has length 0", [](args& a) { a.lengths[0] = 0; }},
      {"edge 1 (row 2) has length -2", [](args& a) { a.lengths[1] = -2; }},
      {"edge 1 (row 2) has length nan", [](args& a) { a.lengths[1] = NAN; }},
      {"edge 0 (row 1) has length inf", [](args& a) { a.lengths[0] = INFINITY; }},
      {"the sweep limit (argument 6) is -1", [](args& a) { a.limit = -1; }},
      {"the tolerance (argument 7) is nan", [](args& a) { a.tolerance = NAN; }},
      {"the tolerance (argument 7) is -1", [](args& a) { a.tolerance = -1; }},
      {"the start switch (argument 8) is NA", [](args& a) { a.start = INT_MIN; }},
      {"the start layout (argument 9) has inf at element 4",
       [](args& a) {
         // The start switch must be on for this row, as it tests x as input. The message counts
         // elements from 1, so x[3] is element 4.
         a.start = 1;
         a.x[3] = INFINITY;
       }},
  };
  for (const row& r : rows) {
    args a;
    r.spoil(a);
    // Copied after the spoiling, so it holds the infinity too; infinity equals itself, which a NaN
    // would not.
    const std::vector<double> before = a.x;
    int result[3] = {-7, -7, -7};
    expect_rejected(
        [&] {
          tarnwick::call_network_layout_stress(a.edges.data(), a.lengths.data(), &a.n, &a.E, &a.d,
                                               &a.limit, &a.tolerance, &a.start, a.x.data(),
                                               result);
        },
        r.message);
    EXPECT_EQ(a.x, before) << r.message;
    EXPECT_EQ(result[0], -7) << r.message;
  }
}

namespace {

// A full stress limit of 0 makes even these small networks use pivots. The rank is borrowed, not
// copied, and must outlive the options.
tarnwick::stress_layout_options sparse_options(int pivots, const std::vector<int>* rank = nullptr) {
  tarnwick::stress_layout_options o;
  o.full_stress_limit = 0;
  o.pivots = pivots;
  if (rank) o.pivot_rank = rank->data();
  return o;
}

}  // namespace

TEST(SparseStress, LaysOutAGridNearlyAsWellAsTheFullStress) {
  const network g = grid(14);
  const double full = normalised_stress(g, lay_out(g).x, 2);
  // Pivots of the fixed order and by a given rank (a stride through the
  // nodes).
  std::vector<int> rank(g.n);
  // 37 shares no factor with 196, so the ranks are a permutation without ties: 0, 37, 74, 111,
  // 148, 185, 26 and so on.
  for (int i = 0; i < g.n; ++i) rank[i] = (i * 37) % g.n;
  const std::vector<const std::vector<int>*> ranks = {nullptr, &rank};
  for (const std::vector<int>* r : ranks) {
    const layout_run sparse = lay_out(g, 2, sparse_options(20, r));
    EXPECT_TRUE(sparse.result.converged);
    EXPECT_LT(normalised_stress(g, sparse.x, 2), 1.25 * full);
    EXPECT_LT(normalised_stress(g, sparse.x, 2), normalised_stress(g, grid_points(14), 2) * 1.5);
  }
}

TEST(SparseStress, IsTheSameOnAnyNumberOfThreads) {
  // A grid of 4,900 nodes: several chunks of the threaded pivot terms.
  const network g = grid(70);
  // The thread count outlives a single layout call, so it is put back for the tests that follow.
  const int before = tarnwick::threads();
  tarnwick::set_threads(1);
  const layout_run one = lay_out(g, 2, sparse_options(30));
  tarnwick::set_threads(4);
  const layout_run four = lay_out(g, 2, sparse_options(30));
  tarnwick::set_threads(before);
  EXPECT_EQ(one.x, four.x);
  EXPECT_EQ(one.result.sweeps, four.result.sweeps);
}

TEST(SparseStress, HoldsExactTargetsAndRefusesPastTheMemoryLimit) {
  // A path of 12 with its ends tied by a tie whose length (8) is its target:
  // the ends end about 8 apart, though the tie alone would draw them to 8
  // and the path to 11.
  network g = path(12);
  g.tie(0, 11, 8);
  std::vector<int> exact(g.tails.size(), 0);
  // Flags run parallel to the ties; the closing tie was added last, so the last flag is its own.
  exact.back() = 1;
  // At 0 the 12 nodes go by pivots, at 1000 they fall under the full stress; the exact target has
  // to hold in both.
  for (int limit : {0, 1000}) {
    tarnwick::stress_layout_options o = sparse_options(6);
    o.full_stress_limit = limit;
    o.exact_targets = exact.data();
    const layout_run r = lay_out(g, 2, o);
    const double ends = gap(r.x, g.n, 2, 0, 11), step = gap(r.x, g.n, 2, 0, 1);
    // Dividing by one step cancels the overall size. The margin accepts 5.5 to 10.5, which still
    // rules out the straight path's 11.
    EXPECT_NEAR(ends / step, 8, 2.5) << "full stress limit " << limit;
  }
  tarnwick::stress_layout_options o = sparse_options(6);
  o.memory_limit = 1000;
  EXPECT_THROW(lay_out(g, 2, o), std::length_error);
  const int sizes[1] = {100000};
  // The estimate needs only component sizes and counts, so no such network is built. The full
  // table alone takes 100000^2 * 4 = 4e10 bytes, the bound used below.
  EXPECT_LT(tarnwick::stress_layout_bytes(sizes, 1, 600000, 2, sparse_options(200)), 1e9);
  EXPECT_GT(tarnwick::stress_layout_bytes(sizes, 1, 600000, 2, {}), 4e10);
}
