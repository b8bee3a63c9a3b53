/*
 * Turns parallel arrays of rows into a signed_graph by bucketing twice. Rows that count as ties
 * are first grouped by their lower end and sorted, so that runs of equal pairs merge into ties in
 * (lo, hi) order; those ties are then dealt out to both of their ends as neighbour lists. A pair
 * with two signs stops the build and returns an empty graph along with the pair. drop_strengths
 * changes strengths alone, so ties and lists stay valid after it.
 */
#include "signed/signed_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace tarnwick {
namespace balance {

built_graph build_signed_graph(int n, std::size_t rows, const int* from, const int* to,
                               const double* weight, const double* sign, bool upper_rows_only) {
  // Both passes over the rows must share this test: the first sizes the buckets that the second
  // fills.
  auto kept = [&](std::size_t k) {
    return from[k] != to[k] && weight[k] > 0 && !(upper_rows_only && from[k] > to[k]);
  };
  const std::size_t nn = static_cast<std::size_t>(n);
  // Rows bucketed by their lower end; within a bucket, sorted by the upper
  // end and then by row, so that equal pairs sit together in row order.
  std::vector<std::size_t> first(nn + 1, 0);
  // Counting at a + 1 makes the running sum leave the start of bucket a in first[a] and its end in
  // first[a + 1].
  for (std::size_t k = 0; k < rows; ++k)
    if (kept(k)) ++first[static_cast<std::size_t>(std::min(from[k], to[k])) + 1];
  std::partial_sum(first.begin(), first.end(), first.begin());
  std::vector<std::uint64_t> key(first.back());
  {
    std::vector<std::size_t> next(first.begin(), first.end() - 1);
    for (std::size_t k = 0; k < rows; ++k)
      if (kept(k)) {
        const auto a = static_cast<std::size_t>(std::min(from[k], to[k]));
        const auto b = static_cast<std::uint64_t>(std::max(from[k], to[k]));
        // The upper end fills the high 32 bits and the row the low 32, so plain integer order is
        // (upper end, row). This needs row numbers below 2^32.
        key[next[a]++] = (b << 32) | static_cast<std::uint64_t>(k);
      }
  }
  built_graph out;
  signed_graph& g = out.graph;
  g.n = n;
  for (std::size_t a = 0; a < nn; ++a) {
    const auto b0 = key.begin() + static_cast<std::ptrdiff_t>(first[a]);
    const auto b1 = key.begin() + static_cast<std::ptrdiff_t>(first[a + 1]);
    std::sort(b0, b1);
    for (auto p = b0; p != b1;) {
      const int b = static_cast<int>(*p >> 32);
      double s = 0;
      const double sg = sign[*p & 0xffffffffu];
      for (; p != b1 && static_cast<int>(*p >> 32) == b; ++p) {
        const std::size_t k = *p & 0xffffffffu;
        if (sign[k] != sg) {
          out.conflict_a = static_cast<int>(a);
          out.conflict_b = b;
          // Throws away the ties merged so far; start keeps n + 1 zeros so that degree() still
          // answers 0 for every node.
          out.graph = signed_graph{};
          out.graph.n = n;
          out.graph.start.assign(nn + 1, 0);
          return out;
        }
        s += weight[k];
      }
      g.lo.push_back(static_cast<int>(a));
      g.hi.push_back(b);
      g.strength.push_back(s);
      g.sign.push_back(sg < 0 ? -1 : 1);
    }
  }
  std::vector<std::uint64_t>().swap(key);
  // Neighbour lists: ties in (lo, hi) order put each node's lower
  // neighbours first, ascending, then its higher ones, ascending.
  const std::size_t m = g.ties();
  g.start.assign(nn + 1, 0);
  for (std::size_t t = 0; t < m; ++t) {
    ++g.start[static_cast<std::size_t>(g.lo[t]) + 1];
    ++g.start[static_cast<std::size_t>(g.hi[t]) + 1];
  }
  std::partial_sum(g.start.begin(), g.start.end(), g.start.begin());
  g.neighbour.resize(2 * m);
  g.tie.resize(2 * m);
  std::vector<std::size_t> next(g.start.begin(), g.start.end() - 1);
  // `next` carries on from this loop into the following one, so their order matters. With ties
  // (0,1), (0,2), (1,2), node 1 gets 0 here and 2 in the second loop.
  for (std::size_t t = 0; t < m; ++t) {
    const auto b = static_cast<std::size_t>(g.hi[t]);
    g.neighbour[next[b]] = g.lo[t];
    g.tie[next[b]++] = static_cast<int>(t);
  }
  for (std::size_t t = 0; t < m; ++t) {
    const auto a = static_cast<std::size_t>(g.lo[t]);
    g.neighbour[next[a]] = g.hi[t];
    g.tie[next[a]++] = static_cast<int>(t);
  }
  return out;
}

void drop_strengths(signed_graph& g) { std::fill(g.strength.begin(), g.strength.end(), 1.0); }

}  // namespace balance
}  // namespace tarnwick
