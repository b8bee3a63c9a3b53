#include "paths/tie_lists.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

namespace tarnwick {
namespace paths {
namespace {

// A weight as a key that sorts and compares without NaN's partial order:
// its bits, with -0 made +0 so that the two zeros are one weight.
std::uint64_t weight_key(double w) {
  if (w == 0) w = 0;
  std::uint64_t bits;
  std::memcpy(&bits, &w, sizeof bits);
  return bits;
}

// One tie in the group of its key node: the other end, the weight's key and
// a tag (its direction, or its index).
struct grouped_tie {
  int other;
  std::uint64_t weight;
  std::size_t tag;

  bool operator<(const grouped_tie& b) const {
    if (other != b.other) return other < b.other;
    if (weight != b.weight) return weight < b.weight;
    return tag < b.tag;
  }
};

// Ties grouped by a key node, each group sorted: group a is
// entries[start[a] .. start[a + 1]). `place(k, key, entry)` says whether tie
// k takes part and fills its key node and entry.
struct tie_groups {
  std::vector<std::size_t> start;
  std::vector<grouped_tie> entries;
};

template <class Place>
tie_groups group_ties(int n, std::size_t m, Place place) {
  tie_groups g;
  g.start.assign(static_cast<std::size_t>(n) + 1, 0);
  int key = 0;
  grouped_tie entry{};
  for (std::size_t k = 0; k < m; ++k)
    if (place(k, key, entry)) ++g.start[static_cast<std::size_t>(key) + 1];
  std::partial_sum(g.start.begin(), g.start.end(), g.start.begin());
  g.entries.resize(g.start.back());
  std::vector<std::size_t> next(g.start.begin(), g.start.end() - 1);
  for (std::size_t k = 0; k < m; ++k)
    if (place(k, key, entry)) g.entries[next[static_cast<std::size_t>(key)]++] = entry;
  for (std::size_t a = 0; a < static_cast<std::size_t>(n); ++a)
    std::sort(g.entries.begin() + static_cast<std::ptrdiff_t>(g.start[a]),
              g.entries.begin() + static_cast<std::ptrdiff_t>(g.start[a + 1]));
  return g;
}

// Non-loop ties by their lower end, tagged 1 when the tail is the lower end.
tie_groups group_by_lower_end(const int* ends, const double* weights, int n, std::size_t m) {
  return group_ties(n, m, [&](std::size_t k, int& key, grouped_tie& e) {
    const int a = ends[k], b = ends[m + k];
    if (a == b) return false;
    key = std::min(a, b);
    e = {std::max(a, b), weight_key(weights[k]), a < b ? std::size_t{1} : std::size_t{0}};
    return true;
  });
}

// Calls `run(up, down)` with the counts of each direction in every run of
// ties between the same two nodes with the same weight; stops and returns
// false as soon as `run` does.
template <class Run>
bool each_run(const tie_groups& g, Run run) {
  for (std::size_t a = 0; a + 1 < g.start.size(); ++a) {
    std::size_t p = g.start[a];
    const std::size_t end = g.start[a + 1];
    while (p < end) {
      const grouped_tie& first = g.entries[p];
      std::size_t up = 0, down = 0;
      for (; p < end && g.entries[p].other == first.other &&
             g.entries[p].weight == first.weight;
           ++p)
        (g.entries[p].tag ? up : down) += 1;
      if (!run(up, down)) return false;
    }
  }
  return true;
}

// The first tie that is not a loop, or m.
std::size_t first_non_loop(const int* ends, std::size_t m) {
  for (std::size_t k = 0; k < m; ++k)
    if (ends[k] != ends[m + k]) return k;
  return m;
}

// Whether tie k has a tie the other way with an equal weight: one pass, to
// turn most lists away before any grouping.
bool has_reverse(const int* ends, const double* weights, std::size_t m, std::size_t k) {
  const int a = ends[k], b = ends[m + k];
  const std::uint64_t w = weight_key(weights[k]);
  for (std::size_t j = 0; j < m; ++j)
    if (ends[j] == b && ends[m + j] == a && weight_key(weights[j]) == w) return true;
  return false;
}

}  // namespace

bool ties_symmetric(const int* ends, const double* weights, int n, std::size_t m) {
  const std::size_t k = first_non_loop(ends, m);
  if (k == m) return true;
  if (!has_reverse(ends, weights, m, k)) return false;
  // Every node as often a tail as a head.
  std::vector<long long> balance(static_cast<std::size_t>(n), 0);
  for (std::size_t j = 0; j < m; ++j) {
    ++balance[static_cast<std::size_t>(ends[j])];
    --balance[static_cast<std::size_t>(ends[m + j])];
  }
  for (long long b : balance)
    if (b != 0) return false;
  const tie_groups g = group_by_lower_end(ends, weights, n, m);
  return each_run(g, [](std::size_t up, std::size_t down) { return up == down; });
}

bool ties_all_reversed(const int* ends, const double* weights, int n, std::size_t m) {
  const std::size_t k = first_non_loop(ends, m);
  if (k == m || !has_reverse(ends, weights, m, k)) return false;
  const tie_groups g = group_by_lower_end(ends, weights, n, m);
  return each_run(g, [](std::size_t up, std::size_t down) { return up > 0 && down > 0; });
}

std::size_t first_parallel_tie(const int* ends, const double* weights, int n, std::size_t m,
                               bool ordered) {
  // Grouped by tail (ordered) or lower end; the weight key is left 0 so that
  // a run is all ties of one pair, ordered by index.
  const tie_groups g = group_ties(n, m, [&](std::size_t k, int& key, grouped_tie& e) {
    const int a = ends[k], b = ends[m + k];
    if (a == b || !(weights[k] > 0)) return false;
    key = ordered ? a : std::min(a, b);
    e = {ordered ? b : std::max(a, b), 0, k};
    return true;
  });
  // Within a run of one pair, sorted by index, every entry after the first
  // repeats it; the earliest of those is the run's second entry.
  std::size_t first = m;
  for (std::size_t a = 0; a + 1 < g.start.size(); ++a)
    for (std::size_t p = g.start[a] + 1; p < g.start[a + 1]; ++p)
      if (g.entries[p].other == g.entries[p - 1].other)
        first = std::min(first, g.entries[p].tag);
  return first;
}

namespace {

// The least and largest of both columns and the distinct numbers among
// them, once every number is known to be an int.
void finish_scan(const int* from, const int* to, std::size_t m, numbered_ends_scan& scan) {
  if (m == 0) return;
  int low = from[0], top = from[0];
  for (const int* column : {from, to})
    for (std::size_t k = 0; k < m; ++k) {
      low = std::min(low, column[k]);
      top = std::max(top, column[k]);
    }
  scan.low = low;
  scan.top = top;
  if (low < 1) return;
  std::vector<unsigned char> seen(static_cast<std::size_t>(top) + 1, 0);
  for (const int* column : {from, to})
    for (std::size_t k = 0; k < m; ++k) seen[static_cast<std::size_t>(column[k])] = 1;
  scan.touched = static_cast<std::size_t>(std::count(seen.begin(), seen.end(), 1));
}

constexpr int int_na = std::numeric_limits<int>::min();

}  // namespace

numbered_ends_scan scan_numbered_ends(const double* from, const double* to, std::size_t m,
                                      int* from_out, int* to_out) {
  numbered_ends_scan scan;
  const double* columns[2] = {from, to};
  int* outs[2] = {from_out, to_out};
  for (int side = 0; side < 2; ++side) {
    const double* x = columns[side];
    int* y = outs[side];
    std::size_t not_whole = m;
    for (std::size_t k = 0; k < m; ++k) {
      const double v = x[k];
      if (std::isnan(v) || !(v < 2147483648.0 && v > -2147483648.0)) {
        scan.status = std::isnan(v) ? 1 : 2;
        scan.row = k;
        scan.side = side;
        return scan;
      }
      const int i = static_cast<int>(v);
      if (not_whole == m && static_cast<double>(i) != v) not_whole = k;
      y[k] = i;
    }
    if (not_whole < m) {
      scan.status = 3;
      scan.row = not_whole;
      scan.side = side;
      return scan;
    }
  }
  finish_scan(from_out, to_out, m, scan);
  return scan;
}

numbered_ends_scan scan_numbered_ends(const int* from, const int* to, std::size_t m) {
  numbered_ends_scan scan;
  const int* columns[2] = {from, to};
  for (int side = 0; side < 2; ++side)
    for (std::size_t k = 0; k < m; ++k)
      if (columns[side][k] == int_na) {
        scan.status = 1;
        scan.row = k;
        scan.side = side;
        return scan;
      }
  finish_scan(from, to, m, scan);
  return scan;
}

}  // namespace paths
}  // namespace tarnwick
