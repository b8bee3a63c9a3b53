// Distances from one source, a list of sources or every source, over either
// layout.
#include "core/threads.h"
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

// Each source writes its own column, so the chunks only spread the work;
// nothing is merged.
void dijkstra_all(const int* edges, const double* weights, double* dist, int n, int E,
                  int threads) {
  if (n <= 0) return;
  const network g = network::from_edges(edges, weights, n, E);
  const std::size_t N = static_cast<std::size_t>(n);
  parallel_chunks(
      chunk_plan{N, 16}, threads, [] { return search_scratch{}; },
      [&](std::size_t begin, std::size_t end, search_scratch& scratch) {
        for (std::size_t s = begin; s < end; ++s)
          search(g, static_cast<int>(s), no_stop{}, dist + N * s, scratch);
      },
      [](std::size_t, const search_scratch&) {});
}

void dijkstra_sources(const int* edges, const double* weights, double* dist, int n, int E,
                      const int* sources, int count, int threads) {
  if (n <= 0) return;
  const network g = network::from_edges(edges, weights, n, E);
  const std::size_t N = static_cast<std::size_t>(n);
  parallel_chunks(
      chunk_plan{static_cast<std::size_t>(count), 16}, threads, [] { return search_scratch{}; },
      [&](std::size_t begin, std::size_t end, search_scratch& scratch) {
        for (std::size_t i = begin; i < end; ++i)
          search(g, sources[i], no_stop{}, dist + N * i, scratch);
      },
      [](std::size_t, const search_scratch&) {});
}

void dijkstra_single_socio(const double* socio, double* dist, int n, int source) {
  if (n <= 0) return;
  const network g = network::from_socio(socio, n);
  search_scratch scratch;
  search(g, source, no_stop{}, dist, scratch);
}

}  // namespace paths
}  // namespace tarnwick
