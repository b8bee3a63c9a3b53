// Effective resistances, fidelities and per-tie current sums of node pairs
// of a large directed network, held sparse. Every tied pair of nodes
// conducts both ways (the missing direction of a one-way tie at the floor,
// 1e-9 times the smallest conductance), each pass of the direction search
// at the strength of the direction its flag names, so the working matrix of
// every pass is symmetric with one fixed pattern: one symbolic analysis of
// the grounded Laplacian serves every pass of every pair, and each pass
// refactorises numerically on its thread's copy. The directions are found
// by the settling search (the literal passes, then Newton steps with an
// exact line search on the network's energy), so every pair settles. Node
// indices are 0-based.
#ifndef TARNWICK_SPARSE_DIRECTED_H
#define TARNWICK_SPARSE_DIRECTED_H

#include <array>
#include <cstdint>
#include <vector>

#include "tarnwick/sparse_resistance.h"

namespace tarnwick {

struct sparse_directed_result {
  // Per pair: the effective resistance (+Inf where no sequence of ties
  // leads from the source to the sink along their directions, NaN where a
  // pass was singular to rounding) and the fidelity (NaN with +Inf).
  std::vector<double> resistance, fidelity;
  // Per pair: 1 settled, 0 not within the step limit (the last pass's
  // results), 2 singular to rounding (no currents added), 3 unreachable
  // (not solved, no currents added).
  std::vector<int> status;
  // Per pair: its literal passes and its line-search steps.
  std::vector<int> literal_passes, search_steps;
  // Per input tie, in the order of current_sum, summed over the pairs:
  // the current that runs along the tie's direction, parallel ties sharing
  // it in proportion to their conductances.
  std::array<std::vector<double>, 6> tie_sums;
  // Each pass by the factor (where its work is below that of about 200
  // iterations and one factor per thread fits options.memory_gb) or by
  // conjugate gradients; options.solver forces one.
  sparse_solver solver = sparse_solver::automatic;
  std::int64_t factor_nonzeros = 0;
  double predicted_factor_bytes = 0;
  std::int64_t cg_iterations = 0;
  int threads = 0;  // threads used: as many factors fit options.memory_gb
};

// Throws std::invalid_argument as sparse_resistances does (a directed
// network is taken), and std::length_error when the factor is forced and
// its predicted size exceeds options.memory_gb. A pass whose iterations do
// not converge counts as singular (status 2).
sparse_directed_result sparse_directed_resistances(const sparse_network& network,
                                                   const std::vector<int>& sources,
                                                   const std::vector<int>& sinks,
                                                   const sparse_options& options = {});

}  // namespace tarnwick

#endif
