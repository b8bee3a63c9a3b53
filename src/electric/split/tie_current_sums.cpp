// Tie currents of one pair, split by sign and added into the six per-slot
// sums.
#include "electric/split/tie_current_sums.h"

#include <cmath>

namespace tarnwick {

// Fills both arrays for the component's slots first, because split_over_ties reads the inflow of
// nodes it has not reached yet and then rewrites the same slots in place.
void split_tie_currents(const tie_graph& g, int component, const double* v, const double* w,
                        const double* sign, int source, int sink, double* friends,
                        double* enemies, tie_split_scratch& split, double& total,
                        double& fidelity) {
  const int* members = g.members(component);
  const int count = g.member_count(component);
  const int* column = g.columns();
  for (int a = 0; a < count; ++a) {
    const int i = members[a];
    for (int e = g.row_begin(i); e < g.row_end(i); ++e) {
      // A tie has a slot in each direction and only the downhill one gets current: with voltages
      // 0.75 and 0.25 and conductance 2, the slot from the higher node holds 1 and its reverse 0.
      friends[e] = positive_part(v[i] - v[column[e]]) * w[e];
      // The split takes friends plus enemies as the tie's whole current, so a value left from an
      // earlier pair would be counted again.
      enemies[e] = 0;
    }
  }
  split_over_ties(g, component, v, sign, source, sink, friends, enemies, split, total, fidelity);
}

double add_tie_current_sums(const tie_graph& g, int component, const double* v,
                            const double* w, const double* sign, int source, int sink,
                            double resistance, tie_current_scratch& scratch,
                            const slot_sums& sums) {
  const int* members = g.members(component);
  const int count = g.member_count(component);
  const int* column = g.columns();
  // False for an infinite resistance, where scaling a slot without current would give 0 times
  // infinity, a NaN that stays in the sum.
  const bool weighted = 1 / resistance > 0;
  const double root = weighted ? std::sqrt(resistance) : 0;
  double* const plain_f = sums[current_sum::friend_unit_voltage];
  double* const root_f = sums[current_sum::friend_unit_power];
  double* const weighted_f = sums[current_sum::friend_unit_current];
  if (!sign) {
    for (int a = 0; a < count; ++a) {
      const int i = members[a];
      for (int e = g.row_begin(i); e < g.row_end(i); ++e) {
        const double current = positive_part(v[i] - v[column[e]]) * w[e];
        plain_f[e] += current;
        if (!weighted) continue;
        // With resistance 4 the pair carries 1/4 at unit voltage; times 2 that is 1/2 at unit
        // power, and times 4 it is 1 at unit current.
        root_f[e] += current * root;
        weighted_f[e] += current * resistance;
      }
    }
    return 1;
  }
  const std::size_t slots = static_cast<std::size_t>(g.ties());
  // Grows only and needs no clearing, since the component's slots are overwritten before they are
  // read.
  if (scratch.friends.size() < slots) {
    scratch.friends.resize(slots);
    scratch.enemies.resize(slots);
  }
  double* fr = scratch.friends.data();
  double* en = scratch.enemies.data();
  double total = 0, fidelity = 1;
  split_tie_currents(g, component, v, w, sign, source, sink, fr, en, scratch.split, total,
                     fidelity);
  double* const plain_e = sums[current_sum::enemy_unit_voltage];
  double* const root_e = sums[current_sum::enemy_unit_power];
  double* const weighted_e = sums[current_sum::enemy_unit_current];
  for (int a = 0; a < count; ++a) {
    const int i = members[a];
    for (int e = g.row_begin(i); e < g.row_end(i); ++e) {
      plain_f[e] += fr[e];
      plain_e[e] += en[e];
      if (!weighted) continue;
      root_f[e] += fr[e] * root;
      root_e[e] += en[e] * root;
      weighted_f[e] += fr[e] * resistance;
      weighted_e[e] += en[e] * resistance;
    }
  }
  // With 3/4 of the sink's inflow friendly and 1/4 hostile this is 0.5; with no inflow it is 0/0,
  // NaN.
  return fidelity;
}

}  // namespace tarnwick
