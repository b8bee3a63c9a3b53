// Effective resistances, fidelities and per-tie current sums of node pairs of
// a large symmetric network, held sparse: per pair one solve of the grounded
// Laplacian, by a sparse Cholesky factor where its predicted size fits the
// memory budget and pays off, by Jacobi-preconditioned conjugate gradients
// otherwise. Memory O(n + ties + factor); per pair O(solve + ties) (with
// hostile ties O(solve + n log n + ties)). Node indices are 0-based.
#ifndef TARNWICK_SPARSE_RESISTANCE_H
#define TARNWICK_SPARSE_RESISTANCE_H

#include <array>
#include <cstdint>
#include <vector>

namespace tarnwick {

enum class sparse_solver { automatic, cholesky, conjugate_gradients };

// The network as a list of directed ties: tie k runs from from[k] to to[k]
// with conductance conductance[k] (finite, >= 0) and sign sign[k] (finite;
// below 1 makes the tie hostile, as in the dense split). Parallel ties add
// their conductances and must agree in sign; self-loops and ties of
// conductance 0 carry no current. The summed conductances must be
// symmetric (every tie listed both ways with equal totals); a directed
// network is refused.
struct sparse_network {
  int nodes = 0;
  std::vector<int> from, to;
  std::vector<double> conductance, sign;
};

struct sparse_options {
  // Bytes the factor may take, in GB (1e9 bytes).
  double memory_gb = 2;
  // automatic: the factor when it fits the budget and is predicted cheaper
  // than the iterations; the others force a solver (cholesky still falls
  // back to conjugate gradients if the factorisation fails).
  sparse_solver solver = sparse_solver::automatic;
  // Conjugate gradients stop at this residual norm relative to the right
  // hand side's; the resistance, a quadratic form, is then far more
  // accurate than the residual.
  double tolerance = 1e-12;
  // Threads for the pairs (0: the library's setting). Fewer run where
  // their scratch would not fit beside the factor in memory_gb; the results
  // are the same on any number.
  int threads = 0;
};

struct sparse_result {
  // Per pair: the effective resistance (+Inf across components) and the
  // fidelity of the current reaching the sink (NaN across components).
  std::vector<double> resistance, fidelity;
  // Per input tie, in the order of current_sum (friend and enemy parts of
  // the currents at one unit of current, of voltage and of power) summed
  // over the pairs; parallel ties share their pair's current in proportion
  // to their conductances; loops and ties of conductance 0 hold 0.
  std::array<std::vector<double>, 6> tie_sums;
  // The solver used; automatic when no pair lay inside a component.
  sparse_solver solver = sparse_solver::automatic;
  std::int64_t factor_nonzeros = 0;   // stored entries of the factor (0 without)
  double predicted_factor_bytes = 0;  // from the symbolic analysis
  std::int64_t cg_iterations = 0;     // summed over the pairs
  int unconverged_pairs = 0;          // pairs whose iterations hit the limit
};

// Throws std::invalid_argument on a tie or pair that does not fit (a node
// out of range, a negative or non-finite conductance, a non-finite sign,
// parallel ties of opposite signs, a directed network, a pair whose source
// is its sink, sources and sinks of different lengths).
//
// `in_series`, one value per pair or empty: a resistance that each pair's
// current meets in series beyond the network solved (the pair's route
// crosses ties raised for the solve; its current inside the network is
// the solve's unit current). The pair's resistance includes it, and its
// currents at 1 volt and weighted by the root of the resistance are those
// of the larger resistance.
sparse_result sparse_resistances(const sparse_network& network, const std::vector<int>& sources,
                                 const std::vector<int>& sinks,
                                 const sparse_options& options = {},
                                 const std::vector<double>& in_series = {});

// One source-sink pair with the source held at 1 volt and the sink at 0:
// the voltage of every node (the source's component outside the pair's
// reach: nodes in other components sit at 0, and with source and sink in
// two components the source's component at 1), the current leaving each
// node over its downhill ties, the effective resistance and the fidelity,
// from one sparse solve chosen as sparse_resistances chooses it.
struct sparse_voltages_result {
  std::vector<double> volts, currents;  // per node
  double resistance = 0, fidelity = 0;  // +Inf and NaN across components
  sparse_solver solver = sparse_solver::automatic;
  std::int64_t factor_nonzeros = 0;
  double predicted_factor_bytes = 0;
  std::int64_t cg_iterations = 0;
  bool converged = true;  // false when the iterations hit their limit
};

// Throws std::invalid_argument as sparse_resistances does.
sparse_voltages_result sparse_voltages(const sparse_network& network, int source, int sink,
                                       const sparse_options& options = {});

// Per node, the sum of its effective resistances to the other nodes of its
// component, and the Kirchhoff index of its component (the sum over its
// pairs), from one sparse Cholesky factor: the diagonal of the grounded
// Laplacian's inverse by the Takahashi recurrence and one solve, no solve
// per node. Current-flow closeness (information centrality) is the
// reciprocal of the sum.
struct sparse_resistance_sums_result {
  std::vector<double> resistance_sum;   // 0 for a node alone
  std::vector<double> kirchhoff_index;  // of the node's component
  std::int64_t factor_nonzeros = 0;
};

// Throws std::invalid_argument as sparse_resistances does, and
// std::length_error when the factor's predicted size exceeds
// options.memory_gb (the solver option is not read). A factorisation that
// breaks down gives NaN for every node with partners.
sparse_resistance_sums_result sparse_resistance_sums(const sparse_network& network,
                                                     const sparse_options& options = {});

// Current-flow (random-walk) betweenness of every node and tie, exact,
// without any n x n matrix: for each tie (i, j) of conductance w, one solve
// gives the row w (G(i, .) - G(j, .)) of G, the grounded Laplacian's
// inverse, whose differences are the tie's currents for every pair of its
// component at one unit of current; sorted, the row yields the sum of the
// absolute currents over all those pairs in O(n log n). O(ties) solves in
// all, on the threads in fixed chunks of ties, so the results are the same
// on any number of threads.
struct sparse_flow_betweenness_result {
  // Per node: the current through it summed over the unordered pairs of
  // other nodes of its component (half the absolute currents on its ties
  // per pair), not normalised. NaN where a tie at the node had no solve.
  std::vector<double> node;
  // Per input tie: the absolute current over its tie summed over the
  // unordered pairs of its component, shared between parallel ties in
  // proportion to their conductances and held half by each direction of a
  // tie listed both ways; 0 for loops and ties of conductance 0. NaN where
  // its solve failed (singular to rounding, or iterations stopped short).
  std::vector<double> tie;
  sparse_solver solver = sparse_solver::automatic;
  std::int64_t factor_nonzeros = 0;
  double predicted_factor_bytes = 0;
  std::int64_t cg_iterations = 0;
  int failed_ties = 0;          // ties whose solve failed
  std::int64_t network_ties = 0;  // ties of the network, each once
};

// Throws std::invalid_argument as sparse_resistances does. Signs are
// checked but play no part.
sparse_flow_betweenness_result sparse_flow_betweenness(const sparse_network& network,
                                                       const sparse_options& options = {});

// The share of the ties first .. first + count - 1 of the network's ties,
// each once (parallel ties merged, by lower end, then higher end), so that
// runs over consecutive ranges add up to sparse_flow_betweenness: per node
// the halved sums of those of its ties (less half its own pairs in the
// range that starts at 0), per input tie its value if its tie is in the
// range, else 0. network_ties tells the count (a range of 0 ties solves
// nothing). Throws std::invalid_argument for a range past the ties.
sparse_flow_betweenness_result sparse_flow_betweenness_part(const sparse_network& network,
                                                            std::int64_t first,
                                                            std::int64_t count,
                                                            const sparse_options& options = {});

// Current-flow betweenness estimated from given pairs: each pair (sources[p],
// sinks[p], 0-based) one solve at one unit of current, its absolute tie
// currents summed. Pairs of one node or across components add nothing.
// Per node: the current through it summed over the pairs (less the half
// unit at each pair's ends); per input tie: the absolute current summed
// over the pairs, shared and halved as in sparse_flow_betweenness_result;
// neither scaled. Pairs in fixed chunks on the threads, added in chunk
// order: the same on any number of threads.
struct sparse_sampled_flow_result {
  std::vector<double> node, tie;
  sparse_solver solver = sparse_solver::automatic;
  std::int64_t solved_pairs = 0;  // pairs whose currents were added
  std::int64_t failed_pairs = 0;  // singular to rounding or unconverged
};

sparse_sampled_flow_result sparse_sampled_flow_betweenness(const sparse_network& network,
                                                           const std::vector<int>& sources,
                                                           const std::vector<int>& sinks,
                                                           const sparse_options& options = {});

}  // namespace tarnwick

#endif
