// The fixed-chunk parallel loop and the threaded path kernels: the same
// doubles on 1, 2 and 7 threads, chunk-order merging, failures of workers
// brought back to the caller, and the thread setting.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <new>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/threads.h"
#include "paths/clustering_internal.h"
#include "paths_fixtures.h"
#include "paths_transcription.h"
#include "tarnwick/paths.h"
#include "tarnwick/structure.h"
#include "tarnwick/threads.h"

using namespace paths_fixtures;

namespace {

// 1 comes first on purpose: tests that keep the first result as their reference compare 2 and 7
// threads with the one-thread run.
const int thread_counts[] = {1, 2, 7};

// Restores the setting a test changes.
struct keep_setting {
  // Read when the object is built, so it must be declared before the test's first set_threads
  // call; the destructor then puts this value back on any way out of the scope.
  int saved = tarnwick::threads();
  ~keep_setting() { tarnwick::set_threads(saved); }
};

// A floating sum whose value depends on the order of its additions: each
// chunk sums its items' terms from zero, the chunks are added in order.
struct order_probe {
  std::vector<std::size_t> merged;  // chunk numbers in merge order
  double total = 0;
};

// Runs the loop with a double as the partial result and returns both the sum and the order of the
// merges, so a caller can tell a wrong merge order from a wrong sum.
order_probe sum_by_chunks(const tarnwick::chunk_plan& plan, int threads) {
  order_probe probe;
  tarnwick::parallel_chunks(
      plan, threads, [] { return 0.0; },
      [](std::size_t begin, std::size_t end, double& partial) {
        // Partial buffers are reused from chunk to chunk, so each chunk has to start from zero;
        // without this it would add its terms to the sum of an earlier chunk.
        partial = 0;
        // The terms run 1, -1/4, 1/7, -1/10 and so on. Few of them are exact in binary, so adding
        // them in another grouping can change the last bits of the total.
        for (std::size_t i = begin; i < end; ++i) partial += 1.0 / (1.0 + 3.0 * i) * (i % 2 ? -1 : 1);
      },
      [&](std::size_t chunk, double partial) {
        // The probe has no lock, so this relies on merges never overlapping, whatever the thread
        // count.
        probe.merged.push_back(chunk);
        probe.total += partial;
      });
  return probe;
}

// Within 1e-12 relative (absolute near 0), NaN and infinities where the
// reference has them: the agreement the path tests ask of the all-sources
// sums against their transcription.
::testing::AssertionResult close(const std::vector<double>& got, const std::vector<double>& want) {
  if (got.size() != want.size()) return ::testing::AssertionFailure() << "sizes differ";
  for (std::size_t i = 0; i < got.size(); ++i) {
    const double a = got[i], b = want[i];
    // An infinity must match in sign as well. A NaN in place of a finite or infinite value fails,
    // because comparisons with NaN are false. For finite values the allowance is 1e-12 up to
    // magnitude 1 and grows beyond it: for b = 1000 it is 1e-9.
    const bool ok = std::isnan(b) ? std::isnan(a)
                    : std::isinf(b) ? a == b
                                    : std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(b));
    if (!ok) return ::testing::AssertionFailure() << "entry " << i << ": " << a << " vs " << b;
  }
  return ::testing::AssertionSuccess();
}

// Networks with many chunks of sources: directed with awkward weights,
// undirected, and one whose lengths are whole numbers (many equal routes).
struct named_edges {
  const char* name;
  edge_list g;
};

std::vector<named_edges> chunked_networks() {
  // One generator with a fixed seed feeds all three networks in turn, the undirected one first, so
  // adding or moving a draw changes the networks that come after it.
  std::mt19937 rng(77);
  edge_list undirected = random_edges(70, 260, rng, false, 0);
  const int E = undirected.E();
  std::vector<std::pair<int, int>> both;
  std::vector<double> w;
  for (int e = 0; e < E; ++e) {
    // The ends hold E tails followed by E heads, so edge e runs from ends[e] to ends[E + e]. Each
    // edge is entered in both directions with the same weight, which turns 260 edges into 520
    // ties.
    both.emplace_back(undirected.ends[e], undirected.ends[E + e]);
    both.emplace_back(undirected.ends[E + e], undirected.ends[e]);
    w.push_back(undirected.w[e]);
    w.push_back(undirected.w[e]);
  }
  return {{"directed", random_edges(90, 520, rng, false, 3)},
          {"undirected", make_edges(70, both, w)},
          {"equal lengths", random_edges(80, 400, rng, true, 2)}};
}

}  // namespace

