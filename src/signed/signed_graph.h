// The signed family: structural balance of networks with friendly and
// hostile ties (triangle census, walk balance, algebraic conflict, the
// frustration index and its factions). Every routine runs on one simple
// undirected signed network, built once per call by build_signed_graph.
#ifndef TARNWICK_SIGNED_GRAPH_H
#define TARNWICK_SIGNED_GRAPH_H

#include <cstddef>
#include <vector>

namespace tarnwick {
namespace balance {

// Ties t = 0..ties()-1 join lo[t] < hi[t], ordered by (lo, hi), each pair of
// nodes once, with a finite strength > 0 and a sign of +1 or -1. Node a's
// neighbours are neighbour[p] over the tie tie[p], p in [start[a],
// start[a + 1]), in ascending order of neighbour.
struct signed_graph {
  int n = 0;
  std::vector<int> lo, hi;
  std::vector<double> strength;
  std::vector<signed char> sign;
  std::vector<std::size_t> start;
  std::vector<int> neighbour, tie;

  std::size_t ties() const { return lo.size(); }
  std::size_t degree(int a) const {
    return start[static_cast<std::size_t>(a) + 1] - start[static_cast<std::size_t>(a)];
  }
};

// The tie list: row k runs from[k] to to[k] (0-based, checked by the
// caller) with weight[k] and sign[k] (+1 or -1). Self-loops and rows of
// weight 0 or NaN are no ties; with `upper_rows_only`, rows with from > to
// are skipped (an undirected reading lists each tie both ways). The rows of
// one pair of nodes, both ways and parallel, make one tie whose strength is
// the sum of theirs, added in row order. Rows of one pair with opposite
// signs have no one sign: then `conflict` holds the pair and the graph is
// left empty.
struct built_graph {
  signed_graph graph;
  int conflict_a = -1, conflict_b = -1;
};
built_graph build_signed_graph(int n, std::size_t rows, const int* from, const int* to,
                               const double* weight, const double* sign, bool upper_rows_only);

// With `weighted` false every strength becomes 1.
void drop_strengths(signed_graph& g);

}  // namespace balance
}  // namespace tarnwick

#endif
