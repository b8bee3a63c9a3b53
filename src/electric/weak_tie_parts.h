// Ties below rounding in the electrical system, and the conductances of a
// route of pairs across them.
//
// A tie whose conductance is below the rounding of the equations at its
// ends changes no resistance between nodes joined without it (by less than
// a few units of rounding), but it makes the factor of a part that hangs on
// it singular to rounding. The rule: a tie is weak when its conductance
// (the larger of its two directions, parallel ties added) is below 4
// machine epsilons times the smaller of its ends' weighted degrees without
// it. Both sides scale with the unit of the strengths. The parts are the
// components of the network without the weak ties; only weak ties joining
// two parts matter.
#ifndef TARNWICK_WEAK_TIE_PARTS_H
#define TARNWICK_WEAK_TIE_PARTS_H

#include <cstdint>
#include <vector>

namespace tarnwick {

// The system's conductances as directed rows. `dense`: the rows are the
// positive entries of an n x n matrix in column-major order (one row per
// entry, the network maybe directed); otherwise a symmetric engine's tie
// list, each tie listed both ways, maybe with parallel rows.
struct system_ties {
  int n = 0;
  std::vector<int> from, to;  // 0-based
  std::vector<double> weight;
  bool dense = false;
};

// The weak ties joining parts, in the order the rule meets them.
struct weak_tie_split {
  bool split = false;           // false: no weak tie joins two parts
  int parts = 0;
  std::vector<int> part;        // per node, its part, 0-based, in order of first node
  std::vector<int> tie_from;    // per weak tie, its lower node
  std::vector<int> tie_to;      // and its upper node
  std::vector<double> out;      // the conductance from tie_from to tie_to
  std::vector<double> back;     // and back
  std::vector<int> component;   // per part, the least part of its component
};

// The parts of the system (no weak tie joining parts: split false). O(E log E).
weak_tie_split find_weak_tie_parts(const system_ties& ties);

// The least part of the component of each of `parts` parts joined by the
// pairs (p[i], q[i]).
std::vector<int> part_components(int parts, const std::vector<int>& p, const std::vector<int>& q);

// The conductances of the rows for a route: every weak tie of `split`
// removed, both directions, except those of `kept` (indices into its ties);
// when `series`, the kept ties, in order, raised each by a power of two to
// about the other ties at its weaker end (parallel rows keep their shares).
// `out` and `back` get each weak tie's conductances after the change.
std::vector<double> route_weights(const system_ties& ties, const weak_tie_split& split,
                                  const std::vector<int>& kept, bool series,
                                  std::vector<double>& out, std::vector<double>& back);

}  // namespace tarnwick

#endif
