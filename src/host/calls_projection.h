// The projection entry points as the host calls them, minus R. Each call is
// split where the R build must take scratch from R's transient allocator: a
// check of the sizes (throwing bad_input before anything is written), the
// sizes of the scratch, and the computation with scratch the caller obtained.
// The R routines (host/r/staged_projection.cpp) allocate between the steps with
// R_alloc; the *_heap calls run all steps with heap scratch (the stand-alone
// build and the C++ tests).
#ifndef TARNWICK_CALLS_PROJECTION_H
#define TARNWICK_CALLS_PROJECTION_H

#include <cstddef>
#include <vector>

#include "tarnwick/projection.h"

namespace tarnwick {

// The length-1 arguments, read and checked.
struct projection_sizes {
  int n = 0, sweep_limit = 0, d = 1;
  bool force_mode = false, verbose = false;
  double start_time = 0;
  std::size_t entries = 0;    // n*n, the length of C
  std::size_t positions = 0;  // n*d, the length of X
};

// Reads N, the sweep limit, D, the mode flag and (when not null) the
// verbose flag; throws bad_input for N < 0, D < 1, NA sizes, or n*n or n*d
// beyond a host vector. Takes the start time when `timed`.
projection_sizes check_projection(const int* n, const int* sweep_limit, const int* d,
                                  const int* mode, const int* verbose, bool timed);

// Buffers for one call, and their owner on the heap.
struct projection_heap_scratch {
  projection_heap_scratch(const projection_sizes& sizes, std::size_t pair_count);
  projection_buffers buffers();
  std::vector<double> weights, targets, positions, force, direction;
};

// All pairs: scratch of sizes.entries pairs.
void call_network_projection_by_connectivity(const double* c, const projection_sizes& sizes,
                                             double* x, int* result,
                                             const projection_buffers& scratch);

// Neighbour lists, step 1: counts into offsets (n + 1 ints); returns the
// number of entries of all lists, the pair count of the scratch.
std::size_t call_count_projection_neighbours(const double* c, const projection_sizes& sizes,
                                             const double* threshold, int* offsets);

// Step 2: fills the lists (cursor: n ints, nodes: the count of step 1) and runs.
void call_network_projection_by_connectivity_sparsish(const double* c,
                                                      const projection_sizes& sizes,
                                                      const double* threshold, double* x,
                                                      int* result, const projection_buffers& scratch,
                                                      const int* offsets, int* cursor, int* nodes);

// The whole host calls with heap scratch. Arguments as the host passes them;
// the argument that is never read is left out.
void call_network_projection_by_connectivity_heap(const double* c, const int* n,
                                                  const int* sweep_limit, const int* d,
                                                  const int* mode, double* x, const int* verbose,
                                                  int* result);
void call_network_projection_by_connectivity_sparsish_heap(const double* c, const int* n,
                                                           const int* sweep_limit, const int* d,
                                                           const int* mode, const double* threshold,
                                                           double* x, const int* verbose,
                                                           int* result);
// The third variant always takes its scratch from the heap: stricter
// convergence (0.01 * scale), no estimate, nothing printed.
void call_network_projection_by_connectivity_trial(const double* c, const int* n,
                                                   const int* sweep_limit, const int* d,
                                                   const int* mode, double* x, int* result);

// The stress layout over graph distances (tarnwick/stress_layout.h):
// edges (E x 2, 0-based, column-major), their lengths (positive, finite),
// n, E, D, the sweep limit (at least 0), the tolerance (finite, at least 0),
// whether X holds the start (otherwise pivot MDS), X (n x D, written) and
// result (3 ints: the components, the most sweeps of one, 1 if every
// component converged). Throws bad_input before writing anything.
void call_network_layout_stress(const int* edges, const double* lengths, const int* n,
                                const int* E, const int* d, const int* sweep_limit,
                                const double* tolerance, const int* use_start, double* x,
                                int* result);

// The same with the sparse stress for large components and the signed
// layout's exact targets: `exact` (E ints, 0 or 1: the tie's length is its
// pair's target), `choice` (3 ints: components of more nodes than the first
// take sparse stress, with the second as their pivot count, at least 1,
// chosen by `rank` when the third is 1 (n ints, a component's pivots are
// its nodes of lowest rank), a fixed pseudo-random order when it is 0) and
// `memory_limit` (bytes of working memory past which the call is refused
// before it allocates: X is left alone, result[2] is -1 and `estimate` holds
// the bytes it would need; otherwise `estimate` is the peak it planned for).
void call_network_layout_stress_sparse(const int* edges, const double* lengths, const int* exact,
                                       const int* n, const int* E, const int* d,
                                       const int* sweep_limit, const double* tolerance,
                                       const int* use_start, const int* choice, const int* rank,
                                       const double* memory_limit, double* x, int* result,
                                       double* estimate);

}  // namespace tarnwick

#endif
