// Checked calls of the dense electrical system (calls_electric_system.h).
#include "host/calls_electric_system.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "electric/electric_system.h"
#include "host/checks.h"

namespace tarnwick {
namespace {

// R's NA for doubles: the NaN whose low word is 1954.
double na_real() {
  // The exponent bits are all ones and the rest is not zero, which makes a NaN; the low word 7A2
  // is 7 * 256 + 162 = 1954.
  const std::uint64_t bits = 0x7FF00000000007A2ULL;
  double x;
  // Copying the bytes keeps the pattern exactly; a cast to double would convert the integer's
  // value instead.
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// Returns the host's merged-node numbers as a vector once each is known to lie within 0 .. groups
// - 1. The message counts nodes from 1, but shows the group as it was passed, from 0.
std::vector<int> read_groups(const int* group, int n, int groups, int argument) {
  // No groups are accepted only for no nodes. A negative n fails here as well, since groups cannot
  // be at least 0 and at most n at once, so the copy below gets a valid range.
  if (groups > n || groups < 0 || (n > 0 && groups == 0))
    fail_input("groups is %d; it must be within 1 .. n (%d)", groups, n);
  std::vector<int> merged(group, group + n);
  for (int v = 0; v < n; ++v)
    if (merged[v] < 0 || merged[v] >= groups)
      fail_input("group (argument %d) is %d at node %d; it must be within 0 .. %d", argument,
                 merged[v], v + 1, groups - 1);
  return merged;
}

}  // namespace

// The order of info is shared with call_fill_electric_system, which reads back entries 0 and 1; a
// change to one needs the same change in the other.
void call_electric_system_shape(const double* w, const double* s, int n, int* group, int* info) {
  const electric_system_shape shape = electric_system_shape_of(w, s, n);
  std::copy(shape.group.begin(), shape.group.end(), group);
  info[0] = shape.groups;
  info[1] = shape.exponent;
  info[2] = shape.size;
  info[3] = shape.opposite_signs ? 1 : 0;
}

void call_fill_electric_system(const double* w, const double* s, int n, const int* group,
                               const int* info, double* system_w, double* system_s) {
  electric_system_shape shape;
  shape.n = n;
  shape.groups = info[0];
  shape.group = read_groups(group, n, shape.groups, 3);
  // Fewer groups than nodes means that some nodes share one: 5 nodes in 4 groups are merged, 5 in
  // 5 are not.
  shape.merged = shape.groups < n;
  shape.exponent = info[1];
  // The size is worked out again from groups, not taken from info[2], so the output arrays must
  // hold this many rows and columns: 2 groups still need 3 x 3.
  shape.size = std::max(shape.groups, 3);
  fill_electric_system(w, s, shape, system_w, system_s);
}

void call_expand_current_sum(const double* w, int n, const int* group, int groups,
                             const double* sum, int sum_size, int kind, int exponent,
                             double* out) {
  const std::vector<int> merged = read_groups(group, n, groups, 2);
  // The sum comes from the padded system, so 2 groups must bring a 3 x 3 sum and 7 groups a 7 x 7
  // one.
  if (sum_size != std::max(groups, 3))
    fail_input("sum (argument 4) is %d x %d; it must be %d x %d", sum_size, sum_size,
               std::max(groups, 3), std::max(groups, 3));
  if (kind < 0 || kind > 2) fail_input("kind (argument 5) is %d; it must be 0, 1 or 2", kind);
  if (exponent < -1100 || exponent > 1022)
    fail_input("exponent (argument 6) is %d; it must be within -1100 .. 1022", exponent);
  // R's missing value is passed in as a plain double, built from its bits above, so no R header is
  // needed here.
  expand_current_sum(w, n, merged, groups, sum, sum_size, current_sum_scale(exponent, kind),
                     na_real(), out);
}

// Copies the host's tie rows and checks both ends of each against n. With n = 0 only an empty list
// passes, since no node number is then in range. Ends count from 0 here and from 1 in the
// messages.
system_ties read_system_ties(const int* from, const int* to, const double* weight, int n, int E,
                             bool dense) {
  if (n < 0) fail_input("n is %d; it must be at least 0", n);
  system_ties t;
  t.n = n;
  t.dense = dense;
  t.from.assign(from, from + E);
  t.to.assign(to, to + E);
  t.weight.assign(weight, weight + E);
  for (int r = 0; r < E; ++r)
    if (t.from[r] < 0 || t.from[r] >= n || t.to[r] < 0 || t.to[r] >= n)
      fail_input("tie %d joins nodes %d and %d; they must be within 1 .. n (%d)", r + 1,
                 t.from[r] + 1, t.to[r] + 1, n);
  return t;
}

weak_tie_split call_weak_tie_parts(const system_ties& ties) { return find_weak_tie_parts(ties); }

std::vector<double> call_route_weights(const system_ties& ties, const weak_tie_split& split,
                                       const std::vector<int>& kept, bool series,
                                       std::vector<double>& out, std::vector<double>& back) {
  // The four lists are matched in length first, because the loop below indexes them all by the
  // count of tie_from.
  const std::size_t count = split.tie_from.size();
  if (split.tie_to.size() != count || split.out.size() != count || split.back.size() != count)
    fail_input("the weak ties' ends and conductances must have one value each per tie");
  // Nodes are held against ties.n, not the size of split.part, as only the split's ties need to be
  // filled in for this call.
  for (std::size_t k = 0; k < count; ++k)
    if (split.tie_from[k] < 0 || split.tie_from[k] >= ties.n || split.tie_to[k] < 0 ||
        split.tie_to[k] >= ties.n)
      fail_input("weak tie %zu joins a node outside 1 .. n (%d)", k + 1, ties.n);
  for (int k : kept)
    if (k < 0 || static_cast<std::size_t>(k) >= count)
      fail_input("kept tie %d is not among the %zu weak ties", k + 1, count);
  return route_weights(ties, split, kept, series, out, back);
}

// Completes the split as well as checking it: parts is derived from the labels and the split flag
// is set. Run it before call_route_pairs, check_part_route and call_add_series_sums, which take
// the split's own contents as given and measure their arguments against them.
void check_weak_tie_split(weak_tie_split& split) {
  const std::size_t count = split.tie_from.size();
  const int n = static_cast<int>(split.part.size());
  split.parts = 0;
  for (int v = 0; v < n; ++v) {
    if (split.part[v] < 0) fail_input("part is %d at node %d; it must be at least 1", split.part[v] + 1, v + 1);
    // The count is the highest label plus one, not the number of distinct labels: labels 0, 0, 2
    // give 3 parts, and component must then hold 3 values.
    split.parts = std::max(split.parts, split.part[v] + 1);
  }
  if (split.tie_to.size() != count || split.out.size() != count || split.back.size() != count)
    fail_input("the weak ties' ends and conductances must have one value each per tie");
  for (std::size_t k = 0; k < count; ++k)
    if (split.tie_from[k] < 0 || split.tie_from[k] >= n || split.tie_to[k] < 0 ||
        split.tie_to[k] >= n)
      fail_input("weak tie %zu joins a node outside 1 .. %d", k + 1, n);
  if (split.component.size() != static_cast<std::size_t>(split.parts))
    fail_input("component has %zu values; it must have one per part (%d)",
               split.component.size(), split.parts);
  // Components are numbered within the range of the parts, as there can be no more components than
  // parts.
  for (int c : split.component)
    if (c < 0 || c >= split.parts)
      fail_input("component %d is not a part (1 .. %d)", c + 1, split.parts);
  // Set only once every check has passed; after a throw the flag is unchanged, although parts may
  // already have been recounted.
  split.split = true;
}

pair_routes call_route_pairs(const weak_tie_split& split, const std::vector<int>& a,
                             const std::vector<int>& b) {
  const int n = static_cast<int>(split.part.size());
  // Equal lengths come first, since the loop reads b at the indices of a. A pair with both ends at
  // one node is accepted, and so is an empty list.
  if (a.size() != b.size()) fail_input("the pairs' sources and sinks must have one value each");
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] < 0 || a[i] >= n || b[i] < 0 || b[i] >= n)
      fail_input("pair %zu: its nodes must be within 1 .. %d", i + 1, n);
  return route_pairs(split, a, b);
}

