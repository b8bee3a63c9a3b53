// Building the network of the path routines from an edge list or a
// sociomatrix.
#include "paths/network.h"

#include <limits>

#include "tarnwick/paths.h"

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
// Counting sort of the edges by `key` (stable, so list order is kept per
// key), self-loops left out; slot_of[e] receives the slot of edge e.
void bucket_edges(const int* key, const int* other, const int* tails, const int* heads,
                  const std::vector<double>& length, int n, int E, std::vector<int>& start,
                  std::vector<tie_slot>& slots, std::vector<int>& slot_of) {
  start.assign(static_cast<std::size_t>(n) + 1, 0);
  for (int e = 0; e < E; ++e)
    if (tails[e] != heads[e]) ++start[key[e] + 1];
  for (int v = 0; v < n; ++v) start[v + 1] += start[v];
  slots.resize(start[n]);
  slot_of.assign(E, -1);
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (int e = 0; e < E; ++e) {
    if (tails[e] == heads[e]) continue;
    const int s = fill[key[e]]++;
    slots[s] = {other[e], e, length[e]};
    slot_of[e] = s;
  }
}
}  // namespace

network network::from_edges(const int* edges, const double* weights, int n, int E,
                            path_tolerance mode) {
  network g;
  g.n = n;
  g.ties = static_cast<std::size_t>(E);
  g.total_length = paths::total_length(weights, g.ties);
  g.rule = length_rule::of(mode, g.total_length);
  g.unreached = edge_unreached_mark;
  g.tails = edges;
  g.heads = edges + g.ties;
  std::vector<double> length(g.ties);
  for (int e = 0; e < E; ++e) length[e] = tie_length(weights[e]);
  // A self-loop never shortens a path, so the searches may skip it too.
  bucket_edges(g.tails, g.heads, g.tails, g.heads, length, n, E, g.out_start, g.out, g.out_slot_);
  bucket_edges(g.heads, g.tails, g.tails, g.heads, length, n, E, g.in_start, g.in, g.in_slot_);
  return g;
}

network network::from_socio(const double* socio, int n, path_tolerance mode) {
  network g;
  const std::size_t N = static_cast<std::size_t>(n);
  g.n = n;
  g.ties = N * N;
  g.total_length = paths::total_length(socio, g.ties);
  g.rule = length_rule::of(mode, g.total_length);
  g.unreached = g.total_length;
  g.out_start.assign(N + 1, 0);
  g.in_start.assign(N + 1, 0);
  for (std::size_t j = 0; j < N; ++j)
    for (std::size_t i = 0; i < N; ++i)
      if (i != j && socio[i + N * j] > 0) {
        ++g.out_start[i + 1];
        ++g.in_start[j + 1];
      }
  for (std::size_t v = 0; v < N; ++v) {
    g.out_start[v + 1] += g.out_start[v];
    g.in_start[v + 1] += g.in_start[v];
  }
  g.out.resize(g.out_start[N]);
  g.in.resize(g.in_start[N]);
  std::vector<int> out_fill(g.out_start.begin(), g.out_start.end() - 1);
  int pos = 0;
  // Column by column: each column's in-list comes out by increasing row, and
  // each row's out-list by increasing column.
  for (std::size_t j = 0; j < N; ++j)
    for (std::size_t i = 0; i < N; ++i) {
      const double x = socio[i + N * j];
      if (i == j || !(x > 0)) continue;
      const double len = 1.0 / x;
      const int tie = static_cast<int>(i + N * j);
      g.in[pos++] = {static_cast<int>(i), tie, len};
      g.out[out_fill[i]++] = {static_cast<int>(j), tie, len};
    }
  return g;
}

void network::set_weight(int e, double w) {
  const double len = tie_length(w);
  if (out_slot_[e] >= 0) out[out_slot_[e]].length = len;
  if (in_slot_[e] >= 0) in[in_slot_[e]].length = len;
}

}  // namespace paths
}  // namespace tarnwick
