// The electrical entry points as the host calls them, minus R: each checks
// its arguments (throwing bad_input before any output is written), copies
// the host vectors into dense matrices, runs the worker and copies the
// results back. The R shims (host/r/routines.cpp) and the C++ tests call
// these same functions.
#ifndef TARNWICK_CALLS_ELECTRIC_H
#define TARNWICK_CALLS_ELECTRIC_H

#include "electric/dense.h"
#include "host/checks.h"

namespace tarnwick {

// The working matrices of one source-sink solve.
struct pair_solve {
  dense_matrix w, s, volts, totals, reduced, friends, enemies;
  int source, sink;
  double resistance = 0, fidelity = 0;
};

// One source-sink solve as the host calls it: checks n (argument 3), the
// source and the sink (4, 5) before anything is written, copies the inputs,
// runs `solve` on the working matrices and writes arguments 6 to 9.
template <class Solve>
void run_pair_solve(const double* socio, const double* signs, const int* n_arg,
                    const int* source_arg, const int* sink_arg, double* resistance,
                    double* fidelity, double* volts, double* totals, Solve solve) {
  const int n = read_count(n_arg, "n", 3, 3);
  require_square_fits(n, "n", 3);
  const int source = read_node(source_arg, "source", 4, n);
  const int sink = read_node(sink_arg, "sink", 5, n);
  if (source == sink) fail_input("source and sink (arguments 4 and 5) are both node %d", source);
  pair_solve p{dense_from_host(socio, n, n), dense_from_host(signs, n, n), dense_zeros(n, 1),
               dense_zeros(n, 1), dense_zeros(n - 2, n - 2), dense_zeros(n, n), dense_zeros(n, n),
               source, sink};
  solve(p);
  *resistance = p.resistance;
  *fidelity = p.fidelity;
  dense_to_host(p.volts, volts);
  dense_to_host(p.totals, totals);
}

void call_process_for_enemies(const double* socio, const double* signs, const double* volts,
                              double* friends, double* enemies, double* total, double* fidelity,
                              const int* n);

void call_solve_volts_symmetric(const double* socio, const double* signs, const int* n,
                                const int* source, const int* sink, double* resistance,
                                double* fidelity, double* volts, double* totals);

}  // namespace tarnwick

#endif
