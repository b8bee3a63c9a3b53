// Results per source that need no n x n store: distances written straight
// into the host's matrix (a row per source, a column per wanted node), and
// closeness and harmonic closeness summed per source as each search ends.
// Both cut the sources into fixed chunks of 16; each source's results are
// its own, so nothing is merged and the bits do not depend on the threads.
#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

#include "core/threads.h"
#include "paths/bucket_search.h"
#include "paths/kernels.h"
#include "paths/network.h"
#include "paths/search.h"

namespace tarnwick {
namespace paths {
namespace {

constexpr std::size_t sources_per_chunk = 16;

// One partial buffer: a search's scratch and the distances of a chunk's
// sources, one n-vector each.
struct chunk_searches {
  chunk_searches(const bucket_plan& p, std::size_t n, std::size_t rows)
      : plan(p), dist(n * rows) {}
  bucket_plan plan;
  search_scratch search;
  bucket_scratch buckets;
  std::vector<double> dist;
};

// The ties as the closeness modes read them: as given (out), reversed
// (in: a search from v over reversed ties gives the distances towards v),
// or both ways (all: parallel ties keep the shorter, as a search takes the
// shorter of two candidates).
struct mode_edges {
  std::vector<int> ends;
  std::vector<double> weights;
  int E = 0;
};

mode_edges edges_for_mode(const int* edges, const double* weights, int E, closeness_mode mode) {
  mode_edges m;
  const std::size_t e = static_cast<std::size_t>(E);
  const int* tails = edges;
  const int* heads = edges + e;
  if (mode == closeness_mode::all) {
    m.E = 2 * E;
    m.ends.resize(4 * e);
    std::copy(tails, tails + e, m.ends.begin());
    std::copy(heads, heads + e, m.ends.begin() + e);
    std::copy(heads, heads + e, m.ends.begin() + 2 * e);
    std::copy(tails, tails + e, m.ends.begin() + 3 * e);
    m.weights.resize(2 * e);
    std::copy(weights, weights + e, m.weights.begin());
    std::copy(weights, weights + e, m.weights.begin() + e);
  } else {
    m.E = E;
    m.ends.resize(2 * e);
    std::copy(heads, heads + e, m.ends.begin());
    std::copy(tails, tails + e, m.ends.begin() + e);
  }
  return m;
}

}  // namespace

void distance_block(const int* edges, const double* weights, int n, int E, const int* sources,
                    int count, const int* targets, int columns, double* out, int threads) {
  if (n <= 0 || count <= 0) return;
  const network g = network::from_edges(edges, weights, n, E);
  const bucket_plan plan = bucket_plan::of(g);
  const std::size_t N = static_cast<std::size_t>(n), rows = static_cast<std::size_t>(count);
  const std::size_t cols = targets != nullptr ? static_cast<std::size_t>(columns) : N;
  const double unreached = g.unreached, inf = std::numeric_limits<double>::infinity();
  parallel_chunks(
      chunk_plan{rows, sources_per_chunk}, threads,
      [&] { return chunk_searches(plan, N, sources_per_chunk); },
      [&](std::size_t begin, std::size_t end, chunk_searches& b) {
        no_record record;
        for (std::size_t i = begin; i < end; ++i)
          complete_search(g, b.plan, sources[i], b.dist.data() + N * (i - begin), b.search,
                          b.buckets, record, false);
        // Column by column, the chunk's rows lie together in the matrix:
        // each column receives one short contiguous run.
        const std::size_t size = end - begin;
        for (std::size_t j = 0; j < cols; ++j) {
          const std::size_t v = targets != nullptr ? static_cast<std::size_t>(targets[j]) : j;
          double* run = out + rows * j + begin;
          for (std::size_t r = 0; r < size; ++r) {
            const double d = b.dist[N * r + v];
            run[r] = d == unreached ? inf : d;
          }
        }
      },
      [](std::size_t, const chunk_searches&) {});
}

void closeness_sums(const int* edges, const double* weights, int n, int E, closeness_mode mode,
                    bool normalized, const int* sources, int count, double* closeness,
                    double* harmonic, int threads) {
  if (n <= 0) return;
  const bool as_given = mode == closeness_mode::out;
  const mode_edges m = as_given ? mode_edges() : edges_for_mode(edges, weights, E, mode);
  const network g = as_given ? network::from_edges(edges, weights, n, E)
                             : network::from_edges(m.ends.data(),
                                                   m.weights.empty() ? weights : m.weights.data(),
                                                   n, m.E);
  const bucket_plan plan = bucket_plan::of(g);
  const std::size_t N = static_cast<std::size_t>(n);
  const double unreached = g.unreached;
  parallel_chunks(
      chunk_plan{static_cast<std::size_t>(count), sources_per_chunk}, threads,
      [&] { return chunk_searches(plan, N, 1); },
      [&](std::size_t begin, std::size_t end, chunk_searches& b) {
        no_record record;
        double* dist = b.dist.data();
        for (std::size_t i = begin; i < end; ++i) {
          const std::size_t s =
              sources != nullptr ? static_cast<std::size_t>(sources[i]) : i;
          complete_search(g, b.plan, static_cast<int>(s), dist, b.search, b.buckets, record,
                          false);
          // Sums in node order in extended precision, rounded once: the
          // row sums of the distance matrix bit for bit.
          long double length = 0, inverse = 0;
          double reached = 0;
          for (std::size_t v = 0; v < N; ++v) {
            if (v == s || dist[v] == unreached) continue;
            length += dist[v];
            inverse += 1.0 / dist[v];
            reached += 1;
          }
          double c = 1.0 / static_cast<double>(length);
          if (normalized) c *= reached;
          closeness[i] = reached == 0 ? std::numeric_limits<double>::quiet_NaN() : c;
          const double h = static_cast<double>(inverse);
          harmonic[i] = normalized ? h / static_cast<double>(n - 1) : h;
        }
      },
      [](std::size_t, const chunk_searches&) {});
}

}  // namespace paths
}  // namespace tarnwick
