// Builds the electrical system of a dense call (electric_system.h): the
// merging of nodes joined by infinite ties, the power-of-two scale, the
// padding to three nodes, and the spreading of the system's current sums
// back over the network's ties.
#include "electric/electric_system.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace tarnwick {
namespace {

bool infinite_tie(const double* w, int n, int i, int j) {
  return i != j && std::isinf(w[i + static_cast<std::size_t>(n) * j]);
}

int find_root(std::vector<int>& parent, int v) {
  while (parent[v] != v) {
    parent[v] = parent[parent[v]];
    v = parent[v];
  }
  return v;
}

// x (n x n) summed by group into groups x groups: first the rows of each
// column in ascending order, then the columns in ascending order (the order
// of the sums fixes their bits).
std::vector<double> sum_by_group(const std::vector<double>& x, int n, const std::vector<int>& group,
                                 int groups) {
  const std::size_t nn = static_cast<std::size_t>(n), g = static_cast<std::size_t>(groups);
  std::vector<double> rows(g * nn, 0.0);
  for (std::size_t j = 0; j < nn; ++j)
    for (std::size_t i = 0; i < nn; ++i) rows[group[i] + g * j] += x[i + nn * j];
  std::vector<double> out(g * g, 0.0);
  for (std::size_t j = 0; j < nn; ++j)
    for (std::size_t a = 0; a < g; ++a) out[a + g * group[j]] += rows[a + g * j];
  return out;
}

// The network's conductances with the off-diagonal infinite ones set to 0.
std::vector<double> finite_part(const double* w, int n) {
  const std::size_t nn = static_cast<std::size_t>(n);
  std::vector<double> finite(w, w + nn * nn);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      if (infinite_tie(w, n, i, j)) finite[i + nn * j] = 0;
  return finite;
}

}  // namespace

std::vector<int> infinite_tie_groups(const double* w, int n) {
  std::vector<int> parent(static_cast<std::size_t>(n));
  std::iota(parent.begin(), parent.end(), 0);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      if (!infinite_tie(w, n, i, j)) continue;
      const int a = find_root(parent, i), b = find_root(parent, j);
      if (a != b) parent[std::max(a, b)] = std::min(a, b);
    }
  // Groups numbered in order of their first node.
  std::vector<int> group(static_cast<std::size_t>(n)), label(static_cast<std::size_t>(n), -1);
  int groups = 0;
  for (int v = 0; v < n; ++v) {
    const int root = find_root(parent, v);
    if (label[root] < 0) label[root] = groups++;
    group[v] = label[root];
  }
  return group;
}

namespace {

// The merged system's conductances (groups x groups, diagonal 0) and signs;
// false when merged nodes hold ties of both signs between them.
bool merged_system(const double* w, const double* s, const electric_system_shape& shape,
                   std::vector<double>& merged_w, std::vector<double>& merged_s) {
  const int n = shape.n;
  const std::size_t nn = static_cast<std::size_t>(n), gg = static_cast<std::size_t>(shape.groups);
  const std::vector<double> finite = finite_part(w, n);
  merged_w = sum_by_group(finite, n, shape.group, shape.groups);
  // Per pair of merged nodes, whether any hostile and any friendly tie joins
  // their members.
  std::vector<char> hostile(gg * gg, 0), friendly(gg * gg, 0);
  for (std::size_t j = 0; j < nn; ++j)
    for (std::size_t i = 0; i < nn; ++i) {
      if (!(finite[i + nn * j] > 0)) continue;
      const std::size_t at = shape.group[i] + gg * shape.group[j];
      (s[i + nn * j] < 1 ? hostile : friendly)[at] = 1;
    }
  merged_s.assign(gg * gg, 1.0);
  for (std::size_t b = 0; b < gg; ++b)
    for (std::size_t a = 0; a < gg; ++a) {
      if (a == b) continue;
      if (hostile[a + gg * b] && friendly[a + gg * b]) return false;
      if (hostile[a + gg * b]) merged_s[a + gg * b] = -1;
    }
  for (std::size_t a = 0; a < gg; ++a) merged_w[a + gg * a] = 0;
  return true;
}

// The even exponent nearest below the largest finite positive value of x
// (0 when there is none), at most 1022; lowered when the smallest would fall
// below 2^-1000 after the division (ties lost to underflow would cut the
// network apart), as far as that needs, but no further than leaves the
// largest below 2^962, where the sums of the solves cannot overflow.
int scale_exponent(const double* x, std::size_t count) {
  double largest = 0, smallest = 0;
  bool any = false;
  for (std::size_t i = 0; i < count; ++i)
    if (std::isfinite(x[i]) && x[i] > 0) {
      largest = any ? std::max(largest, x[i]) : x[i];
      smallest = any ? std::min(smallest, x[i]) : x[i];
      any = true;
    }
  if (!any) return 0;
  const auto even_below = [](int e) { return 2 * static_cast<int>(std::floor(e / 2.0)); };
  int k = std::min(2 * static_cast<int>(std::floor(std::log2(largest) / 2)), 1022);
  const int low = std::ilogb(smallest);
  if (low - k < -1000) k = std::max(even_below(low + 1000), even_below(std::ilogb(largest) - 960) + 2);
  return k;
}

// x (from x from) into the top left of out (size x size), divided by 2^k;
// the rest of out set to `pad`.
void place_scaled(const double* x, std::size_t from, int k, double* out, std::size_t size,
                  double pad) {
  const double scale = std::ldexp(1.0, k);
  for (std::size_t j = 0; j < size; ++j)
    for (std::size_t i = 0; i < size; ++i)
      out[i + size * j] = i < from && j < from
                              ? (k != 0 ? x[i + from * j] / scale : x[i + from * j])
                              : pad;
}

}  // namespace

