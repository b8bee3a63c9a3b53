// Distances from one source, a list of sources or every source, over either
// layout.
#include "core/console.h"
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

void dijkstra_all(const int* edges, const double* weights, double* dist, int n, int E) {
  if (n <= 0) return;
  const network g = network::from_edges(edges, weights, n, E);
  search_scratch scratch;
  const std::size_t N = static_cast<std::size_t>(n);
  for (int s = 0; s < n; ++s) {
    if (s % 64 == 0) poll_interrupt();
    search(g, s, no_stop{}, dist + N * s, scratch);
  }
}

void dijkstra_sources(const int* edges, const double* weights, double* dist, int n, int E,
                      const int* sources, int count) {
  if (n <= 0) return;
  const network g = network::from_edges(edges, weights, n, E);
  search_scratch scratch;
  const std::size_t N = static_cast<std::size_t>(n);
  for (int i = 0; i < count; ++i) {
    if (i % 64 == 0) poll_interrupt();
    search(g, sources[i], no_stop{}, dist + N * i, scratch);
  }
}

void dijkstra_single_socio(const double* socio, double* dist, int n, int source) {
  if (n <= 0) return;
  const network g = network::from_socio(socio, n);
  search_scratch scratch;
  search(g, source, no_stop{}, dist, scratch);
}

}  // namespace paths
}  // namespace tarnwick
