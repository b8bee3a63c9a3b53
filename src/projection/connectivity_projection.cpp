// Layout by connectivity: one node at a time moves along the net force of the
// nodes acting on it, with a two-point line search for the step.
//
// The sweeps work on a node-major copy of the layout (the d coordinates of a
// node adjacent) and on per-pair tables laid out in the order the force loop
// reads them: row j of C (the pairs node j feels) is contiguous. The
// arithmetic of every pair term is that of the plain procedure, operation by
// operation, so the fast loops give the same layout as a direct transcription.
#include <cmath>
#include <cstddef>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#define TARNWICK_TWO_LANES 1
#endif

#include "core/argument_checks.h"
#include "core/console.h"
#include "tarnwick/host.h"
#include "tarnwick/projection.h"

namespace tarnwick {

namespace {

// The public routines check what their callers pass (core/argument_checks.h);
// the sweeps themselves trust it.
void check_connectivity(const char* function, const double* c, int n) {
  require_size(function, "n", n);
  if (n > 0) require_buffer(function, "the connectivity matrix C", c);
}

// Offsets start at 0 and never decrease; every list holds nodes 0..n-1.
void check_offsets(const char* function, const int* offsets, int n) {
  require_buffer(function, "offsets", offsets);
  if (offsets[0] != 0) refuse_argument(function, "the neighbour list offsets must start at 0");
  for (int i = 0; i < n; ++i)
    if (offsets[i + 1] < offsets[i])
      refuse_argument(function,
                      "the neighbour list offsets decrease at node " + std::to_string(i));
}

void check_lists(const char* function, const neighbour_lists& lists, int n) {
  check_offsets(function, lists.offsets, n);
  if (lists.offsets[n] > 0) require_buffer(function, "the neighbour list nodes", lists.nodes);
  for (int i = 0; i < n; ++i)
    for (int e = lists.offsets[i]; e < lists.offsets[i + 1]; ++e)
      require_node(function, ("a node of the neighbour list of node " + std::to_string(i)).c_str(),
                   lists.nodes[e], n);
}

double scale_of(const double* c, int n) {
  const std::size_t entries = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
  double s = 1;
  for (std::size_t k = 1; k < entries; ++k) {
    // A zero entry means an infinite target distance: it never lowers the
    // scale (1/-0 would give -inf and wreck every threshold); NaN compares false.
    if (c[k] == 0) continue;
    const double reciprocal = 1.0 / c[k];
    if (reciprocal < s) s = reciprocal;
  }
  return s;
}

inline bool qualifies(double value, double threshold) { return value >= threshold; }
}  // namespace

double connectivity_scale(const double* c, int n) {
  check_connectivity("connectivity_scale", c, n);
  return scale_of(c, n);
}

std::size_t count_neighbours(const double* c, int n, double threshold, int* offsets) {
  check_connectivity("count_neighbours", c, n);
  require_buffer("count_neighbours", "offsets", offsets);
  const std::size_t N = static_cast<std::size_t>(n);
  for (std::size_t i = 0; i <= N; ++i) offsets[i] = 0;
  // Column by column, so C is read in storage order.
  for (std::size_t j = 0; j < N; ++j)
    for (std::size_t i = 0; i < N; ++i)
      if (i != j && qualifies(c[i + N * j], threshold)) ++offsets[i + 1];
  for (std::size_t i = 0; i < N; ++i) offsets[i + 1] += offsets[i];
  return static_cast<std::size_t>(offsets[N]);
}

void fill_neighbours(const double* c, int n, double threshold, const int* offsets, int* cursor,
                     int* nodes) {
  const char* function = "fill_neighbours";
  check_connectivity(function, c, n);
  check_offsets(function, offsets, n);
  if (n > 0) require_buffer(function, "cursor", cursor);
  if (offsets[n] > 0) require_buffer(function, "nodes", nodes);
  const std::size_t N = static_cast<std::size_t>(n);
  for (std::size_t i = 0; i < N; ++i) cursor[i] = offsets[i];
  // j ascending, so every list comes out in increasing order.
  for (std::size_t j = 0; j < N; ++j)
    for (std::size_t i = 0; i < N; ++i)
      if (i != j && qualifies(c[i + N * j], threshold)) nodes[cursor[i]++] = static_cast<int>(j);
}

namespace {

// Pairs evaluated between two interrupt polls.
constexpr std::size_t poll_every = std::size_t(1) << 22;

// The pair term's second factor: 1/C in stress mode, C^3 in force mode.
inline double second_factor(double c, bool force_mode) {
  return force_mode ? c * c * c : 1.0 / c;
}

// Fills the tables: weights = C^2, targets = second factor, for the pairs the
// sweeps read, in the order they read them.
void fill_tables(const double* c, int n, bool force_mode, const neighbour_lists* lists,
                 double* weights, double* targets) {
  const std::size_t N = static_cast<std::size_t>(n);
  if (lists) {
    for (std::size_t j = 0; j < N; ++j)
      for (int p = lists->offsets[j]; p < lists->offsets[j + 1]; ++p) {
        const double v = c[j + N * static_cast<std::size_t>(lists->nodes[p])];
        weights[p] = v * v;
        targets[p] = second_factor(v, force_mode);
      }
    return;
  }
  // Row j of C goes to positions j*N .. j*N + N - 1; C is read in storage order.
  for (std::size_t k = 0; k < N; ++k)
    for (std::size_t j = 0; j < N; ++j) {
      const double v = c[j + N * k];
      weights[j * N + k] = v * v;
      targets[j * N + k] = second_factor(v, force_mode);
    }
}

// The sweeps, with the dimension fixed at compile time (D > 0) or read from
// `dims` (D = 0).
template <int D, bool ForceMode>
class sweeper {
 public:
  sweeper(int n, int dims, double* positions, const double* weights, const double* targets,
          const neighbour_lists* lists, double* force, double* direction)
      : n_(n), d_(D > 0 ? D : dims), pos_(positions), weights_(weights), targets_(targets),
        lists_(lists), force_(D > 0 ? local_force_ : force),
        direction_(D > 0 ? local_direction_ : direction) {}