TEST(ParallelChunks, MergesEveryChunkOnceInOrderWithTheSameSumOnAnyCount) {
  // The plans cover the uneven cases: 1000 items by 7 make 143 chunks, the last of 6 items; 5
  // items by 16 make a single short chunk; 64 by 1 give one item to each. The list of bounds gives
  // chunks of very different sizes, with an empty one from 3 to 3.
  for (const tarnwick::chunk_plan plan :
       {tarnwick::chunk_plan{1000, 7}, tarnwick::chunk_plan{5, 16}, tarnwick::chunk_plan{64, 1},
        tarnwick::chunk_plan(std::vector<std::size_t>{0, 3, 3, 250, 251, 900})}) {
    const order_probe one = sum_by_chunks(plan, 1);
    std::vector<std::size_t> in_order(plan.count());
    std::iota(in_order.begin(), in_order.end(), std::size_t{0});
    EXPECT_EQ(one.merged, in_order);
    // 15 threads are more than some of these plans have chunks, so threads without work are
    // covered too.
    for (int t : {2, 3, 7, 15}) {
      const order_probe many = sum_by_chunks(plan, t);
      EXPECT_EQ(many.merged, in_order) << t << " threads";
      // Compared bit for bit: a tolerance would hide a sum whose additions depend on the thread
      // count.
      EXPECT_TRUE(same_bits(&many.total, &one.total, 1)) << t << " threads";
    }
  }
  // No items: nothing runs.
  EXPECT_TRUE(sum_by_chunks(tarnwick::chunk_plan{0, 4}, 4).merged.empty());
}

TEST(ParallelChunks, PartialBuffersStayWithinTwoPerThread) {
  // Counts calls of the function that makes a partial buffer; atomic, so the count holds whichever
  // thread makes the call.
  std::atomic<int> made{0};
  tarnwick::parallel_chunks(
      tarnwick::chunk_plan{200, 1}, 3, [&] { return ++made; },
      [](std::size_t, std::size_t, int&) {}, [](std::size_t, int) {});
  // Two buffers for each of 3 threads, although there are 200 chunks.
  EXPECT_EQ(made.load(), 6);
}

TEST(ParallelChunks, AWorkersFailureReachesTheCaller) {
  struct failing {
    const char* name;
    std::function<void()> raise;
    std::string what;
  };
  // The text of bad_alloc is left to the standard library, so the expected message is taken from a
  // fresh object rather than written out.
  const std::vector<failing> cases = {
      {"runtime error", [] { throw std::runtime_error("chunk 9 failed"); }, "chunk 9 failed"},
      {"allocation", [] { throw std::bad_alloc(); }, std::bad_alloc().what()},
  };
  for (const failing& c : cases)
    for (int t : thread_counts) {
      std::atomic<int> merged_after{0};
      try {
        tarnwick::parallel_chunks(
            tarnwick::chunk_plan{40, 1}, t, [] { return 0; },
            [&](std::size_t begin, std::size_t, int&) {
              // Chunks hold one item each, so the first item's number is also the chunk's number:
              // chunk 9 fails.
              if (begin == 9) c.raise();
            },
            [&](std::size_t chunk, int) {
              if (chunk >= 9) ++merged_after;
            });
        // Reached only if the call returns normally.
        ADD_FAILURE() << c.name << ", " << t << " threads: nothing thrown";
      } catch (const std::exception& e) {
        EXPECT_EQ(e.what(), c.what) << c.name << ", " << t << " threads";
      }
      // The failed chunk and those after it are never merged.
      EXPECT_EQ(merged_after.load(), 0) << c.name << ", " << t << " threads";
    }
}

TEST(ParallelChunks, AMergeFailureStopsTheWorkers) {
  std::atomic<int> worked{0};
  EXPECT_THROW(tarnwick::parallel_chunks(
                   tarnwick::chunk_plan{10000, 1}, 4, [] { return 0; },
                   [&](std::size_t, std::size_t, int&) { ++worked; },
                   [](std::size_t chunk, int) {
                     // Workers have no failure of their own here; the error arises in the merge
                     // and must still leave parallel_chunks with its type.
                     if (chunk == 2) throw std::logic_error("merge");
                   }),
               std::logic_error);
  // At most the chunks that fit the eight buffers ran past the failure.
  EXPECT_LT(worked.load(), 100);
}

