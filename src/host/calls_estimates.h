// The electrical estimates as the host calls them, minus R.
//   electric_memory: measure and engine (codes of electric_measure and
//   electric_engine), n, listed ties, pairs, threads (0: the setting), the
//   sparse factor's predicted bytes (0 unknown), flags (1: infinite ties
//   merge nodes, 2: the current sums as n x n matrices, 4: directed); the
//   peak bytes.
//   electric_engine: the measure, a symmetric tie list once each (2E
//   0-based ends, n, E, strengths), the pairs, the memory limit in GB, the
//   threads; the engine chosen (0 dense, 1 sparse) and the predictions:
//   dense and sparse seconds, dense and sparse bytes, the factor's bytes
//   and operations, and 1 where the sparse engine takes the network.
#ifndef TARNWICK_CALLS_ESTIMATES_H
#define TARNWICK_CALLS_ESTIMATES_H

namespace tarnwick {

void call_electric_memory(const int* measure, const int* engine, const double* n,
                          const double* ties, const double* pairs, const int* threads,
                          const double* factor_bytes, const int* flags, double* bytes);

void call_electric_engine(const int* measure, const int* ends, const int* n, const int* E,
                          const double* strength, const double* pairs, const double* memory_gb,
                          const int* threads, int* engine, double* predictions);

}  // namespace tarnwick

#endif
