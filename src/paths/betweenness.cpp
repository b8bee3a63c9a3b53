// Geodesic betweenness: shortest-path counting over a distance vector, the
// single-source tables, and the all-sources sums by backward accumulation.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "core/console.h"
#include "paths/paths_internal.h"

namespace tarnwick {
namespace paths {

bool processing_order(const double* dist, int n, int source, int target,
                      std::vector<int>& order) {
  order.clear();
  bool has_nan = false;
  for (int v = 0; v < n; ++v) has_nan = has_nan || std::isnan(dist[v]);
  if (!has_nan) {
    for (int v = 0; v < n; ++v)
      if (v != source) order.push_back(v);
    std::sort(order.begin(), order.end(), [dist](int a, int b) {
      return dist[a] < dist[b] || (dist[a] == dist[b] && a > b);
    });
    if (target >= 0 && target < n && target != source)
      order.resize(std::find(order.begin(), order.end(), target) - order.begin() + 1);
    return true;
  }
  // Distances that do not order: select as a linear scan does. The scan
  // starts from the first node of largest distance and takes any unvisited
  // node not above the kept one, so it may keep a visited node; the guard
  // ends a selection that does not come to an end.
  std::vector<unsigned char> visited(n, 0);
  visited[source] = 1;
  int a = 0;
  for (int v = 0; v < n; ++v)
    if (dist[v] > dist[a]) a = v;
  int unvisited = n - 1;
  for (long i = 1;; ++i) {
    int b = a;
    for (int v = 0; v < n; ++v)
      if (!visited[v] && dist[b] >= dist[v]) b = v;
    order.push_back(b);
    if (!visited[b]) --unvisited;
    visited[b] = 1;
    if (i > 2L * n) {
      console_line("Something went wrong. Break 2");
      return false;
    }
    if (b == target || unvisited == 0) return true;
  }
}

void processing_order_from_settled(const double* dist, int n, int source,
                                   const search_scratch& search, std::vector<int>& order) {
  order.clear();
  for (int v : search.settled)
    if (v != source) order.push_back(v);
  // Settled distances never decrease, so equal distances form runs.
  const std::size_t size = order.size();
  for (std::size_t i = 0; i < size;) {
    std::size_t j = i + 1;
    while (j < size && dist[order[j]] == dist[order[i]]) ++j;
    if (j - i > 1) std::sort(order.begin() + i, order.begin() + j, std::greater<int>());
    i = j;
  }
  for (int v = n - 1; v >= 0; --v)
    if (v != source && !search.visited[v]) order.push_back(v);
}

namespace {
void start_counts(geodesic_counts& c, int n, int source, std::size_t table_rows) {
  c.count.assign(n, 0.0);
  c.visited.assign(n, 0);
  c.pred_start.clear();
  c.pred_edge.clear();
  c.pred_tail.clear();
  c.rows.clear();
  c.rows_end.assign(n, 0);
  c.in_rows.assign(table_rows, 0);
  c.visited[source] = 1;
  c.count[source] = 1;
}

// The passes shared by both layouts, once the predecessors of b (from
// `first` on in pred_edge/pred_tail) are known. The table column of b gets
// each predecessor's column, then that predecessor's count at the tie;
// then count(b) is formed from the same predecessors. Only rows that some
// earlier column holds can be non-zero, so only those are added (adding the
// zeros of the others would change nothing).
void finish_node(geodesic_counts& c, int b, std::size_t first, double* table,
                 std::size_t rows_per_column) {
  const std::size_t last = c.pred_edge.size();
  if (table) {
    double* column_b = table + rows_per_column * b;
    for (std::size_t p = first; p < last; ++p) {
      const int u = c.pred_tail[p];
      const double* column_u = table + rows_per_column * u;
      for (int r = 0; r < c.rows_end[u]; ++r) column_b[c.rows[r]] += column_u[c.rows[r]];
      column_b[c.pred_edge[p]] += c.count[u];
    }
    for (std::size_t p = first; p < last; ++p)
      if (!c.in_rows[c.pred_edge[p]]) {
        c.in_rows[c.pred_edge[p]] = 1;
        c.rows.push_back(c.pred_edge[p]);
      }
  }
  double sum = c.count[b];
  for (std::size_t p = first; p < last; ++p) sum += c.count[c.pred_tail[p]];
  c.count[b] = sum;
  c.visited[b] = 1;
  c.rows_end[b] = static_cast<int>(c.rows.size());
}
}  // namespace

// A predecessor not yet visited has count 0 and an empty column, so leaving
// it out changes nothing; a self-loop is no part of a shortest path and is
// not in the in-lists at all.
void count_geodesics_edges(const edge_network& g, int source, const double* dist, double tau,
                           geodesic_counts& c, double* table) {
  start_counts(c, g.n, source, table ? static_cast<std::size_t>(g.E) : 0);
  for (int b : c.order) {
    const std::size_t first = c.pred_edge.size();
    c.pred_start.push_back(static_cast<int>(first));
    const double db = dist[b];
    for (int i = g.in_start[b]; i < g.in_start[b + 1]; ++i) {
      const int e = g.in_edge[i];
      const int u = g.tails[e];
      if (!c.visited[u]) continue;
      const double gap = db - dist[u] - g.length[e];
      if (std::fabs(gap) < tau) {
        c.pred_edge.push_back(e);
        c.pred_tail.push_back(u);
      }
    }
    finish_node(c, b, first, table, static_cast<std::size_t>(g.E));
  }
  c.pred_start.push_back(static_cast<int>(c.pred_edge.size()));
}

void count_geodesics_socio(const socio_network& g, int source, const double* dist, double tau,
                           geodesic_counts& c, double* table) {
  const std::size_t N = static_cast<std::size_t>(g.n);
  start_counts(c, g.n, source, table ? N * N : 0);
  for (int b : c.order) {
    const std::size_t first = c.pred_edge.size();
    c.pred_start.push_back(static_cast<int>(first));
    const double db = dist[b];
    for (int i = g.in_start[b]; i < g.in_start[b + 1]; ++i) {
      const int m = g.in_node[i];
      if (!c.visited[m]) continue;
      const double gap = db - dist[m] - g.in_length[i];
      if (std::fabs(gap) < tau) {
        c.pred_edge.push_back(static_cast<int>(m + N * b));
        c.pred_tail.push_back(m);
      }
    }
    finish_node(c, b, first, table, N * N);
  }
  c.pred_start.push_back(static_cast<int>(c.pred_edge.size()));
}

void geodesic_table_edges(const edge_network& g, double tau, int source, int target,
                          double* table, double* dist, search_scratch& search,
                          geodesic_counts& counts) {
  std::fill(table, table + static_cast<std::size_t>(g.E) * g.n, 0.0);
  search_edges(g, source, target, dist, search);
  processing_order(dist, g.n, source, target, counts.order);
  count_geodesics_edges(g, source, dist, tau, counts, table);
}

namespace {

// Sums over all destinations of one source, for either layout. `ties` is the
// number of edges (E) or sociomatrix positions (n^2); `tail_of` gives the
// tail of a tie. For each destination t the share of tie x is
// T(x, t) / sigma(t) / q(t), with T(x, t) = count(tail) * paths(head -> t)
// over the predecessor relation. Summed backwards over the processing
// order, destination by destination, as dependencies D(v) = f(v) + sum of
// D over v's successors with f(t) = 1 / sigma(t) / q(t): the tie into b from
// u then gets count(u) * D(b).
//
// A destination with 1/q not finite (q = 0) makes every share of the pair
// infinite or NaN; such pairs are summed tie by tie as defined, from the
// explicit T(x, t).
struct accumulator {
  accumulator(int n, std::size_t ties) : acc(n, 0.0), P(n, 0.0), T(ties, 0.0) {}
  // acc(v): the sum of D over v's successors so far; P and T: scratch of
  // the tie-by-tie pairs, all zero between uses.
  std::vector<double> acc, P, T;
  std::vector<int> bad;