  // One sweep over all nodes in order; returns the largest step length.
  double sweep(double trial, double move_threshold) {
    double largest = 0;
    for (int j = 0; j < n_; ++j) {
      pending_ += lists_ ? 2 * static_cast<std::size_t>(lists_->offsets[j + 1] - lists_->offsets[j])
                         : 2 * static_cast<std::size_t>(n_);
      if (pending_ >= poll_every) {
        pending_ = 0;
        poll_interrupt();
      }
      double* xj = pos_ + static_cast<std::size_t>(j) * d_;
      const double m1 = force_on(j, xj, force_);
      if (!(m1 > move_threshold)) continue;
      for (int l = 0; l < d_; ++l) xj[l] = xj[l] + trial * force_[l] / m1;
      const double m2 = force_on(j, xj, direction_);
      for (int l = 0; l < d_; ++l) direction_[l] = direction_[l] / m2;
      // m2 > m1: the force grew, step m2; m2 < m1: where the force, shrinking
      // as over the trial move, reaches zero; otherwise (equal, or NaN) no step.
      double step = 0;
      if (m2 > m1)
        step = m2;
      else if (m2 < m1)
        step = trial * m2 / (m1 - m2);
      const double applied = step <= 1 ? step : 1 / step;
      if (step != 0)
        for (int l = 0; l < d_; ++l) xj[l] = xj[l] + direction_[l] * applied;
      if (step > largest) largest = step;
    }
    return largest;
  }