TEST(ThreadSetting, ClampsAndResolves) {
  keep_setting keep;
  const struct {
    int set, expected;
  } cases[] = {{3, 3}, {1, 1}, {0, 1}, {-5, 1}, {tarnwick::max_threads + 9, tarnwick::max_threads}};
  // Settings below 1 become 1, and those above max_threads become max_threads.
  for (const auto& c : cases) {
    tarnwick::set_threads(c.set);
    EXPECT_EQ(tarnwick::threads(), c.expected) << c.set;
  }
  tarnwick::set_threads(4);
  // A request of zero or less means the current setting, here 4; a positive request takes
  // precedence over it, up to max_threads.
  EXPECT_EQ(tarnwick::thread_count(0), 4);
  EXPECT_EQ(tarnwick::thread_count(-1), 4);
  EXPECT_EQ(tarnwick::thread_count(2), 2);
  EXPECT_EQ(tarnwick::thread_count(1 << 30), tarnwick::max_threads);
}

TEST(ThreadedPaths, AllDistancesEqualSingleSearchesOnAnyCount) {
  for (const named_edges& c : chunked_networks()) {
    const edge_list& g = c.g;
    const std::size_t N = g.n;
    // One column for each source: the distances from s start at N * s.
    std::vector<double> single(N * N);
    for (int s = 0; s < g.n; ++s)
      tarnwick::dijkstra_single(g.data(), g.w.data(), single.data() + N * s, g.n, g.E(), s, -1);
    for (int t : thread_counts) {
      // The fill of -7 cannot be a distance, so an entry the kernel leaves unwritten fails the
      // comparison.
      std::vector<double> all(N * N, -7);
      tarnwick::dijkstra_all(g.data(), g.w.data(), all.data(), g.n, g.E(), t);
      EXPECT_TRUE(same_bits(all.data(), single.data(), all.size())) << c.name << ", " << t;
    }
  }
}

TEST(ThreadedPaths, BetweennessIsTheSameOnAnyCountAndMatchesTheTranscription) {
  for (const named_edges& c : chunked_networks()) {
    const edge_list& g = c.g;
    for (int k : {0, 1}) {
      std::vector<double> want_ties(g.E()), want_nodes(g.n);
      // Computed once for each k, on its own code path, as the expected values for the total rule.
      transcription::betweenness_geodesic_full(g.data(), g.w.data(), want_ties.data(),
                                               want_nodes.data(), g.n, g.E(), k, true);
      for (tarnwick::path_tolerance rule :
           {tarnwick::path_tolerance::total, tarnwick::path_tolerance::relative}) {
        // Fresh for each k and rule, since results are only required to agree between thread
        // counts under the same rule.
        std::vector<double> first_ties, first_nodes;
        for (int t : thread_counts) {
          std::vector<double> ties(g.E(), -7), nodes(g.n, -7);
          tarnwick::betweenness_geodesic_full(g.data(), g.w.data(), ties.data(), nodes.data(),
                                              g.n, g.E(), k, rule, t);
          const std::string where = std::string(c.name) + ", k " + std::to_string(k) +
                                    ", rule " + std::to_string(static_cast<int>(rule)) + ", " +
                                    std::to_string(t) + " threads";
          // The transcription is compared with the total rule alone; the relative rule is checked
          // only for equal bits between thread counts.
          if (rule == tarnwick::path_tolerance::total) {
            EXPECT_TRUE(close(ties, want_ties)) << where;
            EXPECT_TRUE(close(nodes, want_nodes)) << where;
          }
          // Empty only on the first pass, so the one-thread result becomes the reference.
          if (first_ties.empty()) {
            first_ties = ties;
            first_nodes = nodes;
          }
          EXPECT_TRUE(same_bits(ties.data(), first_ties.data(), ties.size())) << where;
          EXPECT_TRUE(same_bits(nodes.data(), first_nodes.data(), nodes.size())) << where;
        }
      }
    }
  }
}

TEST(ThreadedPaths, SociomatrixBetweennessIsTheSameOnAnyCount) {
  std::mt19937 rng(91);
  const int n = 60;  // four chunks of sources
  const std::vector<double> A = random_socio(n, 0.1, rng);
  // Widened before multiplying, so the product is not formed in int.
  const std::size_t N2 = static_cast<std::size_t>(n) * n;
  for (int k : {0, 1}) {
    std::vector<double> want_ties(N2), want_nodes(n);
    transcription::betweenness_geodesic_full_socio(A.data(), want_ties.data(), want_nodes.data(),
                                                   n, k);
    std::vector<double> first_ties, first_nodes;
    for (int t : thread_counts) {
      std::vector<double> ties(N2, -7), nodes(n, -7);
      tarnwick::betweenness_geodesic_full_socio(A.data(), ties.data(), nodes.data(), n, k,
                                                tarnwick::path_tolerance::total, t);
      EXPECT_TRUE(close(ties, want_ties)) << "k " << k << ", " << t << " threads";
      EXPECT_TRUE(close(nodes, want_nodes)) << "k " << k << ", " << t << " threads";
      if (first_ties.empty()) {
        first_ties = ties;
        first_nodes = nodes;
      }
      EXPECT_TRUE(same_bits(ties.data(), first_ties.data(), N2)) << "k " << k << ", " << t;
      EXPECT_TRUE(same_bits(nodes.data(), first_nodes.data(), n)) << "k " << k << ", " << t;
    }
  }
}

