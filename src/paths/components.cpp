// Weakly connected components by union-find.
//
// The routine's defining procedure propagates labels along the ties, pass
// after pass, until a pass changes nothing, and after n + 1 passes writes -1
// into the first n - 1 labels as a non-convergence marker. Its fixed point is
// "every node holds the smallest initial label of its component". Each pass
// carries that smallest label at least one tie further, so it reaches every
// node of a component within n - 1 changing passes and the n-th pass at the
// latest finds no change: with node numbers inside 0 .. n-1 the marker is
// written only for n = 0, where it writes nothing. Union-find reaches the
// same fixed point in one sweep over the ties instead of up to n sweeps.
#include <numeric>
#include <vector>

#include "core/console.h"
#include "paths/structure_internal.h"
#include "paths/kernels.h"

namespace tarnwick {
namespace paths {
namespace {

// Disjoint sets over 0 .. n-1 with union by size and path halving.
class node_sets {
 public:
  explicit node_sets(int n) : parent_(n), size_(n, 1) {
    std::iota(parent_.begin(), parent_.end(), 0);
  }
  int find(int v) {
    while (parent_[v] != v) {
      parent_[v] = parent_[parent_[v]];
      v = parent_[v];
    }
    return v;
  }
  void join(int a, int b) {
    a = find(a);
    b = find(b);
    if (a == b) return;
    if (size_[a] < size_[b]) std::swap(a, b);
    parent_[b] = a;
    size_[a] += size_[b];
  }

 private:
  std::vector<int> parent_, size_;
};

// Gives every node the smallest initial label of its set.
void spread_smallest_labels(node_sets& sets, int* labels, int n) {
  std::vector<int> smallest(n);
  std::vector<char> seen(n, 0);
  for (int v = 0; v < n; ++v) {
    const int r = sets.find(v);
    if (!seen[r] || labels[v] < smallest[r]) smallest[r] = labels[v];
    seen[r] = 1;
  }
  for (int v = 0; v < n; ++v) labels[v] = smallest[sets.find(v)];
}

}  // namespace

void network_components_edges(const int* edges, int* labels, int n, int edge_count) {
  if (n <= 0) return;
  node_sets sets(n);
  const std::size_t E = static_cast<std::size_t>(edge_count);
  for (std::size_t e = 0; e < E; ++e) sets.join(edges[e], edges[E + e]);
  spread_smallest_labels(sets, labels, n);
}

void network_components_socio(const double* socio, int n, int* labels) {
  if (n <= 0) return;
  node_sets sets(n);
  // Storage order (column b, then row a): a tie in either direction joins.
  for (int b = 0; b < n; ++b) {
    if (b % 256 == 255) poll_interrupt();
    const double* column = socio + socio_index(0, b, n);
    for (int a = 0; a < n; ++a)
      if (column[a] > 0 && a != b) sets.join(a, b);
  }
  spread_smallest_labels(sets, labels, n);
}

}  // namespace paths
}  // namespace tarnwick