void check_part_route(const weak_tie_split& split, const part_route& route) {
  for (int k : route.ties)
    if (k < 0 || static_cast<std::size_t>(k) >= split.tie_from.size())
      fail_input("the route's tie %d is not among the %zu weak ties", k + 1,
                 split.tie_from.size());
  // Only a series route uses its start, sides and directions, so a route that is not in series may
  // leave them at their defaults.
  if (!route.series) return;
  if (route.p < 0 || route.p >= split.parts)
    fail_input("the route starts at part %d; it must be within 1 .. %d", route.p + 1,
               split.parts);
  // Entry k of sides and of forward belongs to entry k of ties: 2 ties among 5 parts need 2 sides
  // of 5 values each and 2 directions.
  if (route.sides.size() != route.ties.size() || route.forward.size() != route.ties.size())
    fail_input("a series route needs its sides and directions per tie");
  for (const std::vector<int>& side : route.sides) {
    if (side.size() != static_cast<std::size_t>(split.parts))
      fail_input("a side of the route has %zu parts; it must have %d", side.size(), split.parts);
    // The values are themselves part numbers, each naming the least part on its side, so they
    // share the parts' range.
    for (int x : side)
      if (x < 0 || x >= split.parts) fail_input("a side of the route names part %d", x + 1);
  }
}

std::vector<int> call_part_components(int parts, const std::vector<int>& p,
                                      const std::vector<int>& q) {
  // Zero parts are allowed, but then only without joins, as the loop below refuses every end.
  if (parts < 0) fail_input("parts is %d; it must be at least 0", parts);
  if (p.size() != q.size()) fail_input("the joins' ends must have one value each per join");
  for (std::size_t k = 0; k < p.size(); ++k)
    if (p[k] < 0 || p[k] >= parts || q[k] < 0 || q[k] >= parts)
      fail_input("join %zu joins a part outside 1 .. parts (%d)", k + 1, parts);
  return part_components(parts, p, q);
}

void call_add_series_sums(const weak_tie_split& split, const std::vector<double>& raised_out,
                          std::vector<double>& resistance_sum,
                          std::vector<double>& kirchhoff_index) {
  // All sizes are checked before the sums are touched, because add_series_sums changes both
  // vectors in place and a refusal must not leave them half updated.
  if (raised_out.size() != split.tie_from.size())
    fail_input("raised_out has %zu values; it must have one per weak tie (%zu)",
               raised_out.size(), split.tie_from.size());
  if (resistance_sum.size() != split.part.size() || kirchhoff_index.size() != split.part.size())
    fail_input("the resistance sums and Kirchhoff indices must have one value per node (%zu)",
               split.part.size());
  add_series_sums(split, raised_out, resistance_sum, kirchhoff_index);
}

}  // namespace tarnwick
