// Tie currents of many pairs of a friendly symmetric network from one
// inverse G of its Laplacian plus a constant block per component. With one
// unit of current from s to t the flow along the tie e = (i, j) is
// B[e, s] - B[e, t], where B[e, x] = w_e (G[i, x] - G[j, x]), and the
// pair's resistance is R = (G[s,s] - G[t,s]) - (G[s,t] - G[t,t]). The table
// keeps B for blocks of ties of one component, node-major within a block,
// so that a pair's flows over a block are the difference of two short
// contiguous rows. Threads own whole blocks and take the pairs in order:
// every tie receives its additions in pair order on any thread count.
#ifndef TARNWICK_FRIENDLY_PAIR_TABLE_H
#define TARNWICK_FRIENDLY_PAIR_TABLE_H

#include <cstddef>
#include <functional>
#include <vector>

#include "electric/tie_graph.h"

namespace tarnwick {

class friendly_pair_table {
 public:
  // Ties per block (undirected; both slots of a tie in one lane).
  static constexpr int block_ties = 8;

  // Bytes the table of a network would take; a caller builds it only when
  // this is below table_byte_limit.
  static double bytes_for(const tie_graph& ties);
  static constexpr double table_byte_limit = 1.5e9;

  // `ties` mirrored (every tie has its mirror of equal conductance) and
  // `inverse` n x n column-major, zero between components; both must
  // outlive the table.
  friendly_pair_table(const tie_graph& ties, const double* inverse);

  // The per-slot sums the pairs add into: the currents at one unit of
  // current, of power (divided by sqrt(R)) and of voltage (divided by R).
  struct slot_sums {
    double* unit_current;
    double* unit_power;
    double* unit_voltage;
  };

  // Resistance and fidelity of the pairs, their currents added into `sums`
  // in pair order. False, with nothing written, unless every pair within a
  // component has a finite positive resistance (source and sink distinct).
  // Pairs across components get R = Inf, fidelity 1 and add nothing.
  // `done(count)` runs on the calling thread after each chunk of pairs.
  bool add_pairs(const int* sources, const int* sinks, std::size_t count, double* resistance,
                 double* fidelity, const slot_sums& sums,
                 const std::function<void(std::size_t)>& done) const;

 private:
  struct block {
    int component;
    std::size_t table;  // offset of its rows (member_count x block_ties) in table_
    int up[block_ties], down[block_ties];  // slots of (i, j) and (j, i); -1 for padding
  };
  void fill_table(const tie_graph& ties, const double* inverse);

  const tie_graph& ties_;
  const double* inverse_;
  int n_ = 0;
  std::vector<block> blocks_;
  std::vector<double> table_;
};

}  // namespace tarnwick

#endif
