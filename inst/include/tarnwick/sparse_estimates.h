// Resistance sums and Kirchhoff indices of large symmetric networks with a
// stated error, where the exact ones (one Cholesky factor) would not fit:
// the diagonal of the Laplacian's pseudo-inverse L+ estimated from random
// sign probes z (Hutchinson's estimator of the trace, and its per-entry
// form for the diagonal), each probe one conjugate-gradient solve x = L+ z.
// A control variate M (the first three terms of the Neumann series of L+,
// D^-1 + D^-1 A D^-1 + D^-1 A D^-1 A D^-1, whose diagonal is known
// exactly) takes out the bulk of the variance: the estimate of L+(i, i) is
// M(i, i) + mean over probes of z(i) (x(i) - (M z)(i)). With the diagonal,
// node i of a component of n nodes has the resistance sum
// n L+(i, i) + tr(L+) and the component the Kirchhoff index n tr(L+).
// Probes run in rounds (32, 64, 128, ... in all) until the approximate 95%
// confidence interval of every estimate asked for lies within `accuracy`
// of it (relative half-width) or the probe limit is reached (where a
// round would need as many probes as there are nodes, one solve per node
// gives the exact values instead); the nodes'
// intervals are simultaneous (each at 1 - 0.05 / nodes, Bonferroni), so
// that at 95% every node's sum lies in its interval. Each probe's
// signs follow from the seed and its number alone, probes run in fixed
// chunks of four combined in chunk order: the same bits on any number of
// threads. Cost: probes x one solve (O(ties) per iteration).
#ifndef TARNWICK_SPARSE_ESTIMATES_H
#define TARNWICK_SPARSE_ESTIMATES_H

#include <cstdint>
#include <vector>

#include "tarnwick/sparse_resistance.h"

namespace tarnwick {

struct resistance_sums_estimate_options {
  double accuracy = 0.01;     // relative half-width of the 95% intervals
  bool per_node = true;       // false: only the Kirchhoff indices must meet it
  std::uint64_t seed = 1;
  int max_probes = 16384;     // at least 32
  sparse_options solve;       // tolerance and threads of the solves
};

struct resistance_sums_estimate_result {
  // Per node (0 for a node alone): the estimates and the half-widths of
  // their approximate 95% confidence intervals (simultaneous over the
  // nodes for the sums); the Kirchhoff index is its
  // component's. NaN for a component whose solves did not converge.
  std::vector<double> resistance_sum, resistance_sum_half_width;
  std::vector<double> kirchhoff_index, kirchhoff_index_half_width;
  int probes = 0;                 // probes used
  std::int64_t cg_iterations = 0;
  int unconverged = 0;            // probes whose iterations hit their limit
  bool met = false;               // every interval asked for within accuracy
  // The probes would have outnumbered the nodes: one solve per node gave
  // the exact values instead (half-widths 0; probes counts those solves).
  bool exact = false;
};

// Throws std::invalid_argument as sparse_resistances does, and for an
// accuracy that is not in (0, 1) or a probe limit below 32.
resistance_sums_estimate_result estimate_resistance_sums(
    const sparse_network& network, const resistance_sums_estimate_options& options);

}  // namespace tarnwick

#endif