electric_system_shape electric_system_shape_of(const double* w, const double* s, int n) {
  electric_system_shape shape;
  shape.n = n;
  shape.group = infinite_tie_groups(w, n);
  shape.groups = n ? *std::max_element(shape.group.begin(), shape.group.end()) + 1 : 0;
  shape.merged = shape.groups < n;
  shape.size = std::max(shape.groups, 3);
  const std::size_t nn = static_cast<std::size_t>(n);
  if (shape.merged) {
    std::vector<double> merged_w, merged_s;
    shape.opposite_signs = !merged_system(w, s, shape, merged_w, merged_s);
    if (shape.opposite_signs) return shape;
    shape.exponent = scale_exponent(merged_w.data(), merged_w.size());
  } else {
    shape.exponent = scale_exponent(w, nn * nn);
  }
  return shape;
}

void fill_electric_system(const double* w, const double* s, const electric_system_shape& shape,
                          double* system_w, double* system_s) {
  const std::size_t size = static_cast<std::size_t>(shape.size);
  if (shape.merged) {
    std::vector<double> merged_w, merged_s;
    if (!merged_system(w, s, shape, merged_w, merged_s))
      throw std::invalid_argument("merged nodes hold ties of both signs between them");
    const std::size_t g = static_cast<std::size_t>(shape.groups);
    place_scaled(merged_w.data(), g, shape.exponent, system_w, size, 0.0);
    place_scaled(merged_s.data(), g, 0, system_s, size, 1.0);
  } else {
    const std::size_t n = static_cast<std::size_t>(shape.n);
    place_scaled(w, n, shape.exponent, system_w, size, 0.0);
    place_scaled(s, n, 0, system_s, size, 1.0);
  }
}

double current_sum_scale(int exponent, int kind) {
  switch (kind) {
    case 0: return std::ldexp(1.0, exponent);
    case 1: return 1.0;
    default: return std::ldexp(1.0, exponent / 2);
  }
}

void expand_current_sum(const double* w, int n, const std::vector<int>& group, int groups,
                        const double* sum, int sum_size, double factor, double undetermined,
                        double* out) {
  const std::size_t nn = static_cast<std::size_t>(n), size = static_cast<std::size_t>(sum_size);
  if (groups == n) {
    for (std::size_t j = 0; j < nn; ++j)
      for (std::size_t i = 0; i < nn; ++i) out[i + nn * j] = sum[i + size * j] * factor;
    return;
  }
  const std::vector<double> finite = finite_part(w, n);
  const std::vector<double> merged = sum_by_group(finite, n, group, groups);
  const std::size_t gg = static_cast<std::size_t>(groups);
  for (std::size_t j = 0; j < nn; ++j)
    for (std::size_t i = 0; i < nn; ++i) {
      const std::size_t a = group[i], b = group[j];
      double share = finite[i + nn * j] / merged[a + gg * b];
      if (!std::isfinite(share)) share = 0;
      double value = (sum[a + size * b] * factor) * share;
      if (a == b) value = 0;
      if (infinite_tie(w, n, static_cast<int>(i), static_cast<int>(j))) value = undetermined;
      out[i + nn * j] = value;
    }
}

}  // namespace tarnwick