TEST(ThreadedClustering, RatiosAreTheSameOnAnyCountAndEqualTheDenseSums) {
  // Dense enough for several chunks of the sums over the ties (about 2^20
  // terms each), sparse enough that those sums run rather than the dense.
  std::mt19937 rng(5);
  const int n = 320;
  const std::size_t N = n;
  std::vector<double> x = random_socio(n, 0.15, rng);
  // A step of N + 1 walks the diagonal: node 2 is at 2 * 321 = 642, which is 2 + 320 * 2.
  for (std::size_t i = 0; i < N; ++i) x[i * (N + 1)] = 0;
  // The negated test also catches NaN. Only positive finite ties remain, so the matrix and the
  // edge list built from it describe the same network, and no infinite tie sends the matrix to the
  // dense sums.
  for (double& v : x)
    if (!(v > 0) || !std::isfinite(v)) v = 0;
  std::vector<double> dense_in(N), dense_cycle(N);
  // The dense sums on one thread are the reference for both entry points below.
  tarnwick::paths::dense_clustering_ratios(x.data(), n, dense_in.data(), dense_cycle.data(), 1);
  // The same ties as an edge list.
  std::vector<int> tails, heads;
  std::vector<double> w;
  // Entry a + N * b is the tie from a to b, so the list comes out by head, then by tail.
  for (int b = 0; b < n; ++b)
    for (int a = 0; a < n; ++a)
      if (x[a + N * b] != 0) {
        tails.push_back(a);
        heads.push_back(b);
        w.push_back(x[a + N * b]);
      }
  // Tails first, then heads, as the edge-list kernels expect.
  std::vector<int> ends = tails;
  ends.insert(ends.end(), heads.begin(), heads.end());
  const int E = static_cast<int>(w.size());
  for (int t : thread_counts) {
    // The in_s and out_s results are needed for the call but are not compared; the ratios start at
    // -7 so that unwritten entries show.
    std::vector<double> in(N, -7), cycle(N, -7), in_s(N), out_s(N), in_e(N, -7), cycle_e(N, -7);
    tarnwick::clustering_statistics_socio(x.data(), n, in.data(), cycle.data(), t);
    tarnwick::short_length_statistics(ends.data(), w.data(), n, E, in_s.data(), out_s.data(),
                                      in_e.data(), cycle_e.data(), t);
    // The matrix and edge-list routes must both reproduce the dense ratios to the last bit, not
    // merely agree with each other.
    for (const auto* got : {&in, &in_e})
      EXPECT_TRUE(same_bits(got->data(), dense_in.data(), N)) << t << " threads";
    for (const auto* got : {&cycle, &cycle_e})
      EXPECT_TRUE(same_bits(got->data(), dense_cycle.data(), N)) << t << " threads";
  }
}

TEST(ThreadedClustering, DenseSumsAreTheSameOnAnyCount) {
  // An infinite tie sends the sociomatrix to the dense sums; 150 nodes are
  // three chunks of blocks and two nodes left over.
  std::mt19937 rng(6);
  const int n = 150;
  const std::size_t N = n;
  std::vector<double> x = random_socio(n, 0.3, rng);
  // Row 7, column 3 is off the diagonal, so this is a tie between two nodes and not a self-loop.
  x[7 + N * 3] = inf;
  std::vector<double> first_in, first_cycle;
  for (int t : thread_counts) {
    std::vector<double> in(N, -7), cycle(N, -7);
    tarnwick::clustering_statistics_socio(x.data(), n, in.data(), cycle.data(), t);
    // No separate expected values here: the one-thread run is the reference for 2 and 7 threads.
    if (first_in.empty()) {
      first_in = in;
      first_cycle = cycle;
    }
    EXPECT_TRUE(same_bits(in.data(), first_in.data(), N)) << t << " threads";
    EXPECT_TRUE(same_bits(cycle.data(), first_cycle.data(), N)) << t << " threads";
  }
}
