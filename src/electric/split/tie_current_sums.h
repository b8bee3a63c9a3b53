// One pair's step from node voltages to the six current sums over the ties
// of its component: each tie carries its voltage drop times its
// conductance downhill, split into friendly and hostile parts when signs
// are given, and is added at one unit of voltage, of power (times sqrt(R))
// and of current (times R). Sums are held per slot of a tie graph, so that
// any path holding its sums that way (the sparse engine, a dense path over
// a tie graph) can call it.
#ifndef TARNWICK_TIE_CURRENT_SUMS_H
#define TARNWICK_TIE_CURRENT_SUMS_H

#include <array>
#include <vector>

#include "electric/split/current_sums.h"
#include "electric/electric_internal.h"
#include "electric/tie_graph.h"

namespace tarnwick {

// The six sums, one value per slot each, by current_sum::index.
using slot_sums = std::array<double*, current_sum::count>;

// Reused from pair to pair.
struct tie_current_scratch {
  std::vector<double> friends, enemies;  // per slot, with signs only
  tie_split_scratch split;
};

// The currents of one pair over the ties of `component`, split: each tie
// carries positive_part(v_i - v_j) * conductance from i to j, which
// split_over_ties parts into its friendly and hostile shares (`friends` and
// `enemies`, one value per slot; slots outside the component are left
// alone). `total` and `fidelity` as split_over_ties gives them.
void split_tie_currents(const tie_graph& ties, int component, const double* volts,
                        const double* conductance, const double* sign, int source, int sink,
                        double* friends, double* enemies, tie_split_scratch& split,
                        double& total, double& fidelity);

// `volts` holds the voltages of the component's nodes (source 1, sink 0,
// the others within [0, 1]); `conductance` and `sign` one value per slot
// (`sign` nullptr: every tie friendly; below 1: hostile). Slots outside the
// component are left alone. With an infinite `resistance` only the
// unit-voltage sums are added. Returns the fidelity of the current that
// reaches the sink (1 without signs).
double add_tie_current_sums(const tie_graph& ties, int component, const double* volts,
                            const double* conductance, const double* sign, int source, int sink,
                            double resistance, tie_current_scratch& scratch,
                            const slot_sums& sums);

}  // namespace tarnwick

#endif
