// The split (this folder): every engine's tie currents divided into their
// friendly and hostile parts and added into the six per-tie sums; shared by
// the dense, sparse and directed engines.
//
// The six sums over pairs of tie currents that the resistance entry points
// return: the friendly and the hostile part of each tie's current, with the
// pair driven by one unit of current, by one unit of voltage (source at 1
// volt, sink at 0) and by one unit of dissipated power. A pair of effective
// resistance R carries 1/R units of current at one unit of voltage and
// 1/sqrt(R) at one unit of power, so the three forms are one current scaled
// by R, 1 and sqrt(R) (from the unit-voltage currents) or by 1, 1/R and
// 1/sqrt(R) (from the unit-current ones).
//
// Both entry points take and write the six in this order (their arguments 9
// to 14).
#ifndef TARNWICK_CURRENT_SUMS_H
#define TARNWICK_CURRENT_SUMS_H

#include <array>

#include "tarnwick/electric.h"

namespace tarnwick {

struct current_sum {
  enum index : int {
    friend_unit_current,
    enemy_unit_current,
    friend_unit_voltage,
    enemy_unit_voltage,
    friend_unit_power,
    enemy_unit_power,
  };
  static constexpr int count = 6;
  // The names, as the public headers call the arguments.
  static constexpr const char* names[count] = {
      "friend_unit_current", "enemy_unit_current", "friend_unit_voltage",
      "enemy_unit_voltage",  "friend_unit_power",  "enemy_unit_power"};
};

// The six n x n sums, by current_sum::index.
using current_sum_matrices = std::array<dense_matrix*, current_sum::count>;

}  // namespace tarnwick

#endif
