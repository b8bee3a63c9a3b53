// Recourse betweenness over all pairs, which shares one search per edge and
// near endpoint between the sources and builds each source's path table by
// columns: against the transcription of the defining procedure on networks
// of every kind, against the one-source tables summed pair by pair under
// both rules, the columns against the dense table, and +Inf where no detour
// exists.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "paths/geodesic_counts.h"
#include "paths/network.h"
#include "paths/path_table_columns.h"
#include "paths/search.h"
#include "paths_fixtures.h"
#include "recourse_transcription.h"
#include "tarnwick/paths.h"
#include "tarnwick/recourse.h"

using namespace paths_fixtures;
using tarnwick::no_detour_value;
using tarnwick::path_tolerance;

namespace {

// Same double, or NaN on both sides (q = 0 spreads NaN through the sums).
::testing::AssertionResult same_values(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes differ";
  for (std::size_t i = 0; i < a.size(); ++i) {
    const bool both_nan = std::isnan(a[i]) && std::isnan(b[i]);
    if (!both_nan && !same_bits(&a[i], &b[i], 1))
      return ::testing::AssertionFailure() << "entry " << i << ": " << a[i] << " vs " << b[i];
  }
  return ::testing::AssertionSuccess();
}

std::vector<double> full(edge_list g, int k, double p,
                         path_tolerance rule = path_tolerance::total,
                         no_detour_value no_detour = no_detour_value::unreached_mark) {
  std::vector<double> out(g.E(), -7);
  tarnwick::recourse_betweenness_full(g.data(), g.w.data(), out.data(), g.n, g.E(), k, p, rule,
                                      no_detour);
  return out;
}

std::vector<double> one_source(edge_list g, int s, double p, path_tolerance rule,
                               no_detour_value no_detour, std::vector<double>& dist) {
  std::vector<double> table(static_cast<std::size_t>(g.E()) * g.n, -7);
  dist.assign(g.n, -7);
  tarnwick::recourse_betweenness_one_source(g.data(), g.w.data(), table.data(), dist.data(), g.n,
                                            g.E(), s, p, rule, no_detour);
  return table;
}

// The all-pairs sums from the one-source tables, added as the definition
// adds them: source by source, destination by destination.
std::vector<double> summed_tables(const edge_list& g, int k, double p, path_tolerance rule,
                                  no_detour_value no_detour) {
  const std::size_t E = g.E();
  std::vector<double> out(E, 0.0), dist;
  double N = 0;
  for (int s = 0; s < g.n; ++s) {
    const std::vector<double> R = one_source(g, s, p, rule, no_detour, dist);
    for (int t = 0; t < g.n; ++t) {
      if (t == s) continue;
      const double q = k * dist[t] + (1 - k);
      for (std::size_t l = 0; l < E; ++l) out[l] += R[l + E * t] / q;
      N += 1 / q;
    }
  }
  for (double& x : out) x /= N;
  return out;
}

// Every tie listed both ways.
edge_list both_ways(const edge_list& g) {
  edge_list h;
  h.n = g.n;
  const int E = g.E();
  for (int half = 0; half < 2; ++half)
    for (int e = 0; e < E; ++e) h.ends.push_back(g.ends[(half == 0 ? 0 : E) + e]);
  for (int half = 0; half < 2; ++half)
    for (int e = 0; e < E; ++e) h.ends.push_back(g.ends[(half == 0 ? E : 0) + e]);
  h.w = g.w;
  h.w.insert(h.w.end(), g.w.begin(), g.w.end());
  return h;
}

struct network_kind {
  const char* name;
  edge_list (*make)(int n, std::mt19937& rng);
};

// Small networks of the kinds the shared searches and columns must get
// right: equal routes (integer lengths), ties both ways, zero-length ties
// (weight +Inf) among them, destinations no detour reaches, and every
// awkward weight (0, negative, NaN, +Inf, fractions).
const network_kind kinds[] = {
    {"equal routes, directed",
     [](int n, std::mt19937& rng) { return random_edges(n, 3 * n, rng, true, 0); }},
    {"equal routes, both ways",
     [](int n, std::mt19937& rng) { return both_ways(random_edges(n, n + 2, rng, true, 0)); }},
    {"zero-length ties",
     [](int n, std::mt19937& rng) {
       edge_list g = random_edges(n, 3 * n, rng, true, 0);
       for (int e = 0; e < g.E(); e += 4) g.w[e] = inf;
       return g;
     }},
    {"zero-length ties both ways",
     [](int n, std::mt19937& rng) {
       edge_list g = random_edges(n, n + 1, rng, true, 0);
       for (int e = 0; e < g.E(); e += 3) g.w[e] = inf;
       return both_ways(g);
     }},
    {"unreachable destinations",
     [](int n, std::mt19937& rng) { return random_edges(n, n, rng, true, n / 3); }},
    {"awkward weights",
     [](int n, std::mt19937& rng) { return random_edges(n, 3 * n, rng, false, 1); }},
};

}  // namespace

