// Shortest-path counting over a distance vector, for either layout.
#include "paths/geodesic_counts.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <functional>

#include "core/console.h"

namespace tarnwick {
namespace paths {

bool processing_order(const double* dist, const int* zeros, int n, int source, int target,
                      std::vector<int>& order) {
  order.clear();
  bool has_nan = false;
  for (int v = 0; v < n; ++v) has_nan = has_nan || std::isnan(dist[v]);
  if (!has_nan) {
    for (int v = 0; v < n; ++v)
      if (v != source) order.push_back(v);
    std::sort(order.begin(), order.end(), [dist, zeros](int a, int b) {
      if (dist[a] != dist[b]) return dist[a] < dist[b];
      return zeros[a] < zeros[b] || (zeros[a] == zeros[b] && a > b);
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
  // Settled (distance, zeros) never decrease, so equal ones form runs.
  const std::size_t size = order.size();
  const int* zeros = search.zeros.data();
  for (std::size_t i = 0; i < size;) {
    std::size_t j = i + 1;
    while (j < size && dist[order[j]] == dist[order[i]] && zeros[order[j]] == zeros[order[i]]) ++j;
    if (j - i > 1) std::sort(order.begin() + i, order.begin() + j, std::greater<int>());
    i = j;
  }
  for (int v = n - 1; v >= 0; --v)
    if (v != source && !search.visited[v]) order.push_back(v);
}

namespace {
void start_counts(geodesic_counts& c, int n, int source, std::size_t table_rows) {
  c.count.assign(n, 0.0);
  c.zeros.assign(n, 0);
  c.visited.assign(n, 0);
  c.pred_start.clear();
  c.pred_tie.clear();
  c.pred_tail.clear();
  c.rows.clear();
  c.rows_end.assign(n, 0);
  c.in_rows.assign(table_rows, 0);
  c.visited[source] = 1;
  c.count[source] = 1;
}

// Once the predecessors of b (from `first` on in pred_tie/pred_tail) are
// known: the table column of b gets each predecessor's column, then that
// predecessor's count at the tie; then count(b) is formed from the same
// predecessors. Only rows that some earlier column holds can be non-zero,
// so only those are added (adding the zeros of the others would change
// nothing).
void finish_node(geodesic_counts& c, int b, std::size_t first, double* table,
                 std::size_t rows_per_column) {
  const std::size_t last = c.pred_tie.size();
  if (table) {
    double* column_b = table + rows_per_column * b;
    for (std::size_t p = first; p < last; ++p) {
      const int u = c.pred_tail[p];
      const double* column_u = table + rows_per_column * u;
      for (int r = 0; r < c.rows_end[u]; ++r) column_b[c.rows[r]] += column_u[c.rows[r]];
      column_b[c.pred_tie[p]] += c.count[u];
    }
    for (std::size_t p = first; p < last; ++p)
      if (!c.in_rows[c.pred_tie[p]]) {
        c.in_rows[c.pred_tie[p]] = 1;
        c.rows.push_back(c.pred_tie[p]);
      }
  }
  double sum = c.count[b];
  for (std::size_t p = first; p < last; ++p) sum += c.count[c.pred_tail[p]];
  c.count[b] = sum;
  c.visited[b] = 1;
  c.rows_end[b] = static_cast<int>(c.rows.size());
}


// A predecessor not yet visited has count 0 and an empty column, so leaving
// it out changes nothing; a self-tie is no part of a shortest path and is
// in no in-list at all. A route over fewer zero-length ties drops the
// predecessors found so far; under the total rule every route has none, so
// every tie that passes the gap test is kept.
// The predecessors of b among its in-ties, appended from `first` on.
void scan_in_ties(const network& g, const double* dist, const length_rule& rule,
                  geodesic_counts& c, int b, std::size_t first) {
  const double db = dist[b];
  int fewest = INT_MAX;
  for (int i = g.in_start[b]; i < g.in_start[b + 1]; ++i) {
    const tie_slot& in = g.in[i];
    const int u = in.node;
    if (!c.visited[u] || !rule.continues(dist[u], in.length, db)) continue;
    const int zeros = c.zeros[u] + rule.zero_step(dist[u], in.length);
    if (zeros > fewest) continue;
    if (zeros < fewest) {
      c.pred_tie.resize(first);
      c.pred_tail.resize(first);
      fewest = zeros;
    }
    c.pred_tie.push_back(in.tie);
    c.pred_tail.push_back(u);
  }
  if (fewest != INT_MAX) c.zeros[b] = fewest;
}
}  // namespace

void count_geodesics(const network& g, int source, const double* dist, const length_rule& rule,
                     geodesic_counts& c, double* table) {
  start_counts(c, g.n, source, table ? g.ties : 0);
  for (int b : c.order) {
    const std::size_t first = c.pred_tie.size();
    c.pred_start.push_back(static_cast<int>(first));
    scan_in_ties(g, dist, rule, c, b, first);
    finish_node(c, b, first, table, g.ties);
  }
  c.pred_start.push_back(static_cast<int>(c.pred_tie.size()));
}

// A node's in-ties other than its candidate fail the rule (see best_ties),
// so the candidate alone decides, by the test of scan_in_ties.
void count_geodesics_recorded(const network& g, int source, const double* dist,
                              const search_scratch& search, const best_ties& best,
                              geodesic_counts& c) {
  const length_rule& rule = g.rule;
  start_counts(c, g.n, source, 0);
  for (int b : c.order) {
    const std::size_t first = c.pred_tie.size();
    c.pred_start.push_back(static_cast<int>(first));
    if (search.visited[b] && !best.flagged[b] && best.from[b] >= 0) {
      const int u = best.from[b];
      const tie_slot& out = g.out[best.slot[b]];
      if (c.visited[u] && rule.continues(dist[u], out.length, dist[b])) {
        c.zeros[b] = c.zeros[u] + rule.zero_step(dist[u], out.length);
        c.pred_tie.push_back(out.tie);
        c.pred_tail.push_back(u);
      }
    } else {
      scan_in_ties(g, dist, rule, c, b, first);
    }
    finish_node(c, b, first, nullptr, g.ties);
  }
  c.pred_start.push_back(static_cast<int>(c.pred_tie.size()));
}

void geodesic_table(const network& g, int source, int target, double* table, double* dist,
                    search_scratch& search, geodesic_counts& counts) {
  std::fill(table, table + g.ties * static_cast<std::size_t>(g.n), 0.0);
  paths::search(g, source, stop_at{target}, dist, search);
  processing_order(dist, search.zeros.data(), g.n, source, target, counts.order);
  count_geodesics(g, source, dist, g.rule, counts, table);
}

}  // namespace paths
}  // namespace tarnwick
