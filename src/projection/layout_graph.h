// The network as the stress layout reads it: ties both ways in compressed
// rows, its components, and the table of inverse graph distances of one
// component.
#ifndef TARNWICK_PROJECTION_LAYOUT_GRAPH_H
#define TARNWICK_PROJECTION_LAYOUT_GRAPH_H

#include <vector>

namespace tarnwick {
namespace layout {

// Node j's ties are nodes[offsets[j]] .. nodes[offsets[j + 1] - 1] with
// their lengths; `unit` when every length is the same (then searches are
// breadth first).
struct adjacency {
  int n = 0;
  std::vector<int> offsets, nodes;
  std::vector<double> lengths;
  // Per slot, when not empty: 1 where the pair's target distance is the
  // tie's length itself, not the graph distance (the long ties of hostile
  // pairs in the signed layout).
  std::vector<char> exact;
  bool unit = true;
};

// Every tie both ways, self-loops left out; `exact` (E flags, may be null)
// marks the ties whose length is their pair's target. Nodes and lengths are
// trusted.
adjacency read_ties(int n, int E, const int* tails, const int* heads, const double* lengths,
                    const int* exact = nullptr);

// The components, largest first (equal sizes by their lowest node), each
// listing its nodes in increasing order.
std::vector<std::vector<int>> components_largest_first(const adjacency& g);

// The ties among `members`, renumbered by their place in it; `local` is n
// ints of scratch, left holding each member's new number.
adjacency restrict_to(const adjacency& g, const std::vector<int>& members, std::vector<int>& local);

// Graph distances from `source` over a connected graph (breadth first when
// every length is the same, else Dijkstra) into `dist` (g.n entries);
// `queue` is scratch.
void distances_from(const adjacency& g, int source, std::vector<double>& dist,
                    std::vector<int>& queue);

// The c x c table of 1 / d(j, k) over a connected graph of c nodes, row j at
// j*c, 0 on the diagonal. Polls interrupts as it goes.
std::vector<float> inverse_distances(const adjacency& g);

}  // namespace layout
}  // namespace tarnwick

#endif
