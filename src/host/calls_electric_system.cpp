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
  const std::uint64_t bits = 0x7FF00000000007A2ULL;
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

std::vector<int> read_groups(const int* group, int n, int groups, int argument) {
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
  shape.merged = shape.groups < n;
  shape.exponent = info[1];
  shape.size = std::max(shape.groups, 3);
  fill_electric_system(w, s, shape, system_w, system_s);
}

void call_expand_current_sum(const double* w, int n, const int* group, int groups,
                             const double* sum, int sum_size, int kind, int exponent,
                             double* out) {
  const std::vector<int> merged = read_groups(group, n, groups, 2);
  if (sum_size != std::max(groups, 3))
    fail_input("sum (argument 4) is %d x %d; it must be %d x %d", sum_size, sum_size,
               std::max(groups, 3), std::max(groups, 3));
  if (kind < 0 || kind > 2) fail_input("kind (argument 5) is %d; it must be 0, 1 or 2", kind);
  if (exponent < -1100 || exponent > 1022)
    fail_input("exponent (argument 6) is %d; it must be within -1100 .. 1022", exponent);
  expand_current_sum(w, n, merged, groups, sum, sum_size, current_sum_scale(exponent, kind),
                     na_real(), out);
}

}  // namespace tarnwick