TEST(RecourseFull, MatchesTranscriptionOnNetworksOfEveryKind) {
  std::mt19937 rng(1222);
  for (const network_kind& kind : kinds) {
    int no_detour = 0;
    for (int trial = 0; trial < 12; ++trial) {
      const int n = 2 + (trial * 7) % 15;
      const edge_list g = kind.make(n, rng);
      const double p = trial % 3 == 0 ? inf : trial % 3 == 1 ? 1.0 : 0.0;
      for (int k : {0, 1}) {
        SCOPED_TRACE(std::string(kind.name) + ", trial " + std::to_string(trial) + ", k " +
                     std::to_string(k));
        edge_list copy = g;
        std::vector<double> want(g.E(), -7);
        recourse_transcription::full(copy.data(), copy.w.data(), want.data(), n, g.E(), k, p);
        const std::vector<double> got = full(g, k, p);
        EXPECT_TRUE(same_values(got, want));
        for (double x : got) no_detour += x > 1e300;
      }
    }
    // Every kind meets edges with no detour (p = +Inf removes the edge).
    EXPECT_GT(no_detour, 0) << kind.name;
  }
}

// The relative rule (and +Inf for no detour) has no transcription: the sums
// of the one-source tables, which search per source, stand in for it.
TEST(RecourseFull, IsTheSumOfTheOneSourceTables) {
  std::mt19937 rng(1223);
  for (const network_kind& kind : kinds)
    for (int trial = 0; trial < 8; ++trial) {
      const int n = 3 + (trial * 7) % 13;
      const edge_list g = kind.make(n, rng);
      const double p = trial % 2 ? inf : 0.6;
      for (path_tolerance rule : {path_tolerance::relative, path_tolerance::total})
        for (no_detour_value mode : {no_detour_value::infinity, no_detour_value::unreached_mark}) {
          SCOPED_TRACE(std::string(kind.name) + ", trial " + std::to_string(trial) +
                       (rule == path_tolerance::relative ? ", relative" : ", total") +
                       (mode == no_detour_value::infinity ? ", Inf" : ", mark"));
          const int k = trial % 3 == 0;
          EXPECT_TRUE(same_values(full(g, k, p, rule, mode), summed_tables(g, k, p, rule, mode)));
        }
    }
  // A lattice has many equal routes and every pair a detour.
  const edge_list lattice = grid(6, 7);
  for (path_tolerance rule : {path_tolerance::relative, path_tolerance::total})
    EXPECT_TRUE(same_values(full(lattice, 1, 2.5, rule),
                            summed_tables(lattice, 1, 2.5, rule, no_detour_value::infinity)));
}

// No detour: +Inf exactly where the finite mark gave a value of its order,
// the same double everywhere else, in every routine.
TEST(RecourseFull, InfinityWhereNoDetourExists) {
  std::mt19937 rng(1224);
  int marked = 0;
  for (const network_kind& kind : kinds)
    for (int trial = 0; trial < 6; ++trial) {
      const int n = 3 + trial * 2;
      const edge_list g = kind.make(n, rng);
      for (path_tolerance rule : {path_tolerance::relative, path_tolerance::total}) {
        SCOPED_TRACE(std::string(kind.name) + ", trial " + std::to_string(trial));
        std::vector<double> d;
        const auto compare = [&](std::vector<double> with_inf, const std::vector<double>& mark) {
          ASSERT_EQ(with_inf.size(), mark.size());
          for (std::size_t i = 0; i < mark.size(); ++i)
            if (std::isinf(with_inf[i]) && !std::isinf(mark[i])) {
              EXPECT_GT(mark[i], 1e300) << "entry " << i;
              with_inf[i] = mark[i];
              ++marked;
            }
          EXPECT_TRUE(same_values(with_inf, mark));
        };
        compare(one_source(g, 0, inf, rule, no_detour_value::infinity, d),
                one_source(g, 0, inf, rule, no_detour_value::unreached_mark, d));
        compare(full(g, 0, inf, rule, no_detour_value::infinity),
                full(g, 0, inf, rule, no_detour_value::unreached_mark));
        std::vector<double> a(g.E()), b(g.E());
        edge_list copy = g;
        tarnwick::recourse_betweenness_single_sd(copy.data(), copy.w.data(), a.data(), d.data(),
                                                 n, g.E(), 0, n - 1, inf, rule,
                                                 no_detour_value::infinity);
        tarnwick::recourse_betweenness_single_sd(copy.data(), copy.w.data(), b.data(), d.data(),
                                                 n, g.E(), 0, n - 1, inf, rule,
                                                 no_detour_value::unreached_mark);
        compare(a, b);
      }
    }
  EXPECT_GT(marked, 50);
}

