// The symmetry test of an edge list and the list of all node pairs.
#include <algorithm>
#include <tuple>
#include <vector>

#include "paths/kernels.h"
#include "tarnwick/structure.h"

namespace tarnwick {

long long pair_count(int n) {
  return n <= 1 ? 0 : static_cast<long long>(n) * (n - 1) / 2;
}

namespace paths {

// The greedy pairing takes the lowest unpaired edge a and looks for the first
// edge after it (paired or not) that runs the other way. Edges sorted by
// (tail, head, position) turn that search into one binary search.
int sym_test(const int* edges, const double* weights, int edge_count) {
  if (edge_count <= 0) return 0;
  const std::size_t E = static_cast<std::size_t>(edge_count);
  const int* tail = edges;
  const int* head = edges + E;
  std::vector<int> order(E);
  for (std::size_t e = 0; e < E; ++e) order[e] = static_cast<int>(e);
  auto key = [&](int e) { return std::make_tuple(tail[e], head[e], e); };
  std::sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });

  std::vector<char> unpaired(E, 1);
  int left = edge_count;
  int a = 0;
  for (;;) {
    // First edge after a from head(a) to tail(a).
    const auto wanted = std::make_tuple(head[a], tail[a], a + 1);
    const auto it = std::lower_bound(order.begin(), order.end(), wanted,
                                     [&](int e, const auto& w) { return key(e) < w; });
    if (it == order.end() || tail[*it] != head[a] || head[*it] != tail[a]) break;
    const int i = *it;
    if (weights[i] != weights[a]) break;  // a NaN weight never matches
    // a is the lowest unpaired edge, so the next one lies above it.
    unpaired[a] = 0;
    --left;
    if (unpaired[i]) {
      unpaired[i] = 0;
      --left;
    }
    while (a < edge_count && !unpaired[a]) ++a;
    if (a == edge_count) break;
  }
  return left;
}

void pair_sequence_straight(int n, int* pairs) {
  const long long P = pair_count(n);
  long long k = 0;
  for (int u = 1; u < n; ++u)
    for (int v = u + 1; v <= n; ++v) {
      pairs[k] = u;
      pairs[P + k] = v;
      ++k;
    }
}

}  // namespace paths
}  // namespace tarnwick