  template <class TailOf>
  void add_source(const geodesic_counts& c, const double* dist, int source, int k,
                  std::size_t ties, TailOf tail_of, double* tie_sums, double* node_sums) {
    const int size = static_cast<int>(c.order.size());
    bad.clear();
    for (int idx = size - 1; idx >= 0; --idx) {
      const int b = c.order[idx];
      const double sigma = c.count[b] == 0 ? 1.0 : c.count[b];
      const double q = k * dist[b] + (1.0 - k);
      double f = 0;
      if (std::isfinite(1.0 / q))
        f = 1.0 / sigma / q;
      else
        bad.push_back(idx);
      const double Db = f + acc[b];
      acc[b] = 0;
      // A node without shortest paths passes count 0 to every predecessor,
      // so they all have count 0 too and add nothing.
      if (c.count[b] == 0) continue;
      for (int p = c.pred_start[idx]; p < c.pred_start[idx + 1]; ++p) {
        const int u = c.pred_tail[p];
        const double share = c.count[u] * Db;
        tie_sums[c.pred_edge[p]] += share;
        if (u != source) node_sums[u] += share;
        acc[u] += Db;
      }
    }
    acc[source] = 0;
    for (int idx : bad) add_pair_directly(c, dist, source, k, idx, ties, tail_of, tie_sums, node_sums);
  }

