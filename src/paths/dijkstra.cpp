// Distances from one source, a list of sources or every source, over either
// layout.
#include "core/threads.h"
#include "paths/bucket_search.h"
#include "paths/kernels.h"
#include "paths/network.h"
#include "paths/search.h"

namespace tarnwick {
namespace paths {

void dijkstra_single(const int* edges, const double* weights, double* dist, int n, int E,
                     int source, int target) {
  if (n <= 0) return;
  const network g = network::from_edges(edges, weights, n, E);
  search_scratch scratch;
  search(g, source, stop_at{target}, dist, scratch);
}

namespace {
struct distance_scratch {
  bucket_plan plan;
  search_scratch search;
  bucket_scratch buckets;
};

// Column i of dist from sources[i] (`sources` null: from node i), for i in
// [0, count). Each source writes its own column, so the chunks only spread
// the work; nothing is merged.
void distance_columns(const network& g, const int* sources, std::size_t count, double* dist,
                      int threads) {
  const std::size_t N = static_cast<std::size_t>(g.n);
  const bucket_plan plan = bucket_plan::of(g);
  parallel_chunks(
      chunk_plan{count, 16}, threads, [&] { return distance_scratch{plan, {}, {}}; },
      [&](std::size_t begin, std::size_t end, distance_scratch& scratch) {
        no_record record;
        for (std::size_t i = begin; i < end; ++i) {
          const int s = sources != nullptr ? sources[i] : static_cast<int>(i);
          complete_search(g, scratch.plan, s, dist + N * i, scratch.search, scratch.buckets,
                          record, false);
        }
      },
      [](std::size_t, const distance_scratch&) {});
}
}  // namespace

void dijkstra_all(const int* edges, const double* weights, double* dist, int n, int E,
                  int threads) {
  if (n <= 0) return;
  const network g = network::from_edges(edges, weights, n, E);
  distance_columns(g, nullptr, static_cast<std::size_t>(n), dist, threads);
}

void dijkstra_sources(const int* edges, const double* weights, double* dist, int n, int E,
                      const int* sources, int count, int threads) {
  if (n <= 0) return;
  const network g = network::from_edges(edges, weights, n, E);
  distance_columns(g, sources, static_cast<std::size_t>(count), dist, threads);
}

void dijkstra_single_socio(const double* socio, double* dist, int n, int source) {
  if (n <= 0) return;
  const network g = network::from_socio(socio, n);
  search_scratch scratch;
  search(g, source, no_stop{}, dist, scratch);
}

}  // namespace paths
}  // namespace tarnwick
