// Every triangle of a signed graph once, by degree-ordered (forward)
// listing: each tie is oriented from the end of lower rank (fewer
// neighbours, then lower number) to the higher, and a triangle is found at
// its lowest node u, from u's out-neighbour v and v's out-neighbour w that
// is also u's. Time O(ties^1.5); nodes may be cut into ranges that are
// listed independently.
#ifndef TARNWICK_SIGNED_TRIANGLE_LISTING_H
#define TARNWICK_SIGNED_TRIANGLE_LISTING_H

#include <cstddef>
#include <vector>

#include "signed/signed_graph.h"

namespace tarnwick {
namespace balance {

struct forward_lists {
  std::vector<std::size_t> start;  // node u's out-ties at [start[u], start[u + 1])
  std::vector<int> node, tie;
  explicit forward_lists(const signed_graph& g);
  std::size_t out_degree(int u) const {
    return start[static_cast<std::size_t>(u) + 1] - start[static_cast<std::size_t>(u)];
  }
  // Node bounds cutting the listing into ranges of about `work` steps each
  // (the last may be shorter); they depend on the graph alone.
  std::vector<std::size_t> bounds(std::size_t work) const;
};

// Scratch of one listing thread: a stamp and a tie per node.
struct listing_scratch {
  std::vector<int> owner, tie;
  explicit listing_scratch(int n)
      : owner(static_cast<std::size_t>(n), -1), tie(static_cast<std::size_t>(n), -1) {}
};

// f(u, v, w, tie uv, tie vw, tie uw) for every triangle whose lowest node
// lies in [u0, u1). Scratch may come from any earlier listing of the graph.
template <class F>
void list_triangles(const forward_lists& out, std::size_t u0, std::size_t u1,
                    listing_scratch& s, F&& f) {
  for (std::size_t u = u0; u < u1; ++u) {
    const int iu = static_cast<int>(u);
    for (std::size_t p = out.start[u]; p < out.start[u + 1]; ++p) {
      s.owner[static_cast<std::size_t>(out.node[p])] = iu;
      s.tie[static_cast<std::size_t>(out.node[p])] = out.tie[p];
    }
    for (std::size_t p = out.start[u]; p < out.start[u + 1]; ++p) {
      const auto v = static_cast<std::size_t>(out.node[p]);
      for (std::size_t q = out.start[v]; q < out.start[v + 1]; ++q) {
        const auto w = static_cast<std::size_t>(out.node[q]);
        if (s.owner[w] == iu)
          f(iu, static_cast<int>(v), static_cast<int>(w), out.tie[p], out.tie[q], s.tie[w]);
      }
    }
  }
}

}  // namespace balance
}  // namespace tarnwick

#endif
