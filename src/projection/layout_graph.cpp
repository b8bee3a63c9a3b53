/*
 * Turns a list of ties into a compressed row graph, splits it into connected components and
 * measures graph distances within one. The counted offsets delimit each node's slots, and every
 * later step walks the graph through them. A component's node list is fed to the restriction step,
 * which yields a smaller graph with its own numbering, and the searches run on that. The
 * equal-length flag set while reading decides which search runs.
 */
#include "projection/layout_graph.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

#include "core/console.h"

namespace tarnwick {
namespace layout {

adjacency read_ties(int n, int E, const int* tails, const int* heads, const double* lengths,
                    const int* exact) {
  adjacency g;
  g.n = n;
  g.offsets.assign(static_cast<std::size_t>(n) + 1, 0);
  for (int e = 0; e < E; ++e)
    if (tails[e] != heads[e]) {
      // Counts go one place to the right so that the running sum turns them into row starts. With
      // ties 0-1 and 1-2 on three nodes, 0,1,2,1 becomes 0,1,3,4, and node 1 owns slots 1 and 2.
      ++g.offsets[tails[e] + 1];
      ++g.offsets[heads[e] + 1];
    }
  for (int j = 0; j < n; ++j) g.offsets[j + 1] += g.offsets[j];
  g.nodes.resize(g.offsets[n]);
  g.lengths.resize(g.offsets[n]);
  if (exact) g.exact.assign(g.offsets[n], 0);
  std::vector<int> cursor(g.offsets.begin(), g.offsets.end() - 1);
  for (int e = 0; e < E; ++e) {
    const int a = tails[e], b = heads[e];
    if (a == b) continue;
    if (lengths[e] != lengths[0]) g.unit = false;
    // Must come before the cursors advance below, since both ends' flags share the slots about to
    // be filled.
    if (exact && exact[e]) g.exact[cursor[a]] = g.exact[cursor[b]] = 1;
    g.nodes[cursor[a]] = b;
    g.lengths[cursor[a]++] = lengths[e];
    g.nodes[cursor[b]] = a;
    g.lengths[cursor[b]++] = lengths[e];
  }
  return g;
}

std::vector<std::vector<int>> components_largest_first(const adjacency& g) {
  std::vector<int> label(g.n, -1);
  std::vector<std::vector<int>> parts;
  std::vector<int> stack;
  for (int s = 0; s < g.n; ++s) {
    if (label[s] >= 0) continue;
    const int id = static_cast<int>(parts.size());
    parts.emplace_back();
    label[s] = id;
    stack.assign(1, s);
    while (!stack.empty()) {
      const int v = stack.back();
      stack.pop_back();
      parts[id].push_back(v);
      for (int p = g.offsets[v]; p < g.offsets[v + 1]; ++p)
        if (label[g.nodes[p]] < 0) {
          // Labelled when pushed, not when popped, so a node reached over several ties enters the
          // stack once.
          label[g.nodes[p]] = id;
          stack.push_back(g.nodes[p]);
        }
    }
    std::sort(parts[id].begin(), parts[id].end());
  }
  // Found in order of their lowest node, so a stable sort by size keeps that
  // order among equal sizes.
  std::stable_sort(parts.begin(), parts.end(),
                   [](const std::vector<int>& a, const std::vector<int>& b) {
                     return a.size() > b.size();
                   });
  return parts;
}

adjacency restrict_to(const adjacency& g, const std::vector<int>& members, std::vector<int>& local) {
  adjacency h;
  h.n = static_cast<int>(members.size());
  // Inherited, not recomputed: a component of equal ties in a mixed graph still takes Dijkstra,
  // which is slower but gives the same distances.
  h.unit = g.unit;
  for (int i = 0; i < h.n; ++i) local[members[i]] = i;
  h.offsets.assign(static_cast<std::size_t>(h.n) + 1, 0);
  for (int i = 0; i < h.n; ++i) {
    const int v = members[i];
    h.offsets[i + 1] = h.offsets[i] + (g.offsets[v + 1] - g.offsets[v]);
  }
  h.nodes.reserve(h.offsets[h.n]);
  h.lengths.reserve(h.offsets[h.n]);
  // A component holds every tie of its members, so the rows copy whole.
  for (int v : members)
    for (int p = g.offsets[v]; p < g.offsets[v + 1]; ++p) {
      h.nodes.push_back(local[g.nodes[p]]);
      h.lengths.push_back(g.lengths[p]);
      if (!g.exact.empty()) h.exact.push_back(g.exact[p]);
    }
  return h;
}

namespace {

// Hop counts times the common length, breadth first.
void breadth_first(const adjacency& g, int source, std::vector<double>& dist, std::vector<int>& queue) {
  const double unit = g.lengths.empty() ? 1.0 : g.lengths[0];
  // -1 marks a node not yet reached, and stays on nodes the source cannot reach, where Dijkstra
  // leaves infinity.
  std::fill(dist.begin(), dist.end(), -1.0);
  dist[source] = 0;
  queue.clear();
  queue.push_back(source);
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const int v = queue[head];
    for (int p = g.offsets[v]; p < g.offsets[v + 1]; ++p) {
      const int w = g.nodes[p];
      if (dist[w] < 0) {
        dist[w] = dist[v] + unit;
        queue.push_back(w);
      }
    }
  }
}

void dijkstra(const adjacency& g, int source, std::vector<double>& dist) {
  using entry = std::pair<double, int>;
  std::priority_queue<entry, std::vector<entry>, std::greater<entry>> heap;
  std::fill(dist.begin(), dist.end(), std::numeric_limits<double>::infinity());
  dist[source] = 0;
  heap.emplace(0.0, source);
  while (!heap.empty()) {
    const auto [dv, v] = heap.top();
    heap.pop();
    // Improved nodes are pushed again rather than updated in place. If a node was queued at 5 and
    // then at 3, the 5 surfaces later and is skipped here.
    if (dv > dist[v]) continue;
    for (int p = g.offsets[v]; p < g.offsets[v + 1]; ++p) {
      const double through = dv + g.lengths[p];
      if (through < dist[g.nodes[p]]) {
        dist[g.nodes[p]] = through;
        heap.emplace(through, g.nodes[p]);
      }
    }
  }
}

}  // namespace

void distances_from(const adjacency& g, int source, std::vector<double>& dist,
                    std::vector<int>& queue) {
  if (g.unit)
    breadth_first(g, source, dist, queue);
  else
    dijkstra(g, source, dist);
}

std::vector<float> inverse_distances(const adjacency& g) {
  const std::size_t c = static_cast<std::size_t>(g.n);
  std::vector<float> inv(c * c);
  std::vector<double> dist(c);
  std::vector<int> queue;
  queue.reserve(c);
  std::size_t pending = 0;
  for (std::size_t j = 0; j < c; ++j) {
    distances_from(g, static_cast<int>(j), dist, queue);
    float* row = inv.data() + j * c;
    for (std::size_t k = 0; k < c; ++k) row[k] = k == j ? 0.0f : static_cast<float>(1.0 / dist[k]);
    // Approximates one search's work as nodes plus slots. With 1000 nodes and 4000 slots each row
    // adds 5000, so the poll comes after 839 rows.
    pending += c + g.offsets[g.n];
    if (pending >= (std::size_t(1) << 22)) {
      pending = 0;
      poll_interrupt();
    }
  }
  return inv;
}

}  // namespace layout
}  // namespace tarnwick
