// The functions of tarnwick/{paths,recourse,structure}.h check their callers:
// bad sizes and node numbers are refused with std::invalid_argument naming
// the routine, before any output is written or any weight is touched; the
// documented exceptions (a target that is no node, n = 0, sym_test's node
// numbers) are accepted.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "paths_fixtures.h"
#include "tarnwick/paths.h"
#include "tarnwick/recourse.h"
#include "tarnwick/structure.h"

using namespace paths_fixtures;

namespace {

// Buffers the rows write into: everything starts at a sentinel, and a
// refused call must leave every buffer as it was.
struct buffers {
  // The members have default values, so a default-constructed object is the reference state that
  // untouched compares with. The weights hold ordinary values instead of the sentinel because the
  // accepted calls really use them.
  std::vector<double> out = std::vector<double>(256, -7.0);
  std::vector<double> out2 = std::vector<double>(256, -7.0);
  std::vector<int> labels = std::vector<int>(64, -7);
  std::vector<double> weights = {0.5, 2.0};
  // Compares with a newly built object, so a changed size or starting value needs no second edit
  // here. The weights are included because the routines receive them through a non-const pointer
  // and could alter them in place.
  bool untouched() const {
    const buffers fresh;
    return out == fresh.out && out2 == fresh.out2 && labels == fresh.labels &&
           same_bits(weights.data(), fresh.weights.data(), weights.size());
  }
};

// One row of the table. The call receives its buffers as a parameter and captures nothing, so the
// same row can run on new buffers each time.
struct refusal {
  const char* label;
  std::function<void(buffers&)> call;
  const char* message;  // empty: the call must be accepted
};

// 0 -> 1 -> 2, then the same with a head out of range and a tail below 0.
const int good[] = {0, 1, 1, 2};
// The tails come first and then the heads, so the edges are 0 -> 1 and 1 -> 3. The first edge is
// valid, which shows that the check goes through the whole list and names the edge by its index
// from 0.
const int bad_head[] = {0, 1, 1, 3};
// Here the first edge, -1 -> 1, is the bad one, so messages name edge 0.
const int bad_tail[] = {-1, 1, 1, 2};
// The edges are -5 -> 7 and 7 -> -5, a mutual pair whose node numbers could not index any array.
const int odd_nodes[] = {-5, 7, 7, -5};
// 46341^2 is 2147488281 and 46340^2 is 2147395600, so this is the smallest n whose square
// overflows an int. The buffers hold 256 values, so the refusal must come before any tie is read.
const int huge_n = 46341;  // n*n > INT_MAX

// These three return pointers into the buffers of the current row, which keeps the table rows
// short. The pointers stay valid because no row resizes a vector.
double* o(buffers& b) { return b.out.data(); }
double* o2(buffers& b) { return b.out2.data(); }
double* w(buffers& b) { return b.weights.data(); }

// The table is built on the first call and shared afterwards. Each row breaks one rule where it
// can, so that its message identifies the check that fired; a new row should keep its other
// arguments valid.
const std::vector<refusal>& rows() {
  using namespace tarnwick;
  // Messages are matched as substrings. Most rows give just the routine and the bad value, while
  // some spell out the range as well, so rewording a range in the library affects only those. The
  // sociomatrix rows pass out2 as the matrix and out as the result.
  static const std::vector<refusal> table = {
      {"floyd_warshall n", [](buffers& b) { floyd_warshall(o(b), -1); },
       "floyd_warshall: n is -1; it must not be negative"},
      {"dijkstra_single n", [](buffers& b) { dijkstra_single(good, w(b), o(b), -1, 2, 0, 1); },
       "dijkstra_single: n is -1; it must not be negative"},
      {"dijkstra_single E", [](buffers& b) { dijkstra_single(good, w(b), o(b), 3, -2, 0, 1); },
       "dijkstra_single: E is -2; it must not be negative"},
      {"dijkstra_single head",
       [](buffers& b) { dijkstra_single(bad_head, w(b), o(b), 3, 2, 0, 1); },
       "dijkstra_single: edge 1 has head 3; node numbers must lie in 0..2 (n = 3)"},
      {"dijkstra_single tail",
       [](buffers& b) { dijkstra_single(bad_tail, w(b), o(b), 3, 2, 0, 1); },
       "dijkstra_single: edge 0 has tail -1"},
      {"dijkstra_single edges, no node",
       [](buffers& b) { dijkstra_single(good, w(b), o(b), 0, 2, 0, 1); },
       "dijkstra_single: edge 0 has tail 0; node numbers must lie in 0..-1 (n = 0)"},
      {"dijkstra_single source", [](buffers& b) { dijkstra_single(good, w(b), o(b), 3, 2, 3, 1); },
       "dijkstra_single: source is 3; it must be a node index in 0..2 (n = 3)"},
      {"dijkstra_single negative source",
       [](buffers& b) { dijkstra_single(good, w(b), o(b), 3, 2, -1, 1); },
       "dijkstra_single: source is -1"},
      {"dijkstra_all head", [](buffers& b) { dijkstra_all(bad_head, w(b), o(b), 3, 2); },
       "dijkstra_all: edge 1 has head 3"},
      {"dijkstra_single_socio n", [](buffers& b) { dijkstra_single_socio(o2(b), o(b), -3, 0); },
       "dijkstra_single_socio: n is -3"},
      {"dijkstra_single_socio n*n",
       [](buffers& b) { dijkstra_single_socio(o2(b), o(b), huge_n, 0); },
       "dijkstra_single_socio: n is 46341; its n*n ties exceed"},
      {"dijkstra_single_socio source", [](buffers& b) { dijkstra_single_socio(o2(b), o(b), 2, 2); },
       "dijkstra_single_socio: source is 2; it must be a node index in 0..1 (n = 2)"},
      {"betweenness_geodesic_single head",
       [](buffers& b) { betweenness_geodesic_single(bad_head, w(b), o(b), o2(b), 3, 2, 0, 1); },
       "betweenness_geodesic_single: edge 1 has head 3"},
      {"betweenness_geodesic_single source",
       [](buffers& b) { betweenness_geodesic_single(good, w(b), o(b), o2(b), 3, 2, 5, 1); },
       "betweenness_geodesic_single: source is 5"},
      {"betweenness_geodesic_full E",
       [](buffers& b) { betweenness_geodesic_full(good, w(b), o(b), o2(b), 3, -1, 0); },
       "betweenness_geodesic_full: E is -1"},
      {"betweenness_geodesic_full tail",
       [](buffers& b) { betweenness_geodesic_full(bad_tail, w(b), o(b), o2(b), 3, 2, 1); },
       "betweenness_geodesic_full: edge 0 has tail -1"},
      {"betweenness_geodesic_single_socio source",
       [](buffers& b) { betweenness_geodesic_single_socio(o2(b), o(b), o2(b), 2, -1); },
       "betweenness_geodesic_single_socio: source is -1"},
      {"betweenness_geodesic_single_socio n*n",
       [](buffers& b) { betweenness_geodesic_single_socio(o2(b), o(b), o2(b), huge_n, 0); },
       "betweenness_geodesic_single_socio: n is 46341"},
      {"betweenness_geodesic_full_socio n",
       [](buffers& b) { betweenness_geodesic_full_socio(o2(b), o(b), o2(b), -1, 0); },
       "betweenness_geodesic_full_socio: n is -1"},
      {"betweenness_geodesic_full_socio n*n",
       [](buffers& b) { betweenness_geodesic_full_socio(o2(b), o(b), o2(b), huge_n, 0); },
       "betweenness_geodesic_full_socio: n is 46341"},
      {"recourse_betweenness_single_sd target",
       [](buffers& b) { recourse_betweenness_single_sd(good, w(b), o(b), o2(b), 3, 2, 0, 3, 1.0); },
       "recourse_betweenness_single_sd: target is 3; it must be a node index in 0..2 (n = 3)"},
      {"recourse_betweenness_single_sd source",
       [](buffers& b) {
         // The target 2 is a valid node, so only the source of -2 can be the reason for refusal.
         recourse_betweenness_single_sd(good, w(b), o(b), o2(b), 3, 2, -2, 2, 1.0);
       },
       "recourse_betweenness_single_sd: source is -2"},
      {"recourse_betweenness_single_sd head",
       [](buffers& b) {
         // Source and target are both valid here, which leaves the head of edge 1 as the only
         // fault. Unlike in the plain searches, a target of 3 would be refused as well.
         recourse_betweenness_single_sd(bad_head, w(b), o(b), o2(b), 3, 2, 0, 2, 1.0);
       },
       "recourse_betweenness_single_sd: edge 1 has head 3"},
      {"recourse_betweenness_one_source source",
       [](buffers& b) { recourse_betweenness_one_source(good, w(b), o(b), o2(b), 3, 2, 3, 1.0); },
       "recourse_betweenness_one_source: source is 3"},
      {"recourse_betweenness_full n",
       [](buffers& b) { recourse_betweenness_full(good, w(b), o(b), -1, 2, 0, 1.0); },
       "recourse_betweenness_full: n is -1"},
      {"recourse_betweenness_full tail",
       [](buffers& b) { recourse_betweenness_full(bad_tail, w(b), o(b), 3, 2, 0, 1.0); },
       "recourse_betweenness_full: edge 0 has tail -1"},
      {"network_components_edges head",
       [](buffers& b) { network_components_edges(bad_head, b.labels.data(), 3, 2); },
       "network_components_edges: edge 1 has head 3"},
      {"network_components_edges E",
       [](buffers& b) { network_components_edges(good, b.labels.data(), 3, -4); },
       "network_components_edges: E is -4"},
      {"network_components_socio n",
       [](buffers& b) { network_components_socio(o2(b), -1, b.labels.data()); },
       "network_components_socio: n is -1"},
      {"clustering_statistics_socio n",
       [](buffers& b) { clustering_statistics_socio(o2(b), -2, o(b), o(b)); },
       "clustering_statistics_socio: n is -2"},
      {"short_length_statistics tail",
       [](buffers& b) { short_length_statistics(bad_tail, w(b), 3, 2, o(b), o(b), o(b), o(b)); },
       "short_length_statistics: edge 0 has tail -1"},
      {"sym_test E", [](buffers& b) { sym_test(good, w(b), -1); }, "sym_test: E is -1"},
      {"pair_sequence_straight n", [](buffers& b) { pair_sequence_straight(-1, b.labels.data()); },
       "pair_sequence_straight: n is -1"},

      // Accepted: a target that is no node means no early stop (the
      // recourse target must be a node), with n = 0 the source is not read,
      // and sym_test only compares node numbers.
      {"dijkstra_single target -5",
       [](buffers& b) { dijkstra_single(good, w(b), o(b), 3, 2, 0, -5); }, ""},
      {"betweenness_geodesic_single target 9",
       [](buffers& b) { betweenness_geodesic_single(good, w(b), o(b), o2(b), 3, 2, 0, 9); }, ""},
      {"dijkstra_single n = 0", [](buffers& b) { dijkstra_single(good, w(b), o(b), 0, 0, 7, 1); },
       ""},
      {"recourse_betweenness_single_sd n = 0",
       [](buffers& b) { recourse_betweenness_single_sd(good, w(b), o(b), o2(b), 0, 0, 4, 4, 1.0); },
       ""},
      {"sym_test nodes out of any range", [](buffers& b) { sym_test(odd_nodes, w(b), 2); }, ""},
  };
  return table;
}

}  // namespace

