// Tie currents of many pairs of a friendly network whose ties all have
// their mirror, from one or several inverses G of its Laplacian (each n x n,
// zero between components). With one unit of current from s to t the flow
// along the tie e = (i, j) is B[e, s] - B[e, t], where B[e, x] =
// w_e (G[i, x] - G[j, x]), or, with the conductances applied per pair,
// w (A[e, s] - A[e, t]) with A[e, x] = G[i, x] - G[j, x] and w that of the
// slot the current runs along. The table keeps B or A for blocks of ties of
// one component, node-major within a block and one part per inverse, so
// that a pair's flows over a block are the difference of two short
// contiguous rows. Threads own whole blocks and take the pairs in order:
// every tie receives its additions in pair order on any thread count.
#ifndef TARNWICK_FRIENDLY_PAIR_TABLE_H
#define TARNWICK_FRIENDLY_PAIR_TABLE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "electric/tie_graph.h"

namespace tarnwick {

class friendly_pair_table {
 public:
  // Ties per block (undirected; both slots of a tie in one lane).
  static constexpr int block_ties = 8;

  // Where the conductances enter: folded into the table (B; a tie and its
  // mirror of equal conductance) or applied per pair and direction (A).
  enum class conductance { in_table, per_pair };

  // Bytes the table of a network over `inverses` inverses would take; a
  // caller builds it only when this is below table_byte_limit.
  static double bytes_for(const tie_graph& ties, int inverses = 1);
  static constexpr double table_byte_limit = 1.5e9;

  // `ties` mirrored and every inverse n x n column-major, zero between
  // components; all must outlive the table. The first form is B over one
  // inverse (a tie and its mirror of equal conductance).
  friendly_pair_table(const tie_graph& ties, const double* inverse);
  friendly_pair_table(const tie_graph& ties, std::vector<const double*> inverses,
                      conductance form);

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

  // The pairs with the resistances given, pair p over inverse `over[p]`,
  // their currents added into `sums` in pair order; a pair whose resistance
  // is not finite and positive adds nothing. The caller vouches for the
  // resistances and for finite flows. `done` as above.
  void add_pairs_over(const int* sources, const int* sinks, const std::uint8_t* over,
                      const double* resistance, std::size_t count, const slot_sums& sums,
                      const std::function<void(std::size_t)>& done) const;

 private:
  struct block {
    int component;
    // Offset in table_ of its rows: per inverse member_count x block_ties.
    std::size_t table;
    int up[block_ties], down[block_ties];  // slots of (i, j) and (j, i); -1 for padding
    double c_up[block_ties], c_down[block_ties];  // their conductances; 0 for padding
  };
  void fill_table(const tie_graph& ties);

  const tie_graph& ties_;
  std::vector<const double*> inverses_;
  conductance form_;
  int n_ = 0;
  std::vector<block> blocks_;
  std::vector<double> table_;
};

}  // namespace tarnwick

#endif
