/*
 * Lists each triangle once through forward_lists and list_triangles, and sorts it by its number of
 * hostile ties. Node and tie counters are shared by all threads and bumped directly, while network
 * counts and strength sums gather in a partial per chunk and are added up in the merge step.
 * Integer counters can take additions in any order, but the floating-point sums rely on fixed
 * chunks merged in order.
 */
#include "signed/triangle_census.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/threads.h"
#include "signed/triangle_listing.h"

namespace tarnwick {
namespace balance {
namespace {

// Working state handed to the chunk body. The scratch outlives a chunk, whereas the counts and
// sums describe the current chunk only.
struct census_partial {
  listing_scratch scratch;
  std::array<long long, 4> count{};
  double balanced = 0, total = 0;
};

// Counters shared by every thread: each triangle adds 1 to three nodes and
// three ties. Integer additions commute, so relaxed atomic adds give the
// one-thread counts.
template <class T>
inline void bump(T* at, bool shared) {
  if (shared)
    __atomic_fetch_add(at, T(1), __ATOMIC_RELAXED);
  else
    ++*at;
}

}  // namespace

census_totals count_signed_triangles(const signed_graph& g, double* node_counts,
                                     int* tie_counts, std::size_t tie_stride, int threads) {
  const std::size_t n = static_cast<std::size_t>(g.n), m = g.ties();
  std::vector<long long> node(4 * n, 0);
  // Clears the whole stride, so entries past the last tie in each of the four columns read 0 too.
  if (tie_counts) std::fill(tie_counts, tie_counts + 4 * tie_stride, 0);
  // Strength of a triangle: the geometric mean of its ties' strengths, from
  // their logarithms; when all strengths are equal it is that strength.
  const bool equal = m == 0 || std::all_of(g.strength.begin(), g.strength.end(),
                                           [&](double s) { return s == g.strength[0]; });
  std::vector<double> log_strength;
  if (!equal) {
    log_strength.resize(m);
    for (std::size_t t = 0; t < m; ++t) log_strength[t] = std::log(g.strength[t]);
  }
  // Read only when `equal` holds; the 1.0 merely avoids indexing an empty strength vector.
  const double common = m ? g.strength[0] : 1.0;
  const forward_lists out(g);
  // The cut points come from the graph and a fixed work size, not from the thread count, so the
  // strength sums are grouped alike on any number of threads.
  const chunk_plan plan(out.bounds(std::size_t(1) << 18));
  // Atomic adds are needed only if two chunks can run at once; with one thread or one chunk plain
  // increments do.
  const bool shared = thread_count(threads) > 1 && plan.count() > 1;
  census_totals totals;
  std::array<long long, 4> count{};
  parallel_chunks(
      plan, threads, [&] { return census_partial{listing_scratch(g.n), {}, 0, 0}; },
      [&](std::size_t u0, std::size_t u1, census_partial& part) {
        // Reset for each chunk because the merge adds the partial whole; a leftover from an
        // earlier chunk would be counted twice. The scratch needs no reset, since stamps of other
        // nodes never equal the current one.
        part.count = {};
        part.balanced = part.total = 0;
        list_triangles(out, u0, u1, part.scratch, [&](int u, int v, int w, int uv, int vw, int uw) {
          const int k = (g.sign[static_cast<std::size_t>(uv)] < 0) +
                        (g.sign[static_cast<std::size_t>(vw)] < 0) +
                        (g.sign[static_cast<std::size_t>(uw)] < 0);
          ++part.count[static_cast<std::size_t>(k)];
          // For strengths 1, 2 and 4 the logarithms average to log 2, so the triangle's strength
          // is 2.
          const double s =
              equal ? common
                    : std::exp((log_strength[static_cast<std::size_t>(uv)] +
                                log_strength[static_cast<std::size_t>(vw)] +
                                log_strength[static_cast<std::size_t>(uw)]) / 3);
          part.total += s;
          // Balanced means k is 0 or 2: the product of the three signs is then positive.
          if (k % 2 == 0) part.balanced += s;
          // Columns are laid end to end by k: with n = 5, node 3 in a triangle with k = 2 is
          // counted at 5 * 2 + 3 = 13.
          const std::size_t off = n * static_cast<std::size_t>(k);
          bump(&node[off + static_cast<std::size_t>(u)], shared);
          bump(&node[off + static_cast<std::size_t>(v)], shared);
          bump(&node[off + static_cast<std::size_t>(w)], shared);
          if (tie_counts) {
            const std::size_t toff = tie_stride * static_cast<std::size_t>(k);
            bump(&tie_counts[toff + static_cast<std::size_t>(uv)], shared);
            bump(&tie_counts[toff + static_cast<std::size_t>(vw)], shared);
            bump(&tie_counts[toff + static_cast<std::size_t>(uw)], shared);
          }
        });
      },
      [&](std::size_t, census_partial& part) {
        for (std::size_t k = 0; k < 4; ++k) count[k] += part.count[k];
        totals.balanced_strength += part.balanced;
        totals.total_strength += part.total;
      });
  for (std::size_t k = 0; k < 4; ++k) totals.count[k] = static_cast<double>(count[k]);
  for (std::size_t i = 0; i < 4 * n; ++i) node_counts[i] = static_cast<double>(node[i]);
  return totals;
}

}  // namespace balance
}  // namespace tarnwick