TEST(PublicChecks, RefuseBadSizesAndNodesBeforeWriting) {
  for (const refusal& row : rows()) {
    SCOPED_TRACE(row.label);
    // New buffers for every row, so output written by an accepted call cannot make a later refusal
    // look as if it had written something.
    buffers b;
    const std::string want = row.message;
    try {
      row.call(b);
      // Reached only when the call returned; a row that expects a message fails here.
      EXPECT_TRUE(want.empty()) << "accepted";
      // The n = 0 rows are recognised by their label text, so a new row of that kind must contain
      // exactly "n = 0" for this check to apply. Other accepted calls may write their outputs and
      // are not checked here.
      if (std::string(row.label).find("n = 0") != std::string::npos) EXPECT_TRUE(b.untouched());
    } catch (const std::invalid_argument& e) {
      // This check is needed beside the next one: searching for an empty string succeeds at
      // position 0, so an unexpected refusal would pass the substring test.
      EXPECT_FALSE(want.empty()) << "refused: " << e.what();
      EXPECT_NE(std::string(e.what()).find(want), std::string::npos) << e.what();
      // A routine that writes its outputs first and validates afterwards fails here even when its
      // message is right.
      EXPECT_TRUE(b.untouched());
    }
  }
}

TEST(PublicChecks, AcceptedTargetsThatAreNoNodeRunToTheEnd) {
  // 0 -> 1 -> 2: stopping at the source leaves 2 unreached; a target that
  // is no node reaches it.
  std::vector<double> weights = {0.5, 2.0}, d(3, -7.0);
  // The weights 0.5 and 2 give lengths 2 and 0.5. With the source as target only the edge 0 -> 1
  // is relaxed, so node 1 gets 2 and node 2 keeps the unreached mark.
  tarnwick::dijkstra_single(good, weights.data(), d.data(), 3, 2, 0, 0);
  EXPECT_EQ(d, (std::vector<double>{0, 2, tarnwick::edge_unreached_mark}));
  // The targets lie below the range, just past its end at n = 3, and far beyond it. In each case
  // the search goes on to node 2, at 2 + 0.5 = 2.5.
  for (int target : {-5, 3, 99}) {
    tarnwick::dijkstra_single(good, weights.data(), d.data(), 3, 2, 0, target);
    EXPECT_EQ(d, (std::vector<double>{0, 2, 2.5})) << "target " << target;
  }
}
