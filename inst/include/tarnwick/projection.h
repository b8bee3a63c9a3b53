// Network layout by connectivity: places n nodes in d dimensions so that
// every pair j, k comes to lie about 1 / C(j, k) apart. Nodes move one at a
// time along the net force of the others, with a step found by a two-point
// line search; sweeps over all nodes repeat until the largest step of a sweep
// is small or the sweep limit is reached.
//
// Matrices are column-major: C(j, k) is c[j + n*k] (node j feels the pair
// through C(j, k)), coordinate l of node j is x[j + n*l].
//
// Every routine checks what it can see of its arguments (n >= 0, d >= 1, no
// null buffer, offsets that start at 0 and never decrease, neighbours within
// 0..n-1) and throws std::invalid_argument naming what was wrong. The lengths
// of the buffers are the caller's to get right.
#ifndef TARNWICK_PROJECTION_H
#define TARNWICK_PROJECTION_H

#include <cstddef>

namespace tarnwick {

// What the sweeps compute and when they stop.
struct projection_options {
  // At most sweep_limit + 1 sweeps; a negative limit runs none.
  int sweep_limit = 0;
  // false: stress terms (r - 1/C) C^2; true: force terms r^2 C^3 - 1/r.
  bool force_mode = false;
  // Stop once the largest step of a sweep is below convergence * scale.
  double convergence = 0.1;
  // After a tenth sweep that did not converge, print the estimate line
  // "Maximum seconds remaining in plot: %f" ((now - start_time) * limit / 10).
  bool print_estimate = false;
  double start_time = 0;
};

// Neighbour lists in one block: the neighbours of node i are
// nodes[offsets[i]] .. nodes[offsets[i + 1] - 1], in increasing order.
struct neighbour_lists {
  const int* offsets;  // n + 1 entries, offsets[0] = 0
  const int* nodes;    // offsets[n] entries
};

// Scratch the caller provides, so that it may come from any allocator. The
// pair count is n*n without neighbour lists and offsets[n] with them.
struct projection_buffers {
  double* weights;    // pair count: C^2 of each acting pair
  double* targets;    // pair count: 1/C (stress mode) or C^3 (force mode)
  double* positions;  // n*d: the layout node by node (coordinates of a node adjacent)
  double* force;      // d
  double* direction;  // d
};

// The smallest of 1 and the reciprocals of every entry of C except C(0, 0);
// entries 0 (of either sign) and NaN do not lower it. 1 when n*n < 2. O(n^2).
double connectivity_scale(const double* c, int n);

// Counts the neighbours of every node (nodes j != i with C(i, j) >= threshold;
// NaN never qualifies) into offsets[1..n] as running totals, offsets[0] = 0.
// Returns offsets[n]. O(n^2).
std::size_t count_neighbours(const double* c, int n, double threshold, int* offsets);

// Fills nodes[] for offsets from count_neighbours; cursor holds n ints of
// scratch. O(n^2).
void fill_neighbours(const double* c, int n, double threshold, const int* offsets, int* cursor,
                     int* nodes);

// Runs the sweeps on x (n*d, updated in place) and returns the sweep counter:
// the sweep limit minus the sweeps run, plus one if a sweep converged (-1
// when sweep_limit + 1 sweeps ran without converging). Every other node acts
// on a node when lists is null, only its neighbours otherwise. O(n^2 d) per
// sweep, O(L d) with L neighbour entries.
int project_by_connectivity(const double* c, int n, int d, double* x,
                            const projection_options& options, const projection_buffers& scratch,
                            const neighbour_lists* lists);

}  // namespace tarnwick

#endif
