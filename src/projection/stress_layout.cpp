// The stress layout of a whole network: components one by one (distances,
// start, majorization), then packed side by side.
#include "tarnwick/stress_layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/argument_checks.h"
#include "projection/component_packing.h"
#include "projection/layout_graph.h"
#include "projection/pivot_mds.h"
#include "projection/sparse_stress.h"
#include "projection/stress_majorization.h"

namespace tarnwick {

namespace {

// Runs before anything is allocated or read, so a refused call leaves x as it was. Buffers are
// required only when there are nodes or ties to put in them.
void check_arguments(int n, int E, const int* tails, const int* heads, const double* lengths,
                     int d, const double* x, const stress_layout_options& options) {
  const char* function = "stress_layout";
  require_size(function, "n", n);
  require_size(function, "E", E);
  require_at_least(function, "d", d, 1);
  if (n > 0) require_buffer(function, "the layout x", x);
  if (E > 0) {
    require_buffer(function, "tails", tails);
    require_buffer(function, "heads", heads);
    require_buffer(function, "lengths", lengths);
  }
  for (int e = 0; e < E; ++e) {
    const std::string tie = "tie " + std::to_string(e);
    require_node(function, (tie + "'s tail").c_str(), tails[e], n);
    require_node(function, (tie + "'s head").c_str(), heads[e], n);
    // Written as a negated comparison so that NaN fails as well. Later steps divide by lengths, so
    // zero cannot pass.
    if (!(lengths[e] > 0) || !std::isfinite(lengths[e]))
      refuse_argument(function, tie + "'s length is not positive and finite");
  }
  if (options.sweep_limit < 0) refuse_argument(function, "the sweep limit is negative");
  if (!(options.tolerance >= 0) || !std::isfinite(options.tolerance))
    refuse_argument(function, "the tolerance is not a finite number of at least 0");
  // Without use_start x is output only and may hold anything, so its entries are checked only when
  // they serve as the start.
  if (options.use_start) {
    const std::size_t entries = static_cast<std::size_t>(n) * static_cast<std::size_t>(d);
    for (std::size_t i = 0; i < entries; ++i)
      if (!std::isfinite(x[i])) refuse_argument(function, "the start layout is not finite");
  }
}

// The full table takes 4 c^2 bytes, worked out in double so that the product cannot wrap: 50,000
// nodes need 10 GB.
void check_table_size(std::size_t c) {
  const double bytes = static_cast<double>(c) * static_cast<double>(c) * sizeof(float);
  if (bytes > stress_layout_table_limit)
    throw std::length_error("stress_layout: a component of " + std::to_string(c) +
                            " nodes needs " + std::to_string(bytes / 1e9) +
                            " GB for its distance table, more than " +
                            std::to_string(stress_layout_table_limit / 1e9) + " GB");
}

// The median tie length (1 without ties): the unit of the layout, and the
// gap between packed components.
double typical_length(const layout::adjacency& g) {
  if (g.lengths.empty()) return 1;
  std::vector<double> l = g.lengths;
  // A partial sort of a copy is enough, as only the middle element matters. An even count gives
  // the upper of the two middle values: 1, 2, 3, 4 gives 3.
  std::nth_element(l.begin(), l.begin() + l.size() / 2, l.end());
  return l[l.size() / 2];
}

// A component of exactly full_stress_limit nodes still gets the full table. A negative limit
// counts as 0, which sends every component to the sparse method.
bool sparse_for(std::size_t c, const stress_layout_options& options) {
  return c > static_cast<std::size_t>(std::max(0, options.full_stress_limit));
}

// The pairs of a full table whose target is their tie's length. A tie is
// never shorter than its pair's graph distance, so the smallest inverse is
// the longest such tie's.
void hold_exact_targets(const layout::adjacency& h, std::vector<float>& inv) {
  if (h.exact.empty()) return;
  const std::size_t c = static_cast<std::size_t>(h.n);
  for (std::size_t i = 0; i < c; ++i)
    for (int p = h.offsets[i]; p < h.offsets[i + 1]; ++p)
      if (h.exact[p]) {
        // Row i of the c x c table belongs to node i, in the component's own numbering. A tie of
        // length 4 with a detour of length 3 has entry 1/3, which drops to 1/4, so the target
        // becomes 4.
        float& t = inv[i * c + static_cast<std::size_t>(h.nodes[p])];
        t = std::min(t, static_cast<float>(1.0 / h.lengths[p]));
      }
}

}  // namespace

// Components are laid out one after another, so the need is the largest single one, not the sum.
// The slots of the whole network are charged to each sparse component, which errs on the high
// side. A full component of 1000 nodes in 2 dimensions counts 4,000,000 + 32,000 bytes.
double stress_layout_bytes(const int* sizes, int components, double slots, int d,
                           const stress_layout_options& options) {
  double peak = 0;
  for (int p = 0; p < components; ++p) {
    const double c = sizes[p];
    const double bytes = sparse_for(static_cast<std::size_t>(sizes[p]), options)
        ? layout::sparse_stress_bytes(c, slots, std::min(options.pivots, sizes[p]), d)
        : c * c * sizeof(float) + 8.0 * c * (d + 2);
    peak = std::max(peak, bytes);
  }
  return peak;
}

stress_layout_result stress_layout(int n, int E, const int* tails, const int* heads,
                                   const double* lengths, int d, double* x,
                                   const stress_layout_options& options) {
  check_arguments(n, E, tails, heads, lengths, d, x, options);
  stress_layout_result result;
  const std::size_t N = static_cast<std::size_t>(n);
  // Distances in units of the typical tie length, so that the tables and the
  // sweeps work on numbers near 1 whatever the scale of the lengths.
  layout::adjacency g = layout::read_ties(n, E, tails, heads, lengths, options.exact_targets);
  const double unit = typical_length(g);
  for (double& l : g.lengths) l /= unit;
  const std::vector<std::vector<int>> parts = layout::components_largest_first(g);
  result.components = static_cast<int>(parts.size());
  // Every component is checked before the first is laid out, so a refusal comes before any sweep
  // has run. Sparse components hold no such table and are exempt.
  for (const auto& members : parts)
    if (!sparse_for(members.size(), options)) check_table_size(members.size());
  // A limit of 1e300 or more means no limit, and the estimate is skipped.
  if (!parts.empty() && options.memory_limit < 1e300) {
    std::vector<int> sizes;
    for (const auto& members : parts) sizes.push_back(static_cast<int>(members.size()));
    const double bytes =
        stress_layout_bytes(sizes.data(), static_cast<int>(sizes.size()),
                            static_cast<double>(g.nodes.size()), d, options);
    if (bytes > options.memory_limit)
      throw stress_layout_refused("stress_layout: the layout would need about " +
                                      std::to_string(bytes / 1e9) + " GB of working memory, " +
                                      "more than the limit of " +
                                      std::to_string(options.memory_limit / 1e9) + " GB",
                                  bytes);
  }

  std::vector<int> local(N);
  std::vector<layout::extent> boxes(parts.size());
  for (std::size_t p = 0; p < parts.size(); ++p) {
    const std::vector<int>& members = parts[p];
    const int c = static_cast<int>(members.size());
    const std::size_t C = members.size();
    // The zeros are the final place of a single node, which skips every layout branch below and is
    // moved only by the packing.
    std::vector<double> y(C * static_cast<std::size_t>(d), 0.0);
    const int component = static_cast<int>(p);
    std::function<void(int, double)> hook;
    // The component index is captured by value because the hook outlives this statement; options
    // outlives the hook. Without a callback the hook stays empty, which the sweeps test for.
    if (options.after_sweep)
      hook = [&options, component](int sweep, double s) { options.after_sweep(component, sweep, s); };
    // The caller's x holds coordinate l of node v at v + N l, so with 5 nodes the second
    // coordinate of node 3 is x[8]. Dividing by unit brings the start to the scale of the tie
    // lengths.
    if (c > 1 && options.use_start)
      for (int l = 0; l < d; ++l)
        for (std::size_t i = 0; i < C; ++i) y[l * C + i] = x[members[i] + N * l] / unit;
    layout::majorization_outcome out;
    if (c > 1 && sparse_for(C, options)) {
      layout::sparse_stress_options o;
      o.pivots = options.pivots;
      o.sweep_limit = options.sweep_limit;
      o.tolerance = options.tolerance;
      o.use_start = options.use_start;
      o.after_sweep = hook;
      // Ranks come per node of the network and are picked out in member order, to match the
      // restricted graph. Without pivot_rank the list stays empty and the default order applies.
      if (options.pivot_rank)
        for (int v : members) o.rank.push_back(options.pivot_rank[v]);
      out = layout::sparse_stress(layout::restrict_to(g, members, local), d, y, o);
    } else if (c > 1) {
      const layout::adjacency h = layout::restrict_to(g, members, local);
      std::vector<float> inv = layout::inverse_distances(h);
      // Must come before the start and the rescaling, so that both, and the stress handed to
      // majorize, measure against the same targets as the sweeps.
      hold_exact_targets(h, inv);
      if (!options.use_start) y = layout::pivot_mds(inv, c, d);
      // Needed for a given start too: majorize takes the stress of y as it comes and compares the
      // first sweep with it.
      const double stress = layout::rescale_to_distances(inv, c, d, y);
      out = layout::majorize(inv, c, d, y, stress, options.sweep_limit, options.tolerance, hook);
    }
    // The result reports the longest run of sweeps, and one component that did not converge clears
    // the flag for the whole network. Single nodes have no say.
    if (c > 1) {
      result.sweeps = std::max(result.sweeps, out.sweeps);
      result.converged = result.converged && out.converged;
    }
    layout::extent& b = boxes[p];
    // The box starts from the first node, which exists in every component, rather than from 0,
    // which might lie outside the layout. In one dimension its height stays 0.
    b.low_x = b.high_x = y[0];
    b.low_y = b.high_y = d > 1 ? y[C] : 0;
    for (std::size_t i = 0; i < C; ++i) {
      b.low_x = std::min(b.low_x, y[i]);
      b.high_x = std::max(b.high_x, y[i]);
      if (d > 1) {
        b.low_y = std::min(b.low_y, y[C + i]);
        b.high_y = std::max(b.high_y, y[C + i]);
      }
    }
    // Written back still in units of the typical length and around the component's own origin; the
    // packing and the final scaling below finish the job.
    for (int l = 0; l < d; ++l)
      for (std::size_t i = 0; i < C; ++i) x[members[i] + N * l] = y[l * C + i];
  }

  // One component stays where its sweeps left it; several are packed, each
  // centred at 0 along the coordinates past the second.
  if (parts.size() > 1) {
    // The gap of 1.0 equals one typical tie length, since the boxes are still in those units.
    // Scaling x back first would make it depend on the caller's scale.
    const std::vector<layout::placement> at = layout::pack_rows(boxes, 1.0, d == 1);
    for (std::size_t p = 0; p < parts.size(); ++p) {
      for (int v : parts[p]) {
        x[v] += at[p].dx;
        if (d > 1) x[v + N] += at[p].dy;
      }
      // The packing shifts only the first two coordinates, so further ones are centred here to
      // keep components from drifting apart in them.
      for (int l = 2; l < d; ++l) {
        double mean = 0;
        for (int v : parts[p]) mean += x[v + N * l];
        mean /= static_cast<double>(parts[p].size());
        for (int v : parts[p]) x[v + N * l] -= mean;
      }
    }
  }
  const std::size_t entries = N * static_cast<std::size_t>(d);
  // Back to the caller's units, for single nodes and packed components alike. A coordinate that is
  // not finite is left in place but clears converged, so the caller can tell.
  for (std::size_t i = 0; i < entries; ++i) {
    x[i] *= unit;
    if (!std::isfinite(x[i])) result.converged = false;
  }
  return result;
}

}  // namespace tarnwick
