// The sparse electrical engine as the host calls it, minus R: checks the
// sizes, the edge list and every pair (bad_input before any output is
// written), runs sparse_resistances and copies the results back.
//   1 ends        2E node indices, 0-based: the tails, then the heads
//   2 n, 3 E      nodes and ties
//   4 conductance, 5 sign   E each
//   6 count, 7 sources, 8 sinks   the pairs, 0-based
//   9 memory_gb   the factor's budget
//   10 solver     0 automatic, 1 Cholesky, 2 conjugate gradients
//   11 resistance, 12 fidelity   count each
//   13 sums       6E: the six sums per tie, in the order of current_sum
//   14 solver_used  1 Cholesky, 2 conjugate gradients (0: nothing solved)
//   15 statistics   factor nonzeros, predicted factor bytes, iterations,
//                   pairs that hit the iteration limit
#ifndef TARNWICK_CALLS_SPARSE_H
#define TARNWICK_CALLS_SPARSE_H

namespace tarnwick {

void call_sparse_resistances(const int* ends, const int* n, const int* E,
                             const double* conductance, const double* sign, const int* count,
                             const int* sources, const int* sinks, const double* memory_gb,
                             const int* solver, double* resistance, double* fidelity,
                             double* sums, int* solver_used, double* statistics);

// As call_sparse_resistances with 9 in_series, per pair a resistance its
// current meets in series beyond the network (sparse_resistances), and
// the arguments after it moved up by one.
void call_sparse_resistances_series(const int* ends, const int* n, const int* E,
                                    const double* conductance, const double* sign,
                                    const int* count, const int* sources, const int* sinks,
                                    const double* in_series, const double* memory_gb,
                                    const int* solver, double* resistance, double* fidelity,
                                    double* sums, int* solver_used, double* statistics);

// Resistance sums and Kirchhoff indices from one factor: arguments 1 to 5
// as above, 6 memory_gb, then per node 7 resistance_sum and 8
// kirchhoff_index, and 9 the factor's nonzeros. A factor over the budget
// is refused before any output is written.
void call_sparse_resistance_sums(const int* ends, const int* n, const int* E,
                                 const double* conductance, const double* sign,
                                 const double* memory_gb, double* resistance_sum,
                                 double* kirchhoff_index, double* factor_nonzeros);

// Estimated resistance sums and Kirchhoff indices (estimate_resistance_sums):
// arguments 1 to 5 as above, 6 accuracy, 7 per_node (1: every node's sum
// must meet it, 0: the Kirchhoff indices only), 8 seed, 9 max_probes, then
// per node 10 resistance_sum, 11 its half-width, 12 kirchhoff_index, 13
// its half-width, and 14 statistics (probes, iterations, probes that hit
// the iteration limit, 1 when every interval met the accuracy).
void call_sparse_resistance_sums_estimate(const int* ends, const int* n, const int* E,
                                          const double* conductance, const double* sign,
                                          const double* accuracy, const int* per_node,
                                          const int* seed, const int* max_probes,
                                          double* resistance_sum, double* sum_half_width,
                                          double* kirchhoff_index, double* index_half_width,
                                          double* statistics);

// One pair's voltages: arguments 1 to 5 as above, 6 source, 7 sink
// (0-based), 8 memory_gb, 9 solver (as above), then 10 volts and 11
// currents (n each), 12 resistance, 13 fidelity, 14 solver_used and 15
// statistics (factor nonzeros, predicted factor bytes, iterations, 1 when
// the iterations hit their limit).
void call_sparse_voltages(const int* ends, const int* n, const int* E, const double* conductance,
                          const double* sign, const int* source, const int* sink,
                          const double* memory_gb, const int* solver, double* volts,
                          double* currents, double* resistance, double* fidelity,
                          int* solver_used, double* statistics);

// Exact current-flow betweenness, the share of a range of the network's
// ties (sparse_flow_betweenness_part): arguments 1 to 5 as above, 6
// memory_gb, 7 solver (as above), 8 first (0-based) and 9 count of the
// ties (each tie once, parallel ties merged), then 10 node (n) and 11 tie
// (E) as sparse_flow_betweenness_part gives them, 12 solver_used and 13
// statistics (factor nonzeros, predicted factor bytes, iterations, ties
// whose solve failed, the network's ties).
void call_sparse_flow_betweenness(const int* ends, const int* n, const int* E,
                                  const double* conductance, const double* sign,
                                  const double* memory_gb, const int* solver, const int* first,
                                  const int* count, double* node, double* tie, int* solver_used,
                                  double* statistics);

// Current-flow betweenness from sampled pairs
// (sparse_sampled_flow_betweenness): arguments 1 to 5 as above, 6
// memory_gb, 7 solver (as above), 8 the pair count k, 9 sources and 10
// sinks (k each, 0-based), then 11 node (n) and 12 tie (E), unscaled, 13
// solver_used and 14 statistics (pairs solved, pairs that failed).
void call_sparse_sampled_flow_betweenness(const int* ends, const int* n, const int* E,
                                          const double* conductance, const double* sign,
                                          const double* memory_gb, const int* solver,
                                          const int* pairs, const int* sources, const int* sinks,
                                          double* node, double* tie, int* solver_used,
                                          double* statistics);

}  // namespace tarnwick

#endif