// The columns hold the dense table's doubles, path counts beyond 2^53
// (where the order of the additions decides the last bits) included.
TEST(RecourseFull, PathTableColumnsAreTheDenseTable) {
  using namespace tarnwick::paths;
  std::mt19937 rng(1225);
  std::vector<edge_list> networks = {grid(30, 30)};
  for (const network_kind& kind : kinds) networks.push_back(kind.make(14, rng));
  bool beyond_exact = false;
  for (const edge_list& g : networks)
    for (path_tolerance rule : {path_tolerance::relative, path_tolerance::total}) {
      const network net = network::from_edges(g.data(), g.w.data(), g.n, g.E(), rule);
      const std::size_t E = g.E();
      search_scratch search;
      geodesic_counts dense_counts, counts;
      std::vector<double> table(E * g.n), dist(g.n), dense(E), sigma_dense(g.n), sigma(g.n);
      path_table_columns columns;
      for (int s = 0; s < g.n; s += 1 + g.n / 5) {
        geodesic_table(net, s, g.n, table.data(), dist.data(), search, dense_counts);
        tarnwick::paths::search(net, s, stop_at{g.n}, dist.data(), search);
        processing_order(dist.data(), search.zeros.data(), g.n, s, g.n, counts.order);
        count_geodesics(net, s, dist.data(), net.rule, counts, nullptr);
        std::vector<int> built(g.n, 0);
        columns.build(net, counts, [&](int b, const double* column) {
          EXPECT_TRUE(same_bits(column, table.data() + E * b, E)) << "node " << b;
          ++built[b];
        });
        for (int t = 0; t < g.n; ++t) {
          std::fill(dense.begin(), dense.end(), 0.0);
          for (const auto* e = columns.begin(t); e != columns.end(t); ++e) dense[e->tie] = e->paths;
          ASSERT_TRUE(same_bits(dense.data(), table.data() + E * t, E))
              << "source " << s << " node " << t;
          EXPECT_EQ(built[t], t == s ? 0 : 1);
          for (std::size_t l = 0; l < E; ++l) beyond_exact = beyond_exact || dense[l] > 0x1p53;
        }
      }
    }
  EXPECT_TRUE(beyond_exact) << "no count beyond 2^53";
}

// On 1, 2 and 7 threads the same bits, and the transcription's under the
// total rule: networks with many chunks of sources and of searches, of the
// kinds above (zero-length ties with k = 1 give pairs with q = 0, whose
// NaN reaches every edge), with the caller's weights untouched.
TEST(RecourseFull, IsTheSameOnAnyThreadCount) {
  std::mt19937 rng(1226);
  for (const network_kind& kind : kinds) {
    const edge_list g = kind.make(70, rng);
    for (int k : {0, 1})
      for (double p : {inf, 0.8})
        for (path_tolerance rule : {path_tolerance::total, path_tolerance::relative}) {
          SCOPED_TRACE(std::string(kind.name) + ", k " + std::to_string(k) + ", p " +
                       std::to_string(p) + (rule == path_tolerance::relative ? ", relative" : ""));
          std::vector<double> want(g.E(), -7);
          if (rule == path_tolerance::total) {
            edge_list copy = g;
            recourse_transcription::full(copy.data(), copy.w.data(), want.data(), g.n, g.E(), k,
                                         p);
          }
          std::vector<double> first;
          for (int threads : {1, 2, 7}) {
            std::vector<double> w = g.w, got(g.E(), -7);
            tarnwick::recourse_betweenness_full(g.data(), w.data(), got.data(), g.n, g.E(), k, p,
                                                rule, no_detour_value::unreached_mark, threads);
            EXPECT_TRUE(same_bits(w.data(), g.w.data(), w.size())) << threads << " threads";
            if (rule == path_tolerance::total)
              EXPECT_TRUE(same_values(got, want)) << threads << " threads";
            if (first.empty()) first = got;
            EXPECT_TRUE(same_bits(got.data(), first.data(), got.size())) << threads << " threads";
          }
        }
  }
}
