// What a pair yields from its solve: the resistance, the fidelity and the
// six current sums per slot (add_tie_current_sums), in O(ties) (with
// hostile ties O(n log n + ties)). One object per thread: its sums are the
// partial sums of the pairs it was given since the last clear().
#ifndef TARNWICK_SPARSE_PAIR_CURRENTS_H
#define TARNWICK_SPARSE_PAIR_CURRENTS_H

#include <vector>

#include "electric/split/current_sums.h"
#include "electric/sparse/sparse_laplacian.h"
#include "electric/sparse/sparse_ties.h"
#include "electric/split/tie_current_sums.h"

namespace tarnwick {

class sparse_pair_currents {
 public:
  sparse_pair_currents(const merged_ties& ties, const grounded_laplacian& laplacian);

  // `x` solves the grounded Laplacian for one unit of current from source
  // to sink (both in one component); grounds are at 0. A resistance that is
  // not positive and finite comes from a solve singular to rounding: the
  // resistance and fidelity are NaN, no current is added, and the result
  // is false. `in_series`: a resistance beyond the network that the unit
  // current also meets; the resistance includes it, and the currents at 1
  // volt are those of the unit current over the whole resistance.
  bool add(const double* x, int source, int sink, double& resistance, double& fidelity,
           double in_series = 0);

  // The sums back to 0.
  void clear();
  // Adds this object's sums into `total`'s, slot by slot.
  void add_to(sparse_pair_currents& total) const;

  // The sum of current_sum index k, per slot; empty for a hostile sum of a
  // network without hostile ties (all 0).
  const std::vector<double>& sums(int k) const { return sums_[k]; }

 private:
  const merged_ties* ties_;
  const grounded_laplacian* laplacian_;
  std::vector<double> sums_[current_sum::count];
  std::vector<double> volts_;
  std::vector<double> scaled_;  // conductances scaled for a resistance in series
  tie_current_scratch scratch_;
};

}  // namespace tarnwick

#endif
