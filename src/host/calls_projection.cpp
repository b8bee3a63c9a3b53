/*
 * Lays out networks in D dimensions, either by the connectivity projection or by stress. A
 * projection goes through three stages: the arguments are checked into a projection_sizes, scratch
 * memory is allocated from those sizes, and the solver runs on borrowed pointers to it. The sparse
 * variant adds two passes over the matrix, one that counts neighbours and one that fills their
 * lists, and these must see the same matrix and threshold. The stress layout stands apart, with
 * its own checks, options and progress callback.
 */
#include "host/calls_projection.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/console.h"
#include "host/checks.h"
#include "tarnwick/host.h"
#include "tarnwick/stress_layout.h"

namespace tarnwick {

// Gathers everything the later stages need, so they can use the sizes without checking again. The
// products N*N and N*D are formed here once, after both have passed their limits.
projection_sizes check_projection(const int* n_arg, const int* limit_arg, const int* d_arg,
                                  const int* mode_arg, const int* verbose_arg, bool timed) {
  projection_sizes s;
  // The clock is read before the checks, so their time counts towards the run. Untimed calls leave
  // start_time at its default.
  if (timed) s.start_time = seconds();
  s.n = read_count(n_arg, "N", 2, 0);
  s.d = read_count(d_arg, "D", 4, 1);
  require_square_fits(s.n, "N", 2);
  // N*N fitting does not imply that N*D fits, since D may exceed N: N = 40000 and D = 60000 give
  // 2400000000, above INT_MAX.
  if (static_cast<long long>(s.n) * s.d > INT_MAX)
    fail_input("N*D (arguments 2 and 4) is %d*%d; it exceeds the longest vector .C can pass", s.n,
               s.d);
  // A negative (or NA) sweep limit is valid: no sweep runs.
  s.sweep_limit = *limit_arg;
  s.force_mode = *mode_arg != 0;
  // The pointer may be null, which means quiet; the trial call uses this because it has no verbose
  // argument.
  s.verbose = verbose_arg && *verbose_arg != 0;
  s.entries = static_cast<std::size_t>(s.n) * static_cast<std::size_t>(s.n);
  s.positions = static_cast<std::size_t>(s.n) * static_cast<std::size_t>(s.d);
  return s;
}

// pair_count sizes only the weights and targets: the dense calls pass N*N, the sparse one the
// number of neighbour entries. The other buffers depend on N and D alone.
projection_heap_scratch::projection_heap_scratch(const projection_sizes& sizes,
                                                 std::size_t pair_count)
    : weights(pair_count), targets(pair_count), positions(sizes.positions),
      force(static_cast<std::size_t>(sizes.d)), direction(static_cast<std::size_t>(sizes.d)) {}

// Hands out raw pointers into the vectors, so the scratch object must outlive the solver call that
// uses them.
projection_buffers projection_heap_scratch::buffers() {
  return {weights.data(), targets.data(), positions.data(), force.data(), direction.data()};
}

namespace {
projection_options options_for(const projection_sizes& s, double convergence, bool estimate) {
  projection_options o;
  o.sweep_limit = s.sweep_limit;
  o.force_mode = s.force_mode;
  o.convergence = convergence;
  // The estimate needs both the routine's consent and the user's verbose flag; either one alone
  // prints nothing.
  o.print_estimate = estimate && s.verbose;
  o.start_time = s.start_time;
  return o;
}
}  // namespace

// Runs on memory supplied by the caller and passes a null list pointer, so no neighbour lists
// restrict the solver. weights and targets therefore need room for N*N values.
void call_network_projection_by_connectivity(const double* c, const projection_sizes& sizes,
                                             double* x, int* result,
                                             const projection_buffers& scratch) {
  *result = project_by_connectivity(c, sizes.n, sizes.d, x, options_for(sizes, 0.1, true),
                                    scratch, nullptr);
}

// First of the two sparse passes: it fills offsets and returns the total number of entries, which
// the caller needs to size nodes, weights and targets before the second pass.
std::size_t call_count_projection_neighbours(const double* c, const projection_sizes& sizes,
                                             const double* threshold, int* offsets) {
  return count_neighbours(c, sizes.n, *threshold, offsets);
}

// Second sparse pass, then the solve. c and threshold must be the ones used for counting, because
// offsets and the length of nodes come from that count; a lower or higher threshold here would not
// match them.
void call_network_projection_by_connectivity_sparsish(const double* c,
                                                      const projection_sizes& sizes,
                                                      const double* threshold, double* x,
                                                      int* result, const projection_buffers& scratch,
                                                      const int* offsets, int* cursor, int* nodes) {
  fill_neighbours(c, sizes.n, *threshold, offsets, cursor, nodes);
  // Only borrows offsets and nodes, so both must stay unchanged until the solver returns. cursor
  // is needed just for the filling.
  const neighbour_lists lists{offsets, nodes};
  *result = project_by_connectivity(c, sizes.n, sizes.d, x, options_for(sizes, 0.1, true),
                                    scratch, &lists);
}

void call_network_projection_by_connectivity_heap(const double* c, const int* n,
                                                  const int* sweep_limit, const int* d,
                                                  const int* mode, double* x, const int* verbose,
                                                  int* result) {
  const projection_sizes sizes = check_projection(n, sweep_limit, d, mode, verbose, true);
  // Two of the buffers hold N*N doubles: at N = 1000 that is 8 MB each, the cost that the sparse
  // version cuts down.
  projection_heap_scratch scratch(sizes, sizes.entries);
  call_network_projection_by_connectivity(c, sizes, x, result, scratch.buffers());
}

void call_network_projection_by_connectivity_sparsish_heap(const double* c, const int* n,
                                                           const int* sweep_limit, const int* d,
                                                           const int* mode, const double* threshold,
                                                           double* x, const int* verbose,
                                                           int* result) {
  const projection_sizes sizes = check_projection(n, sweep_limit, d, mode, verbose, true);
  // offsets has one element more than there are nodes, so that list i can end where list i + 1
  // starts; cursor needs just one per node.
  std::vector<int> offsets(static_cast<std::size_t>(sizes.n) + 1), cursor(sizes.n);
  const std::size_t entries = call_count_projection_neighbours(c, sizes, threshold, offsets.data());
  std::vector<int> nodes(entries);
  projection_heap_scratch scratch(sizes, entries);
  call_network_projection_by_connectivity_sparsish(c, sizes, threshold, x, result,
                                                   scratch.buffers(), offsets.data(),
                                                   cursor.data(), nodes.data());
}

// Differs from the normal dense call in three ways: the convergence value is 0.01 and not 0.1, no
// start time is taken, and the estimate is off.
void call_network_projection_by_connectivity_trial(const double* c, const int* n,
                                                   const int* sweep_limit, const int* d,
                                                   const int* mode, double* x, int* result) {
  const projection_sizes sizes = check_projection(n, sweep_limit, d, mode, nullptr, false);
  projection_heap_scratch scratch(sizes, sizes.entries);
  *result = project_by_connectivity(c, sizes.n, sizes.d, x, options_for(sizes, 0.01, false),
                                    scratch.buffers(), nullptr);
}

void call_network_layout_stress(const int* edges, const double* lengths, const int* n,
                                const int* E, const int* d, const int* sweep_limit,
                                const double* tolerance, const int* use_start, double* x,
                                int* result) {
  const edge_list_sizes sizes = read_edge_list(edges, n, 3, E, 4);
  const int dims = read_count(d, "D", 5, 1);
  if (static_cast<long long>(sizes.n) * dims > INT_MAX)
    fail_input("N*D (arguments 3 and 5) is %d*%d; it exceeds the longest vector .C can pass",
               sizes.n, dims);
  // The test is written as !(length > 0) so that NaN fails it too, as every comparison with NaN is
  // false. The message gives the index from 0 and the row from 1, so the first edge is "edge 0
  // (row 1)".
  for (int e = 0; e < sizes.E; ++e)
    if (!(lengths[e] > 0) || !std::isfinite(lengths[e]))
      fail_input("tie lengths (argument 2): edge %d (row %d) has length %g; lengths must be "
                 "positive and finite", e, e + 1, lengths[e]);
  stress_layout_options options;
  options.sweep_limit = read_count(sweep_limit, "the sweep limit", 6, 0);
  // Same negated form to catch NaN, but 0 is allowed here.
  if (!(*tolerance >= 0) || !std::isfinite(*tolerance))
    fail_input("the tolerance (argument 7) is %g; it must be finite and at least 0", *tolerance);
  options.tolerance = *tolerance;
  // NA must be caught before the conversion below, where it would count as nonzero and switch the
  // start layout on.
  if (*use_start == na_integer) fail_input("the start switch (argument 8) is NA");
  options.use_start = *use_start != 0;
  // x is read as input only when it holds a start layout; otherwise its old contents do not matter
  // and are not checked. The count is 64-bit to match the %lld in the message.
  if (options.use_start)
    for (long long i = 0; i < static_cast<long long>(sizes.n) * dims; ++i)
      if (!std::isfinite(x[i]))
        fail_input("the start layout (argument 9) has %g at element %lld; it must be finite", x[i],
                   i + 1);
  // Progress in components laid out: each sweep (counted from 1) a share of
  // its component.
  const int limit = options.sweep_limit;
  // With a limit of 200, sweep 50 of component 2 reports 2 + 0.25 = 2.25. The share is capped at
  // 1, and a limit of 0 counts as a whole component, which avoids dividing by zero.
  options.after_sweep = [limit](int component, int sweep, double) {
    report_progress(component + (limit > 0 ? std::min(1.0, static_cast<double>(sweep) / limit)
                                           : 1.0));
  };
  // The edge list is stored by column, all tails and then all heads: with E = 3, edge 0 runs from
  // edges[0] to edges[3].
  const int* tails = edges;
  const int* heads = edges + sizes.E;
  const stress_layout_result r =
      stress_layout(sizes.n, sizes.E, tails, heads, lengths, dims, x, options);
  // The host's result vector must have room for three integers, unlike the projections, which
  // write a single one.
  result[0] = r.components;
  result[1] = r.sweeps;
  result[2] = r.converged ? 1 : 0;
}

}  // namespace tarnwick
