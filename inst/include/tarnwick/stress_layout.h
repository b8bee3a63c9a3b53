// Network layout by stress majorization over graph distances: every pair of
// nodes of one component should lie as far apart as the shortest path
// between them, pairs weighted by 1 / distance^2. Each component starts from
// a pivot MDS of its distances (or from the caller's coordinates) and is then
// improved by sweeps that move one node at a time to the weighted mean of the
// places its partners ask for, until a sweep lowers the stress by less than
// the tolerance. The components are then packed side by side, largest first.
//
// Ties come as two 0-based node lists and their lengths, and are read both
// ways; parallel ties give the shortest, self-loops are ignored. Coordinate l
// of node j is x[j + n*l].
//
// The function checks its caller (n, E >= 0, d >= 1, nodes within 0..n-1,
// lengths positive and finite, a finite start when one is used, a sweep limit
// and tolerance of at least 0) and throws std::invalid_argument naming what
// was wrong; a component too large for its distance table (4 bytes a pair,
// refused above 8 GB) throws std::length_error. Interrupts are polled between
// sweeps and while distances are computed.
#ifndef TARNWICK_STRESS_LAYOUT_H
#define TARNWICK_STRESS_LAYOUT_H

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>

namespace tarnwick {

struct stress_layout_options {
  // The most sweeps per component.
  int sweep_limit = 500;
  // Stop once a sweep lowers the stress by less than this fraction of it.
  double tolerance = 3e-5;
  // Start from the coordinates in x (each component's own rows), not from
  // pivot MDS.
  bool use_start = false;
  // Components of more nodes than this are laid out by sparse stress (pivot
  // terms in place of the full table of distances, O(nodes x pivots)
  // memory), the others by full stress majorization.
  int full_stress_limit = 2147483647;
  // Pivots of the sparse stress: in each component the first `pivots` nodes
  // by `pivot_rank` (n ints, lowest first; the caller's random order), or
  // by a fixed pseudo-random order when it is null.
  int pivots = 100;
  const int* pivot_rank = nullptr;
  // Per tie (E flags, may be null): nonzero where the pair's target distance
  // is the tie's length itself rather than the graph distance (a hostile
  // tie of the signed layout, held long even where friends link its ends).
  const int* exact_targets = nullptr;
  // Refuse (stress_layout_refused, before the large allocations) when the
  // peak working memory would exceed this many bytes.
  double memory_limit = 1e300;
  // Called on the calling thread after every sweep with the component
  // (numbered largest first), the sweep (from 1) and that sweep's stress.
  std::function<void(int component, int sweep, double stress)> after_sweep;
};

struct stress_layout_result {
  int components = 0;
  // The most sweeps any component ran.
  int sweeps = 0;
  // Every component stopped by the tolerance, and every coordinate is finite.
  bool converged = true;
};

// Thrown when the working memory would pass options.memory_limit; `bytes`
// is the estimate.
struct stress_layout_refused : std::length_error {
  stress_layout_refused(const std::string& what, double estimate)
      : std::length_error(what), bytes(estimate) {}
  double bytes;
};

// The largest distance table stress_layout builds, in bytes.
constexpr double stress_layout_table_limit = 8e9;

// Peak bytes of stress_layout's working memory (beyond the ties and the
// layout) for the given component sizes, tie slots of the largest component
// (ties counted both ways), dimensions and options.
double stress_layout_bytes(const int* sizes, int components, double slots, int d,
                           const stress_layout_options& options);

stress_layout_result stress_layout(int n, int E, const int* tails, const int* heads,
                                   const double* lengths, int d, double* x,
                                   const stress_layout_options& options);

}  // namespace tarnwick

#endif