 private:
  // Net force on node j at xj into f; returns its length.
  double force_on(int j, const double* xj_at, double* f) const {
    const int d = d_;
    // A local copy of node j's coordinates, so the compiler keeps them in
    // registers while the other nodes stream past.
    double xj_local[D > 0 ? D : 1];
    const double* xj = xj_at;
    if (D > 0) {
      for (int l = 0; l < D; ++l) xj_local[l] = xj_at[l];
      xj = xj_local;
    }
    double fl[D > 0 ? D : 1];
    double* acc = D > 0 ? fl : f;
    for (int l = 0; l < d; ++l) acc[l] = 0;
    if (lists_) {
      const int begin = lists_->offsets[j], end = lists_->offsets[j + 1];
      const int* nodes = lists_->nodes;
      int p = begin;
#ifdef TARNWICK_TWO_LANES
      if constexpr (D > 0)
        for (; p + 1 < end; p += 2)
          add_two_pairs(xj, node(nodes[p]), node(nodes[p + 1]), weights_ + p, targets_ + p, acc);
#endif
      for (; p < end; ++p) add_pair(xj, node(nodes[p]), weights_[p], targets_[p], acc, d);
    } else {
      const std::size_t row = static_cast<std::size_t>(j) * n_;
      const double* w = weights_ + row;
      const double* t = targets_ + row;
      // Every k but j, in increasing order.
      for (int part = 0; part < 2; ++part) {
        int k = part == 0 ? 0 : j + 1;
        const int end = part == 0 ? j : n_;
#ifdef TARNWICK_TWO_LANES
        if constexpr (D > 0)
          for (; k + 1 < end; k += 2) add_two_pairs(xj, node(k), node(k + 1), w + k, t + k, acc);
#endif
        for (; k < end; ++k) add_pair(xj, node(k), w[k], t[k], acc, d);
      }
    }
    double m2 = 0;
    for (int l = 0; l < d; ++l) {
      if (D > 0) f[l] = acc[l];
      m2 += acc[l] * acc[l];
    }
    return std::sqrt(m2);
  }

  // F <- F - c * u for the pair (xj, xk): u the unit vector from xk to xj, c
  // the pair term. Two nodes at one point give r = 0 and a NaN direction.
  static inline void add_pair(const double* xj, const double* xk, double weight, double target,
                              double* f, int dims) {
    const int d = D > 0 ? D : dims;
    double r2 = 0;
    for (int l = 0; l < d; ++l) {
      const double e = xj[l] - xk[l];
      r2 += e * e;
    }
    const double r = std::sqrt(r2);
    const double c = ForceMode ? r * r * target - 1.0 / r : (r - target) * weight;
    for (int l = 0; l < d; ++l) f[l] -= c * ((xj[l] - xk[l]) / r);
  }

#ifdef TARNWICK_TWO_LANES
  // Two pairs (xj, xa) and (xj, xb) at once, one per lane, with the very
  // operations of add_pair; their contributions are then subtracted from F in
  // pair order, so F is summed exactly as one pair at a time would sum it.
  static inline void add_two_pairs(const double* xj, const double* xa, const double* xb,
                                   const double* weight, const double* target, double* f) {
    __m128d e[D > 0 ? D : 1];
    __m128d r2 = _mm_setzero_pd();
    for (int l = 0; l < D; ++l) {
      e[l] = _mm_sub_pd(_mm_set1_pd(xj[l]), _mm_set_pd(xb[l], xa[l]));
      r2 = _mm_add_pd(r2, _mm_mul_pd(e[l], e[l]));
    }
    const __m128d r = _mm_sqrt_pd(r2);
    const __m128d t = _mm_loadu_pd(target);
    const __m128d c =
        ForceMode ? _mm_sub_pd(_mm_mul_pd(_mm_mul_pd(r, r), t), _mm_div_pd(_mm_set1_pd(1.0), r))
                  : _mm_mul_pd(_mm_sub_pd(r, t), _mm_loadu_pd(weight));
    double first[D > 0 ? D : 1], second[D > 0 ? D : 1];
    for (int l = 0; l < D; ++l) {
      const __m128d term = _mm_mul_pd(c, _mm_div_pd(e[l], r));
      first[l] = _mm_cvtsd_f64(term);
      second[l] = _mm_cvtsd_f64(_mm_unpackhi_pd(term, term));
    }
    for (int l = 0; l < D; ++l) f[l] -= first[l];
    for (int l = 0; l < D; ++l) f[l] -= second[l];
  }
#endif

