// The frustration index of a signed graph: the least total strength (each
// strength 1 for the count) of ties that break balance over all partitions
// of the nodes into at most k factions, a tie breaking balance when it is
// friendly across factions or hostile within one. k = 2 is structural
// balance; k > 2 generalised (clusterable) balance.
//
// Local search (frustration_search): from a random partition (odd
// restarts) or (even restarts) one built node by node, the node whose
// placed neighbours favour one faction most clearly first, each joining the
// faction that breaks the fewest ties to them, nodes move one at a time to
// the faction that lowers the index most until no move does
// (a queue holds the nodes whose best move may have changed), and whole
// patches (nodes of one faction joined by friendly ties in it) move to the
// faction that lowers the index most, in turn with descents; then rounds of
// a few random moves followed by the same descent keep the better partition
// (iterated local search). Each restart draws from its own generator seeded
// by (seed, restart); the best partition wins, the earliest restart among
// equals, so the result is the same on any number of threads. Time about
// restarts x rounds x the ties near the moved nodes.
//
// Lower bound (cycle_packing_bound): every unbalanced cycle (for k > 2:
// with exactly one hostile tie) holds a tie that breaks balance, so cycles
// that share out each tie's strength at most once give a bound: each takes
// the least strength its ties have left. Triangles first, then for each tie
// that a given partition breaks, a cycle through it of ties the partition
// keeps (such a cycle is unbalanced), found by a breadth-first search from
// both of the tie's ends, short cycles first (2e8 states in all), then the
// shortest unbalanced cycle through each tie within 6 steps (3e8 states);
// or those short cycles alone, the larger of the two packings.
// Exact (frustration_exact, frustration_exact.cpp): integer programming by
// GLPK.
#ifndef TARNWICK_SIGNED_FRUSTRATION_H
#define TARNWICK_SIGNED_FRUSTRATION_H

#include <cstdint>
#include <vector>

#include "signed/signed_graph.h"

namespace tarnwick {
namespace balance {

struct partition {
  std::vector<int> faction;  // 0..k-1 per node
  double index = 0;
};

// The index of a partition, summed in tie order.
double frustration_of(const signed_graph& g, const std::vector<int>& faction);

partition frustration_search(const signed_graph& g, int k, int restarts, int rounds,
                             std::uint32_t seed, int threads);

double cycle_packing_bound(const signed_graph& g, int k, const std::vector<int>& faction);

struct exact_result {
  partition best;
  double bound = 0;
  bool optimal = false;
  bool found = false;  // a partition exists (false only when stopped before any)
};

// Integer programme minimising the ties' total strength that break
// balance. k = 2: one binary variable per tie alone (1 where it breaks
// balance); a choice is a partition's when every cycle holds an even count
// of hostile and chosen ties, which odd-cycle cuts (in the general form of
// the cut polytope's cycle inequalities) enforce as rows added when
// violated: the unbalanced triangles' at the start, then those found by
// shortest paths on the graph doubled by parity at every node of the
// search tree, and for a 0/1 choice the cycle its sides fail on. k > 2:
// binary variables per node and faction, one faction per node, and one per
// tie that is 1 where it breaks balance, with the triangle cuts. The search
// starts from `start` (a local-search partition) and stops after
// `seconds`; then `bound` is the best bound the search had proven.
exact_result frustration_exact(const signed_graph& g, int k, const partition& start,
                               double seconds);

}  // namespace balance
}  // namespace tarnwick

#endif
