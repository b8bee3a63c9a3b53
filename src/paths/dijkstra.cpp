// Dijkstra searches over edge lists and sociomatrices, and the adjacency they
// run on.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "core/console.h"
#include "paths/paths_internal.h"

namespace tarnwick {
namespace paths {

double tie_length(double w) { return w > 0 ? 1.0 / w : std::numeric_limits<double>::quiet_NaN(); }

double total_length(const double* values, std::size_t count) {
  double sum = 0;
  for (std::size_t i = 0; i < count; ++i)
    if (values[i] > 0) sum += 1.0 / values[i];
  return sum;
}

namespace {
// Counting sort of edge ids by key (stable, so list order is kept per key).
void bucket_by(const int* key, int E, int n, bool skip_self_loops, const int* tails,
               const int* heads, std::vector<int>& start, std::vector<int>& items) {
  start.assign(static_cast<std::size_t>(n) + 1, 0);
  for (int e = 0; e < E; ++e)
    if (!(skip_self_loops && tails[e] == heads[e])) ++start[key[e] + 1];
  for (int v = 0; v < n; ++v) start[v + 1] += start[v];
  items.resize(start[n]);
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (int e = 0; e < E; ++e)
    if (!(skip_self_loops && tails[e] == heads[e])) items[fill[key[e]]++] = e;
}
}  // namespace

edge_network::edge_network(const int* edges, const double* weights, int n_, int E_)
    : n(n_), E(E_), tails(edges), heads(edges + E_), length(E_) {
  for (int e = 0; e < E; ++e) length[e] = tie_length(weights[e]);
  // A self-loop never shortens a path, so the searches may skip it too.
  bucket_by(tails, E, n, true, tails, heads, out_start, out_edge);
  bucket_by(heads, E, n, true, tails, heads, in_start, in_edge);
}

socio_network::socio_network(const double* socio, int n_) : n(n_) {
  const std::size_t N = static_cast<std::size_t>(n);
  total_length = paths::total_length(socio, N * N);
  out_start.assign(N + 1, 0);
  in_start.assign(N + 1, 0);
  for (std::size_t j = 0; j < N; ++j)
    for (std::size_t i = 0; i < N; ++i)
      if (i != j && socio[i + N * j] > 0) {
        ++out_start[i + 1];
        ++in_start[j + 1];
      }
  for (std::size_t v = 0; v < N; ++v) {
    out_start[v + 1] += out_start[v];
    in_start[v + 1] += in_start[v];
  }
  out_node.resize(out_start[N]);
  out_length.resize(out_start[N]);
  in_node.resize(in_start[N]);
  in_length.resize(in_start[N]);
  std::vector<int> out_fill(out_start.begin(), out_start.end() - 1);
  int pos = 0;
  // Column by column: each column's in-list comes out by increasing row, and
  // each row's out-list by increasing column.
  for (std::size_t j = 0; j < N; ++j)
    for (std::size_t i = 0; i < N; ++i) {
      const double x = socio[i + N * j];
      if (i == j || !(x > 0)) continue;
      const double len = 1.0 / x;
      in_node[pos] = static_cast<int>(i);
      in_length[pos++] = len;
      const int o = out_fill[i]++;
      out_node[o] = static_cast<int>(j);
      out_length[o] = len;
    }
}

namespace {
using entry = std::pair<double, int>;
// Min-heap on (distance, node): the lowest node wins among equal distances.
inline void heap_push(std::vector<entry>& h, double d, int v) {
  h.emplace_back(d, v);
  std::push_heap(h.begin(), h.end(), std::greater<entry>());
}
inline entry heap_pop(std::vector<entry>& h) {
  std::pop_heap(h.begin(), h.end(), std::greater<entry>());
  const entry top = h.back();
  h.pop_back();
  return top;
}
}  // namespace

namespace {
// The search itself; `wanted` (or null) marks nodes that end it once the
// last of `remaining` of them is settled.
void run_search(const edge_network& g, int source, int target, const unsigned char* wanted,
                int remaining, double* dist, search_scratch& s) {
  const int n = g.n;
  std::fill(dist, dist + n, edge_unreached_mark);
  s.visited.assign(n, 0);
  s.heap.clear();
  s.settled.clear();
  dist[source] = 0;
  heap_push(s.heap, 0.0, source);
  int settled = 0;
  while (!s.heap.empty()) {
    const entry top = heap_pop(s.heap);
    const int u = top.second;
    // Stale entries: the node was settled, or lowered since this push.
    if (s.visited[u] || top.first != dist[u]) continue;
    const double du = dist[u];
    for (int i = g.out_start[u]; i < g.out_start[u + 1]; ++i) {
      const int e = g.out_edge[i];
      const int h = g.heads[e];
      const double cand = du + g.length[e];
      if (cand < dist[h]) {
        dist[h] = cand;
        heap_push(s.heap, cand, h);
      }
    }
    s.visited[u] = 1;
    s.settled.push_back(u);
    if (u == target || ++settled > n) break;
    if (wanted && wanted[u] && --remaining == 0) break;
  }
}
}  // namespace

void search_edges(const edge_network& g, int source, int target, double* dist,
                  search_scratch& s) {
  run_search(g, source, target, nullptr, 0, dist, s);
}

void search_edges_until(const edge_network& g, int source, const unsigned char* wanted,
                        int wanted_count, double* dist, search_scratch& s) {
  run_search(g, source, -1, wanted, wanted_count, dist, s);
}

void search_socio(const socio_network& g, int source, double* dist, search_scratch& s) {
  const int n = g.n;
  const double S = g.total_length;
  std::fill(dist, dist + n, S);
  s.visited.assign(n, 0);
  s.heap.clear();
  s.settled.clear();
  dist[source] = 0;
  // Only nodes strictly below S are ever selected (S = 0: none, not even the
  // source; relaxing from a node at S changes nothing).
  if (0 < S) heap_push(s.heap, 0.0, source);
  while (!s.heap.empty()) {
    const entry top = heap_pop(s.heap);
    const int u = top.second;
    if (s.visited[u] || top.first != dist[u]) continue;
    const double du = dist[u];
    for (int i = g.out_start[u]; i < g.out_start[u + 1]; ++i) {
      const int k = g.out_node[i];
      const double cand = du + g.out_length[i];
      if (cand < dist[k]) {
        dist[k] = cand;
        heap_push(s.heap, cand, k);
      }
    }
    s.visited[u] = 1;
    s.settled.push_back(u);
  }
}

}  // namespace paths

void dijkstra_single(const int* edges, const double* weights, double* dist, int n, int E,
                     int source, int target) {
  if (n <= 0) return;
  const paths::edge_network g(edges, weights, n, E);
  paths::search_scratch scratch;
  paths::search_edges(g, source, target, dist, scratch);
}

void dijkstra_all(const int* edges, const double* weights, double* dist, int n, int E) {
  if (n <= 0) return;
  const paths::edge_network g(edges, weights, n, E);
  paths::search_scratch scratch;
  const std::size_t N = static_cast<std::size_t>(n);
  for (int s = 0; s < n; ++s) {
    if (s % 64 == 0) poll_interrupt();
    paths::search_edges(g, s, n, dist + N * s, scratch);
  }
}

void dijkstra_single_socio(const double* socio, double* dist, int n, int source) {
  if (n <= 0) return;
  const paths::socio_network g(socio, n);
  paths::search_scratch scratch;
  paths::search_socio(g, source, dist, scratch);
}

}  // namespace tarnwick
