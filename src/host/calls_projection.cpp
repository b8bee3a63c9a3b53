/*
 * Checks the host's arguments for the two layout families, connectivity projection and stress
 * layout, and hands them to the solvers. A projection goes through check_projection, then scratch
 * of the right size, then the run; the neighbour-list form counts its entries first, because that
 * count sizes both the lists and the scratch. The stress calls share one reader that fills the
 * options and one runner that unpacks the result. The sparse stress call adds its own options and
 * turns a refusal for lack of memory into a result code.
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

projection_sizes check_projection(const int* n_arg, const int* limit_arg, const int* d_arg,
                                  const int* mode_arg, const int* verbose_arg, bool timed) {
  projection_sizes s;
  // The clock is read before the checks, so time measured from it covers the whole call.
  if (timed) s.start_time = seconds();
  s.n = read_count(n_arg, "N", 2, 0);
  s.d = read_count(d_arg, "D", 4, 1);
  require_square_fits(s.n, "N", 2);
  // The product is formed in 64 bits because it can overflow an int even when n*n fits: n = 40000
  // gives n*n = 1.6e9, but with D = 60000 n*D is 2.4e9, above INT_MAX.
  if (static_cast<long long>(s.n) * s.d > INT_MAX)
    fail_input("N*D (arguments 2 and 4) is %d*%d; it exceeds the longest vector .C can pass", s.n,
               s.d);
  // A negative (or NA) sweep limit is valid: no sweep runs.
  s.sweep_limit = *limit_arg;
  s.force_mode = *mode_arg != 0;
  // The pointer is tested first, as the trial call passes null here and then counts as not
  // verbose.
  s.verbose = verbose_arg && *verbose_arg != 0;
  // Both factors are widened before multiplying, so the product is not formed in int.
  s.entries = static_cast<std::size_t>(s.n) * static_cast<std::size_t>(s.n);
  s.positions = static_cast<std::size_t>(s.n) * static_cast<std::size_t>(s.d);
  return s;
}

// Only weights and targets grow with pair_count: n*n for the all-pairs calls, the counted entries
// for the neighbour lists. The other three depend on n and D alone.
projection_heap_scratch::projection_heap_scratch(const projection_sizes& sizes,
                                                 std::size_t pair_count)
    : weights(pair_count), targets(pair_count), positions(sizes.positions),
      force(static_cast<std::size_t>(sizes.d)), direction(static_cast<std::size_t>(sizes.d)) {}

// The returned pointers are borrowed from the vectors, so this object must outlive the run and its
// vectors must not be resized meanwhile.
projection_buffers projection_heap_scratch::buffers() {
  return {weights.data(), targets.data(), positions.data(), force.data(), direction.data()};
}

namespace {
// Combines the checked sizes with what differs between variants. The estimate is printed only if
// the variant allows it and the host asked for verbose output; an untimed call leaves start_time
// at 0.
projection_options options_for(const projection_sizes& s, double convergence, bool estimate) {
  projection_options o;
  o.sweep_limit = s.sweep_limit;
  o.force_mode = s.force_mode;
  o.convergence = convergence;
  o.print_estimate = estimate && s.verbose;
  o.start_time = s.start_time;
  return o;
}
}  // namespace

// The null last argument stands for the absence of neighbour lists, which makes this the all-pairs
// form; its scratch therefore needs sizes.entries pairs.
void call_network_projection_by_connectivity(const double* c, const projection_sizes& sizes,
                                             double* x, int* result,
                                             const projection_buffers& scratch) {
  *result = project_by_connectivity(c, sizes.n, sizes.d, x, options_for(sizes, 0.1, true),
                                    scratch, nullptr);
}

// First of two passes over c. The offsets it writes must reach the second pass unchanged, along
// with the same c and threshold.
std::size_t call_count_projection_neighbours(const double* c, const projection_sizes& sizes,
                                             const double* threshold, int* offsets) {
  return count_neighbours(c, sizes.n, *threshold, offsets);
}

// Expects the offsets from the counting pass and a nodes vector of the length that pass returned.
// Another threshold here could select a different number of entries than nodes and the scratch
// were sized for.
void call_network_projection_by_connectivity_sparsish(const double* c,
                                                      const projection_sizes& sizes,
                                                      const double* threshold, double* x,
                                                      int* result, const projection_buffers& scratch,
                                                      const int* offsets, int* cursor, int* nodes) {
  // The lists must be filled before the run, since the struct below merely points at offsets and
  // nodes.
  fill_neighbours(c, sizes.n, *threshold, offsets, cursor, nodes);
  const neighbour_lists lists{offsets, nodes};
  *result = project_by_connectivity(c, sizes.n, sizes.d, x, options_for(sizes, 0.1, true),
                                    scratch, &lists);
}

void call_network_projection_by_connectivity_heap(const double* c, const int* n,
                                                  const int* sweep_limit, const int* d,
                                                  const int* mode, double* x, const int* verbose,
                                                  int* result) {
  const projection_sizes sizes = check_projection(n, sweep_limit, d, mode, verbose, true);
  // Memory grows with the square of n: 1000 nodes take 1,000,000 doubles, or 8 MB, for weights and
  // as much again for targets.
  projection_heap_scratch scratch(sizes, sizes.entries);
  call_network_projection_by_connectivity(c, sizes, x, result, scratch.buffers());
}

void call_network_projection_by_connectivity_sparsish_heap(const double* c, const int* n,
                                                           const int* sweep_limit, const int* d,
                                                           const int* mode, const double* threshold,
                                                           double* x, const int* verbose,
                                                           int* result) {
  const projection_sizes sizes = check_projection(n, sweep_limit, d, mode, verbose, true);
  // The extra offset means the vector has one element even for n = 0.
  std::vector<int> offsets(static_cast<std::size_t>(sizes.n) + 1), cursor(sizes.n);
  // Nothing that depends on the number of pairs can be allocated before this count is known.
  const std::size_t entries = call_count_projection_neighbours(c, sizes, threshold, offsets.data());
  std::vector<int> nodes(entries);
  projection_heap_scratch scratch(sizes, entries);
  call_network_projection_by_connectivity_sparsish(c, sizes, threshold, x, result,
                                                   scratch.buffers(), offsets.data(),
                                                   cursor.data(), nodes.data());
}

void call_network_projection_by_connectivity_trial(const double* c, const int* n,
                                                   const int* sweep_limit, const int* d,
                                                   const int* mode, double* x, int* result) {
  // The null verbose flag and the untimed check fit the estimate switched off below, which is what
  // would use the start time.
  const projection_sizes sizes = check_projection(n, sweep_limit, d, mode, nullptr, false);
  projection_heap_scratch scratch(sizes, sizes.entries);
  *result = project_by_connectivity(c, sizes.n, sizes.d, x, options_for(sizes, 0.01, false),
                                    scratch.buffers(), nullptr);
}

namespace {

// Reads and checks what both stress entry points share; the argument
// numbers are those of network_layout_stress, moved on by `shift` past
// argument 2.
struct stress_call {
  // The options may point into the host's rank and exact vectors, so a stress_call must not be
  // used after those are gone.
  edge_list_sizes sizes;
  int dims = 0;
  stress_layout_options options;
};

// The sparse call passes a shift of 1 because its exact flags stand third: n is then reported as
// argument 4 instead of 3. No output is written here, so a failure leaves the host's vectors as
// they were.
stress_call read_stress_call(const int* edges, const double* lengths, const int* n, const int* E,
                             const int* d, const int* sweep_limit, const double* tolerance,
                             const int* use_start, const double* x, int shift) {
  stress_call call;
  call.sizes = read_edge_list(edges, n, 3 + shift, E, 4 + shift);
  const edge_list_sizes& sizes = call.sizes;
  call.dims = read_count(d, "D", 5 + shift, 1);
  const int dims = call.dims;
  if (static_cast<long long>(sizes.n) * dims > INT_MAX)
    fail_input("N*D (arguments %d and %d) is %d*%d; it exceeds the longest vector .C can pass",
               3 + shift, 5 + shift, sizes.n, dims);
  // Zero, negative, NaN and infinite lengths all stop the call. The message gives the edge from 0
  // and the row from 1.
  for (int e = 0; e < sizes.E; ++e)
    if (!(lengths[e] > 0) || !std::isfinite(lengths[e]))
      fail_input("tie lengths (argument 2): edge %d (row %d) has length %g; lengths must be "
                 "positive and finite", e, e + 1, lengths[e]);
  stress_layout_options& options = call.options;
  options.sweep_limit = read_count(sweep_limit, "the sweep limit", 6 + shift, 0);
  if (!(*tolerance >= 0) || !std::isfinite(*tolerance))
    fail_input("the tolerance (argument %d) is %g; it must be finite and at least 0", 7 + shift,
               *tolerance);
  options.tolerance = *tolerance;
  // NA is a nonzero integer, so without this test it would pass below as a request to use the
  // start.
  if (*use_start == na_integer) fail_input("the start switch (argument %d) is NA", 8 + shift);
  options.use_start = *use_start != 0;
  // Without a start x is never read here and may hold anything. The index is 64-bit to match the
  // widened product.
  if (options.use_start)
    for (long long i = 0; i < static_cast<long long>(sizes.n) * dims; ++i)
      if (!std::isfinite(x[i]))
        fail_input("the start layout (argument %d) has %g at element %lld; it must be finite",
                   9 + shift, x[i], i + 1);
  // Progress in components laid out: each sweep (counted from 1) a share of
  // its component.
  const int limit = options.sweep_limit;
  // The limit is captured by value because the callback runs after this function has returned.
  // Component 2 at sweep 5 of 20 reports 2 + 0.25 = 2.25; the minimum keeps a sweep count past the
  // limit from running into the next component, and a limit of 0 avoids the division and reports
  // the full share.
  options.after_sweep = [limit](int component, int sweep, double) {
    report_progress(component + (limit > 0 ? std::min(1.0, static_cast<double>(sweep) / limit)
                                           : 1.0));
  };
  return call;
}

void run_stress_call(const stress_call& call, const int* edges, const double* lengths, double* x,
                     int* result) {
  const int* tails = edges;
  // The edge matrix is stored by column, so with E = 4 the tails are elements 0 to 3 and the heads
  // start at element 4.
  const int* heads = edges + call.sizes.E;
  const stress_layout_result r =
      stress_layout(call.sizes.n, call.sizes.E, tails, heads, lengths, call.dims, x, call.options);
  // Reached only when the layout returns; if it throws, result is left for the caller to set.
  result[0] = r.components;
  result[1] = r.sweeps;
  result[2] = r.converged ? 1 : 0;
}

}  // namespace

void call_network_layout_stress(const int* edges, const double* lengths, const int* n,
                                const int* E, const int* d, const int* sweep_limit,
                                const double* tolerance, const int* use_start, double* x,
                                int* result) {
  const stress_call call =
      read_stress_call(edges, lengths, n, E, d, sweep_limit, tolerance, use_start, x, 0);
  run_stress_call(call, edges, lengths, x, result);
}

// Reads the shared arguments first, then adds the sparse options to the same stress_call, which is
// why it is not const here. All checks come before the first write to an output.
void call_network_layout_stress_sparse(const int* edges, const double* lengths, const int* exact,
                                       const int* n, const int* E, const int* d,
                                       const int* sweep_limit, const double* tolerance,
                                       const int* use_start, const int* choice, const int* rank,
                                       const double* memory_limit, double* x, int* result,
                                       double* estimate) {
  stress_call call =
      read_stress_call(edges, lengths, n, E, d, sweep_limit, tolerance, use_start, x, 1);
  for (int e = 0; e < call.sizes.E; ++e)
    if (exact[e] != 0 && exact[e] != 1)
      fail_input("the exact-target flags (argument 3): edge %d (row %d) has %d; flags are 0 or 1",
                 e, e + 1, exact[e]);
  // Argument 10 packs three integers: the limit, the pivot count and the rank switch. The limit
  // may be 0, but at least one pivot is required.
  call.options.full_stress_limit = read_count(choice, "the full stress limit", 10, 0);
  call.options.pivots = read_count(choice + 1, "the pivot count", 10, 1);
  if (choice[2] != 0 && choice[2] != 1) fail_input("the rank switch (argument 10) is not 0 or 1");
  // With the switch at 0 rank is not looked at, and pivot_rank keeps its default.
  if (choice[2] == 1) call.options.pivot_rank = rank;
  // The negated test rejects NaN as well as 0 and negative values, while infinity passes as no
  // limit.
  if (!(*memory_limit > 0)) fail_input("the memory limit (argument 12) is %g; it must be positive",
                                       *memory_limit);
  call.options.memory_limit = *memory_limit;
  call.options.exact_targets = exact;
  *estimate = 0;
  // Only the refusal is caught; any other exception goes on to the caller.
  try {
    run_stress_call(call, edges, lengths, x, result);
  } catch (const stress_layout_refused& refused) {
    *estimate = refused.bytes;
    // The -1 sets a refusal apart from 0, a run that did not converge, and from 1, one that did.
    result[0] = 0;
    result[1] = 0;
    result[2] = -1;
  }
}

}  // namespace tarnwick
