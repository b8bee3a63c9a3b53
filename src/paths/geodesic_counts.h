// Shortest-path counting over the distances of one search: the order in
// which nodes are processed, the counting pass that finds each node's
// predecessor ties and path count (and, with a table, the paths per tie),
// and the per-source workspace the all-sources routines reuse.
#ifndef TARNWICK_PATHS_GEODESIC_COUNTS_H
#define TARNWICK_PATHS_GEODESIC_COUNTS_H

#include <cmath>
#include <vector>

#include "core/console.h"
#include "paths/bucket_search.h"
#include "paths/network.h"
#include "paths/search.h"

namespace tarnwick {
namespace paths {

// Result of a counting pass. `order` holds the processed nodes (the source
// is never processed). For the node at position i of `order`, its
// predecessor ties are pred_tie/pred_tail[pred_start[i] .. pred_start[i+1]):
// the in-ties from a node processed earlier (or the source) whose length
// matches the distance gap by the rule and that end a route over the fewest
// zero-length ties among those (`zeros`, all 0 under the total rule):
// routes of equal length over more such ties are not shortest, so none goes
// round a circle of length 0.
struct geodesic_counts {
  std::vector<int> order;
  std::vector<double> count;
  std::vector<int> zeros;
  std::vector<unsigned char> visited;
  std::vector<int> pred_start, pred_tie, pred_tail;
  // Distinct table rows that may be non-zero, and per node how many of them
  // existed once it was processed (rows of its column lie within).
  std::vector<int> rows, rows_end;
  std::vector<unsigned char> in_rows;
};

// The relaxation record of a complete search that lets the counting pass
// skip most in-tie scans. Per node: the tie that last lowered its distance
// (its tail and out-slot), and a flag set when any relaxed tie's route came
// within `margin` of the node's distance at the time. The margin bounds from
// above what either rule (with the rounding of its own arithmetic) can take
// for equal, so a tie that continues a shortest path to a node at its final
// distance was either the last to lower it or flagged it: a route within
// tolerance of the final distance lies within it of every larger distance
// the node held before, and a lowered distance's old route within tolerance
// of the final one is within it of the route that lowered it.
struct best_ties {
  std::vector<int> from, slot;
  std::vector<unsigned char> flagged;
  double tau = 0;

  void start(int n, const length_rule& rule) {
    from.assign(n, -1);
    slot.assign(n, -1);
    flagged.assign(n, 0);
    tau = rule.absolute_tolerance();
  }
  void restart() {
    std::fill(from.begin(), from.end(), -1);
    std::fill(slot.begin(), slot.end(), -1);
    std::fill(flagged.begin(), flagged.end(), 0);
  }
  double margin(double route) const { return tau + 1e-9 * (route + tau); }
  void operator()(int h, int u, int i, double route, double before, bool lower) {
    if (!(std::fabs(route - before) > margin(route))) flagged[h] = 1;
    if (lower) {
      from[h] = u;
      slot[h] = i;
    }
  }
};

// Everything one source needs, reused from source to source.
struct source_workspace {
  explicit source_workspace(const network& g) : dist(g.n), plan(bucket_plan::of(g)) {}
  std::vector<double> dist;
  bucket_plan plan;
  bucket_scratch buckets;
  search_scratch search;
  best_ties best;
  geodesic_counts counts;
};

// Processing order of the counting passes: unvisited nodes by increasing
// distance, then by increasing zeros (the search's count of zero-length
// ties, all 0 under the total rule), ties of both highest node number
// first, up to and including `target` when it is a node. Distances
// containing NaN are selected one at a time as a linear scan does, with its
// guard: more than 2n selections print "Something went wrong. Break 2" and
// end the order (returns false then).
bool processing_order(const double* dist, const int* zeros, int n, int source, int target,
                      std::vector<int>& order);

// The same order from the settle order of a complete search (no target):
// settled nodes but the source, each run of equal distances and zeros
// reversed to highest node first, then the unsettled nodes by decreasing
// number.
void processing_order_from_settled(const double* dist, int n, int source,
                                   const search_scratch& search, std::vector<int>& order);

// The counting pass over `c.order` (filled by the caller), equal lengths by
// `rule`. With a table (g.ties rows by n columns, column v at v * g.ties),
// column v receives the number of shortest paths to v per tie.
void count_geodesics(const network& g, int source, const double* dist, const length_rule& rule,
                     geodesic_counts& c, double* table);

// The same pass without a table after a complete search from `source`
// that filled `best` (with the network's rule): a settled node that no
// second tie came near takes its one candidate tie, tested as the full
// pass tests it, and every other node scans its in-ties. The result is
// that of count_geodesics.
void count_geodesics_recorded(const network& g, int source, const double* dist,
                              const search_scratch& search, const best_ties& best,
                              geodesic_counts& c);

// The single-source tables: zeroes and fills `table` (g.ties by n) and the
// distances from `source`, searching and counting up to `target` when it is
// a node. The rule is the network's, so its tolerance stays that of the
// weights it was built from while single weights are changed for later
// searches.
void geodesic_table(const network& g, int source, int target, double* table, double* dist,
                    search_scratch& search, geodesic_counts& counts);

// The per-source pass over sources[begin, end) (0-based node numbers
// checked by the caller; `sources` null: the nodes begin..end-1 themselves):
// from each in turn, a complete search and the counting pass without a
// table into `ws`, then visit(s, ws) reads that source's distances, order,
// counts and predecessor ties. Makes no host call, so that a worker thread
// may run it; the caller's chunk loop polls for interrupts.
template <class Visit>
void for_each_source(const network& g, source_workspace& ws, const int* sources, int begin,
                     int end, Visit visit) {
  double* dist = ws.dist.data();
  for (int i = begin; i < end; ++i) {
    const int s = sources != nullptr ? sources[i] : i;
    ws.best.start(g.n, g.rule);
    complete_search(g, ws.plan, s, dist, ws.search, ws.buckets, ws.best, true);
    processing_order_from_settled(dist, g.n, s, ws.search, ws.counts.order);
    count_geodesics_recorded(g, s, dist, ws.search, ws.best, ws.counts);
    visit(s, static_cast<const source_workspace&>(ws));
  }
}

}  // namespace paths
}  // namespace tarnwick

#endif