  template <class TailOf>
  void add_pair_directly(const geodesic_counts& c, const double* dist, int source, int k,
                         int idx_t, std::size_t ties, TailOf tail_of, double* tie_sums,
                         double* node_sums) {
    const int t = c.order[idx_t];
    const double sigma = c.count[t] == 0 ? 1.0 : c.count[t];
    const double q = k * dist[t] + (1.0 - k);
    P[t] = 1;
    for (int idx = idx_t; idx >= 0; --idx) {
      const int b = c.order[idx];
      if (P[b] == 0) continue;
      for (int p = c.pred_start[idx]; p < c.pred_start[idx + 1]; ++p) {
        const int u = c.pred_tail[p];
        P[u] += P[b];
        T[c.pred_edge[p]] = c.count[u] * P[b];
      }
    }
    for (std::size_t x = 0; x < ties; ++x) {
      const double share = T[x] / sigma / q;
      tie_sums[x] += share;
      const int tail = tail_of(x);
      if (tail != source && tail != t) node_sums[tail] += share;
    }
    for (int idx = idx_t; idx >= 0; --idx) {
      P[c.order[idx]] = 0;
      for (int p = c.pred_start[idx]; p < c.pred_start[idx + 1]; ++p) T[c.pred_edge[p]] = 0;
    }
    P[source] = 0;
  }
};

}  // namespace
}  // namespace paths

void betweenness_geodesic_single(const int* edges, const double* weights, double* table,
                                 double* dist, int n, int E, int source, int target) {
  if (n <= 0) return;
  const double tau = 1.0 / paths::total_length(weights, static_cast<std::size_t>(E));
  const paths::edge_network g(edges, weights, n, E);
  paths::search_scratch search;
  paths::geodesic_counts c;
  paths::geodesic_table_edges(g, tau, source, target, table, dist, search, c);
}

void betweenness_geodesic_single_socio(const double* socio, double* table, double* dist, int n,
                                       int source) {
  if (n <= 0) return;
  const std::size_t N = static_cast<std::size_t>(n);
  std::fill(table, table + N * N * N, 0.0);
  const paths::socio_network g(socio, n);
  const double tau = 1.0 / g.total_length;
  paths::search_scratch search;
  paths::search_socio(g, source, dist, search);
  paths::geodesic_counts c;
  paths::processing_order(dist, n, source, n, c.order);
  paths::count_geodesics_socio(g, source, dist, tau, c, table);
}

void betweenness_geodesic_full(const int* edges, const double* weights,
                               double* edge_betweenness, double* node_betweenness, int n, int E,
                               int k) {
  std::fill(edge_betweenness, edge_betweenness + E, 0.0);
  std::fill(node_betweenness, node_betweenness + std::max(n, 0), 0.0);
  double N = 0;
  if (n > 0) {
    const double tau = 1.0 / paths::total_length(weights, static_cast<std::size_t>(E));
    const paths::edge_network g(edges, weights, n, E);
    paths::search_scratch search;
    paths::geodesic_counts c;
    paths::accumulator acc(n, static_cast<std::size_t>(E));
    std::vector<double> dist(n);
    const auto tail_of = [edges](std::size_t e) { return edges[e]; };
    for (int s = 0; s < n; ++s) {
      if (s % 16 == 0) poll_interrupt();
      paths::search_edges(g, s, n, dist.data(), search);
      paths::processing_order_from_settled(dist.data(), n, s, search, c.order);
      paths::count_geodesics_edges(g, s, dist.data(), tau, c, nullptr);
      for (int t = 0; t < n; ++t)
        if (t != s) N += 1.0 / (k * dist[t] + (1.0 - k));
      acc.add_source(c, dist.data(), s, k, static_cast<std::size_t>(E), tail_of, edge_betweenness,
                     node_betweenness);
    }
  }
  for (int e = 0; e < E; ++e) edge_betweenness[e] /= N;
}

void betweenness_geodesic_full_socio(const double* socio, double* tie_betweenness,
                                     double* node_betweenness, int n, int k) {
  if (n <= 0) return;
  const std::size_t N2 = static_cast<std::size_t>(n) * n;
  std::fill(tie_betweenness, tie_betweenness + N2, 0.0);
  std::fill(node_betweenness, node_betweenness + n, 0.0);
  double N = 0;
  const paths::socio_network g(socio, n);
  const double tau = 1.0 / g.total_length;
  paths::search_scratch search;
  paths::geodesic_counts c;
  paths::accumulator acc(n, N2);
  std::vector<double> dist(n);
  const auto tail_of = [n](std::size_t x) { return static_cast<int>(x % n); };
  for (int s = 0; s < n; ++s) {
    if (s % 16 == 0) poll_interrupt();
    paths::search_socio(g, s, dist.data(), search);
    paths::processing_order_from_settled(dist.data(), n, s, search, c.order);
    paths::count_geodesics_socio(g, s, dist.data(), tau, c, nullptr);
    for (int t = 0; t < n; ++t)
      if (t != s) N += k * dist[t] + (1.0 - k);
    acc.add_source(c, dist.data(), s, k, N2, tail_of, tie_betweenness, node_betweenness);
  }
  for (std::size_t x = 0; x < N2; ++x) tie_betweenness[x] /= N;
}

}  // namespace tarnwick
