// Building blocks of the path family: adjacency built once per call, a
// Dijkstra search that reuses its scratch and can stop at a target, and the
// shortest-path counting passes over a distance vector. The betweenness
// routines, and anything that re-runs searches with one weight changed,
// are made of these.
#ifndef TARNWICK_PATHS_INTERNAL_H
#define TARNWICK_PATHS_INTERNAL_H

#include <cstddef>
#include <utility>
#include <vector>

#include "tarnwick/paths.h"

namespace tarnwick {
namespace paths {

// Length of a tie of value w: 1/w when w > 0, NaN otherwise. A NaN length
// fails every comparison, so such an edge is never relaxed and never passes
// the equal-length test, exactly as the tests `w > 0 and ...` demand.
double tie_length(double w);

// L (or S): the sum of 1/w over the values w > 0, in array order.
double total_length(const double* values, std::size_t count);

// An edge list with its out-edges per tail and in-edges per head, both in
// list order. Lengths are stored per edge; set_weight changes one of them
// (as 1/w, the same double the search would form from the weight itself).
struct edge_network {
  edge_network(const int* edges, const double* weights, int n, int E);

  int n, E;
  const int* tails;
  const int* heads;
  std::vector<double> length;
  std::vector<int> out_start, out_edge;  // out_edge[out_start[u] .. out_start[u+1])
  std::vector<int> in_start, in_edge;    // same per head, self-loops left out

  void set_weight(int e, double w) { length[e] = tie_length(w); }
};

// A sociomatrix as lists of its positive entries: per row u the ties u -> k
// by increasing k, per column b the ties m -> b by increasing m (self-ties
// left out). S is the total tie length.
struct socio_network {
  socio_network(const double* socio, int n);

  int n;
  double total_length;
  std::vector<int> out_start, out_node;
  std::vector<double> out_length;
  std::vector<int> in_start, in_node;
  std::vector<double> in_length;
};

// Scratch of one search, kept between searches so repeated runs allocate
// nothing. After a search, `settled` lists the settled nodes in order.
struct search_scratch {
  std::vector<unsigned char> visited;
  std::vector<std::pair<double, int>> heap;
  std::vector<int> settled;
};

// Dijkstra from `source` into dist (all n entries written, unreached nodes
// at edge_unreached_mark). Stops right after settling `target` when it is a
// node. The heap is keyed on (distance, node), so nodes settle in the order
// of a linear scan that keeps the lowest node among equal distances, and each
// node's out-edges relax in list order: every distance is the same double.
void search_edges(const edge_network& g, int source, int target, double* dist,
                  search_scratch& scratch);

// The same search stopping once every node marked in `wanted` (n flags,
// `wanted_count` of them set) is settled: the distances of those nodes are
// the doubles a complete search gives.
void search_edges_until(const edge_network& g, int source, const unsigned char* wanted,
                        int wanted_count, double* dist, search_scratch& scratch);

// The same over a sociomatrix, no target; unreached nodes hold S. Only
// nodes below S are settled.
void search_socio(const socio_network& g, int source, double* dist, search_scratch& scratch);

// Shortest-path counts over a distance vector. `order` holds the processed
// nodes (the source is never processed). For the node at position i of
// `order`, its predecessor ties are pred_edge/pred_tail[pred_start[i] ..
// pred_start[i+1]): the in-edges (or tie positions m + n*b) from a node
// settled earlier whose length matches the distance gap within tau.
struct geodesic_counts {
  std::vector<int> order;
  std::vector<double> count;
  std::vector<unsigned char> visited;
  std::vector<int> pred_start, pred_edge, pred_tail;
  // Distinct table rows that may be non-zero, and per node how many of them
  // existed once it was processed (rows of its column lie within).
  std::vector<int> rows, rows_end;
  std::vector<unsigned char> in_rows;
};

// Processing order of the counting passes: unvisited nodes by increasing
// distance, equal distances highest node number first, up to and including
// `target` when it is a node. Distances containing NaN are selected one at a
// time as a linear scan does, with its guard: more than 2n selections print
// "Something went wrong. Break 2" and end the order (returns false then).
bool processing_order(const double* dist, int n, int source, int target, std::vector<int>& order);

// The same order from the settle order of a complete search (no target):
// settled nodes but the source, each run of equal distances reversed to
// highest node first, then the unsettled nodes by decreasing number.
void processing_order_from_settled(const double* dist, int n, int source,
                                   const search_scratch& search, std::vector<int>& order);

// Counting passes over `c.order` (filled by the caller). With a table
// (E-by-n), column v receives the number of shortest paths to v per edge.
void count_geodesics_edges(const edge_network& g, int source, const double* dist, double tau,
                           geodesic_counts& c, double* table);

// The sociomatrix form; the table is n slabs of n-by-n.
void count_geodesics_socio(const socio_network& g, int source, const double* dist, double tau,
                           geodesic_counts& c, double* table);

// betweenness_geodesic_single on a prepared network, with the caller's
// scratch: zeroes and fills the E-by-n table and the distances from
// `source`, stopping at `target` when it is a node. tau is 1/L of the
// weights the network was built from (total_length), so it stays fixed
// while single weights are changed for later searches.
void geodesic_table_edges(const edge_network& g, double tau, int source, int target,
                          double* table, double* dist, search_scratch& search,
                          geodesic_counts& counts);

}  // namespace paths
}  // namespace tarnwick

#endif
