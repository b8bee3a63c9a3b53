// The settling direction search as the host calls it (electric/directed/):
// the same arguments as the directed voltage solve, and per pair how its
// search ended. Status codes, here and in the resistance call that settles
// (call_get_resistances_settling, host/calls_resistance.h):
//   1 settled, 0 not settled within the step limit (results of the last
//   pass), 2 voltages not all finite (a factor singular to rounding),
//   3 the sink cannot be reached from the source along the ties'
//   directions (the resistance is that of the floor the one-way ties carry
//   backwards, not a property of the network).
#ifndef TARNWICK_CALLS_DIRECTED_H
#define TARNWICK_CALLS_DIRECTED_H

namespace tarnwick {

enum settle_status { settle_unsettled = 0, settle_ok = 1, settle_singular = 2,
                     settle_unreachable = 3 };

// solve_volts_notsymmetric_c's nine arguments, then `status` (one int) and
// `passes` (two ints: the literal passes, then the line-search steps). A
// symmetric sociomatrix takes one symmetric solve.
void call_solve_volts_settling(const double* socio, const double* signs, const int* n,
                               const int* source, const int* sink, double* resistance,
                               double* fidelity, double* volts, double* totals, int* status,
                               int* passes);

// The directed sparse engine (tarnwick/sparse_directed.h) over an edge
// list: 0-based ends (E x 2), n, E, conductances, signs, the P pairs and
// the memory budget (GB) and the solver (0 automatic, 1 the factor, 2
// conjugate gradients); out: resistances, fidelities, the six sums per
// tie (6 E, in the order of current_sum), per pair its status (codes
// above) and its passes (2 P: literal passes, line-search steps), and
// statistics (4: factor nonzeros, predicted factor bytes, threads used,
// the iterations summed over the passes).
void call_sparse_directed_resistances(const int* ends, const int* n, const int* E,
                                      const double* conductance, const double* sign,
                                      const int* count, const int* sources, const int* sinks,
                                      const double* memory_gb, const int* solver,
                                      double* resistance, double* fidelity, double* sums,
                                      int* status, int* passes, double* statistics);

}  // namespace tarnwick

#endif
