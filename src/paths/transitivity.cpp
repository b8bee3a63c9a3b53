// Local clustering coefficients of the simple undirected network of a tie
// list: the share of a node's pairs of neighbours that are tied, and
// Barrat's weighted share, from one count of triangles per node.
//
// Loops are dropped and a pair of nodes tied more than once keeps the weight
// of its first-listed tie. Each node's values are its own sums, over its
// neighbours in ascending order, so they do not depend on the thread count.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

#include "core/threads.h"
#include "paths/kernels.h"

namespace tarnwick {
namespace paths {
namespace {

// Neighbour lists: node a's neighbours are node[p], with tie weight
// weight[p], for p in [start[a], start[a + 1]), ascending, each once.
struct neighbour_lists {
  std::vector<std::size_t> start;
  std::vector<int> node;
  std::vector<double> weight;

  std::size_t degree(int a) const {
    return start[static_cast<std::size_t>(a) + 1] - start[static_cast<std::size_t>(a)];
  }
};

// Each node's ties are laid out in listing order, then ordered stably by
// neighbour, so the first of each run of equal neighbours is the
// first-listed tie of that pair: it alone is kept.
neighbour_lists simple_neighbours(const int* edges, const double* weights, int n, int E) {
  const int* tails = edges;
  const int* heads = edges + E;
  std::vector<std::size_t> start(static_cast<std::size_t>(n) + 1, 0);
  for (int k = 0; k < E; ++k)
    if (tails[k] != heads[k]) {
      ++start[static_cast<std::size_t>(tails[k]) + 1];
      ++start[static_cast<std::size_t>(heads[k]) + 1];
    }
  std::partial_sum(start.begin(), start.end(), start.begin());
  // (neighbour, tie) per arc, by node.
  std::vector<std::pair<int, int>> arcs(start.back());
  std::vector<std::size_t> next(start.begin(), start.end() - 1);
  for (int k = 0; k < E; ++k)
    if (tails[k] != heads[k]) {
      arcs[next[static_cast<std::size_t>(tails[k])]++] = {heads[k], k};
      arcs[next[static_cast<std::size_t>(heads[k])]++] = {tails[k], k};
    }
  neighbour_lists lists;
  lists.start.assign(static_cast<std::size_t>(n) + 1, 0);
  lists.node.reserve(arcs.size());
  lists.weight.reserve(arcs.size());
  for (std::size_t a = 0; a < static_cast<std::size_t>(n); ++a) {
    const auto first = arcs.begin() + static_cast<std::ptrdiff_t>(start[a]);
    const auto last = arcs.begin() + static_cast<std::ptrdiff_t>(start[a + 1]);
    // Ties k ascend within a list, so ordering the pairs orders stably.
    std::sort(first, last);
    for (auto p = first; p != last; ++p) {
      if (p != first && p[-1].first == p->first) continue;
      lists.node.push_back(p->first);
      lists.weight.push_back(weights[p->second]);
    }
    lists.start[a + 1] = lists.node.size();
  }
  return lists;
}

// Chunks of nodes of about 2^20 scanned neighbours each (a node scans its
// neighbours' lists), cut from the network alone.
chunk_plan node_chunks(const neighbour_lists& lists, int n) {
  constexpr std::size_t chunk_terms = std::size_t{1} << 20;
  std::vector<std::size_t> bounds{0};
  std::size_t terms = 0;
  for (int i = 0; i < n; ++i) {
    for (std::size_t p = lists.start[static_cast<std::size_t>(i)];
         p < lists.start[static_cast<std::size_t>(i) + 1]; ++p)
      terms += lists.degree(lists.node[p]);
    terms += lists.degree(i) + 1;
    if (terms >= chunk_terms || i + 1 == n) {
      bounds.push_back(static_cast<std::size_t>(i) + 1);
      terms = 0;
    }
  }
  return chunk_plan(std::move(bounds));
}

// Node i's coefficient. `mark` holds, per node, the last node whose
// neighbours were marked; as every node marks with its own number, a mark
// left by an earlier node never reads as one of i's.
double coefficient_of(const neighbour_lists& lists, int i, bool barrat, std::vector<int>& mark) {
  const std::size_t begin = lists.start[static_cast<std::size_t>(i)];
  const std::size_t end = lists.start[static_cast<std::size_t>(i) + 1];
  const std::size_t d = end - begin;
  if (d < 2) return std::numeric_limits<double>::quiet_NaN();
  for (std::size_t p = begin; p < end; ++p) mark[static_cast<std::size_t>(lists.node[p])] = i;
  // closed: ordered pairs of tied neighbours (twice the triangles);
  // weighted: the same pairs (j, h), each weighted by w[i, j].
  double closed = 0, weighted = 0, strength = 0;
  for (std::size_t p = begin; p < end; ++p) {
    const int j = lists.node[p];
    std::size_t shared = 0;
    for (std::size_t q = lists.start[static_cast<std::size_t>(j)];
         q < lists.start[static_cast<std::size_t>(j) + 1]; ++q)
      shared += mark[static_cast<std::size_t>(lists.node[q])] == i;
    closed += static_cast<double>(shared);
    weighted += static_cast<double>(shared) * lists.weight[p];
    strength += lists.weight[p];
  }
  const double pairs = static_cast<double>(d - 1);
  return barrat ? weighted / (strength * pairs) : closed / (static_cast<double>(d) * pairs);
}

// The ordered pairs of tied neighbours of node i (twice its triangles).
std::size_t closed_pairs_of(const neighbour_lists& lists, int i, std::vector<int>& mark) {
  const std::size_t begin = lists.start[static_cast<std::size_t>(i)];
  const std::size_t end = lists.start[static_cast<std::size_t>(i) + 1];
  if (end - begin < 2) return 0;
  for (std::size_t p = begin; p < end; ++p) mark[static_cast<std::size_t>(lists.node[p])] = i;
  std::size_t closed = 0;
  for (std::size_t p = begin; p < end; ++p) {
    const int j = lists.node[p];
    for (std::size_t q = lists.start[static_cast<std::size_t>(j)];
         q < lists.start[static_cast<std::size_t>(j) + 1]; ++q)
      closed += mark[static_cast<std::size_t>(lists.node[q])] == i;
  }
  return closed;
}

struct triple_counts {
  explicit triple_counts(int n) : mark(static_cast<std::size_t>(n), -1) {}
  std::vector<int> mark;
  unsigned long long closed = 0, open = 0;
};

}  // namespace

double global_transitivity(const int* edges, const double* weights, int n, int edge_count,
                           int threads) {
  if (n <= 0) return std::numeric_limits<double>::quiet_NaN();
  const neighbour_lists lists = simple_neighbours(edges, weights, n, edge_count);
  // Whole counts: their sums do not depend on the order of the chunks.
  unsigned long long closed = 0, triples = 0;
  parallel_chunks(
      node_chunks(lists, n), threads, [n] { return triple_counts(n); },
      [&](std::size_t begin, std::size_t end, triple_counts& c) {
        c.closed = c.open = 0;
        for (std::size_t i = begin; i < end; ++i) {
          const unsigned long long d = lists.degree(static_cast<int>(i));
          c.closed += closed_pairs_of(lists, static_cast<int>(i), c.mark);
          if (d >= 2) c.open += d * (d - 1);
        }
      },
      [&](std::size_t, const triple_counts& c) {
        closed += c.closed;
        triples += c.open;
      });
  if (triples == 0) return std::numeric_limits<double>::quiet_NaN();
  return static_cast<double>(closed) / static_cast<double>(triples);
}

void local_transitivity(const int* edges, const double* weights, int n, int edge_count,
                        bool barrat, double* values, int threads) {
  if (n <= 0) return;
  const neighbour_lists lists = simple_neighbours(edges, weights, n, edge_count);
  parallel_chunks(
      node_chunks(lists, n), threads,
      [n] { return std::vector<int>(static_cast<std::size_t>(n), -1); },
      [&](std::size_t begin, std::size_t end, std::vector<int>& mark) {
        for (std::size_t i = begin; i < end; ++i)
          values[i] = coefficient_of(lists, static_cast<int>(i), barrat, mark);
      },
      [](std::size_t, const std::vector<int>&) {});
}

}  // namespace paths
}  // namespace tarnwick