  const double* node(int k) const { return pos_ + static_cast<std::size_t>(k) * d_; }

  const int n_, d_;
  double* pos_;
  const double* weights_;
  const double* targets_;
  const neighbour_lists* lists_;
  double local_force_[D > 0 ? D : 1];
  double local_direction_[D > 0 ? D : 1];
  double* force_;
  double* direction_;
  std::size_t pending_ = 0;
};

template <int D, bool ForceMode>
int run_sweeps(int n, int d, const projection_options& options, double scale,
               const projection_buffers& scratch, const neighbour_lists* lists) {
  sweeper<D, ForceMode> s(n, d, scratch.positions, scratch.weights, scratch.targets, lists,
                          scratch.force, scratch.direction);
  const double trial = 0.0001 * scale;
  const double move_threshold = 1e-10 * scale;
  const double converged_below = options.convergence * scale;
  int counter = options.sweep_limit;
  for (int sweeps = 1;; ++sweeps) {
    const double largest = s.sweep(trial, move_threshold);
    if (largest < converged_below) break;
    if (sweeps == 10 && options.print_estimate) {
      const double estimate = (seconds() - options.start_time) * options.sweep_limit / 10;
      console_printf("Maximum seconds remaining in plot: %f\n", estimate);
    }
    --counter;
    if (counter < 0) break;
  }
  return counter;
}

template <bool ForceMode>
int dispatch(int n, int d, const projection_options& options, double scale,
             const projection_buffers& scratch, const neighbour_lists* lists) {
  switch (d) {
    case 1: return run_sweeps<1, ForceMode>(n, d, options, scale, scratch, lists);
    case 2: return run_sweeps<2, ForceMode>(n, d, options, scale, scratch, lists);
    case 3: return run_sweeps<3, ForceMode>(n, d, options, scale, scratch, lists);
    default: return run_sweeps<0, ForceMode>(n, d, options, scale, scratch, lists);
  }
}

}  // namespace

int project_by_connectivity(const double* c, int n, int d, double* x,
                            const projection_options& options, const projection_buffers& scratch,
                            const neighbour_lists* lists) {
  const char* function = "project_by_connectivity";
  check_connectivity(function, c, n);
  require_at_least(function, "d", d, 1);
  if (n > 0) require_buffer(function, "the layout x", x);
  if (lists) check_lists(function, *lists, n);
  const std::size_t pairs = lists ? static_cast<std::size_t>(lists->offsets[n])
                                  : static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
  if (n > 0)
    for (const double* p : {scratch.positions, scratch.force, scratch.direction})
      require_buffer(function, "a scratch buffer", p);
  if (pairs > 0)
    for (const double* p : {scratch.weights, scratch.targets})
      require_buffer(function, "a scratch buffer", p);
  const double scale = scale_of(c, n);
  fill_tables(c, n, options.force_mode, lists, scratch.weights, scratch.targets);
  if (options.sweep_limit < 0) return options.sweep_limit;

  const std::size_t N = static_cast<std::size_t>(n), Dim = static_cast<std::size_t>(d);
  for (std::size_t j = 0; j < N; ++j)
    for (std::size_t l = 0; l < Dim; ++l) scratch.positions[j * Dim + l] = x[j + N * l];
  const int counter = options.force_mode ? dispatch<true>(n, d, options, scale, scratch, lists)
                                         : dispatch<false>(n, d, options, scale, scratch, lists);
  for (std::size_t j = 0; j < N; ++j)
    for (std::size_t l = 0; l < Dim; ++l) x[j + N * l] = scratch.positions[j * Dim + l];
  return counter;
}

}  // namespace tarnwick
