// What each path kernel allocates at its peak, from the sizes its buffers
// take (network.h, search.h, bucket_search.h, geodesic_counts.h,
// betweenness.cpp, source_sums.cpp, clustering*.cpp, recourse_full.cpp,
// components.cpp, transitivity.cpp).
// Vectors filled by appending count twice their length (their capacity may
// double). Callers compare the estimate with their limit before anything
// large is allocated.
#include <algorithm>
#include <cmath>

#include "core/threads.h"
#include "paths/kernels.h"

namespace tarnwick {
namespace paths {
namespace {

// The network of one call: out- and in-slots (16 bytes each), the slot of
// each edge both ways, the lengths while it is built, the slot starts.
double network_bytes(double n, double E) { return 48 * E + 16 * n; }

// One search: the heap (at most E + 1 entries of 16 bytes), its flags,
// zeros and settle order, and the ring of the bucket search (up to 4,096
// buckets holding at most E entries).
double search_bytes(double n, double E) { return 32 * (E + 1) + 9 * n + 8 * E + 4096 * 24; }

// A source's counting pass: the search, its distances, the best ties
// (9 bytes a node), the order, counts, zeros, flags and predecessor starts
// (33 a node) and the predecessor ties and tails (two ints per tie).
double counting_bytes(double n, double E) {
  return search_bytes(n, E) + 8 * n + 9 * n + 33 * n + 16 * E;
}

// The host's edge list (two ints and a weight per edge), twice.
double host_edges(double E) { return 2 * 16 * E; }

}  // namespace

double path_peak_bytes(path_kernel kernel, double n, double E, double rows, double columns,
                       bool dense, int threads, double* scratch) {
  const double square = 8 * n * n;
  // Chunks of 16 sources (betweenness: 4 of an edge list, at least n / 32
  // of a sociomatrix): a run keeps no more buffers than its chunks can use.
  const double items = kernel == path_kernel::distances ? rows : n;
  const double size = kernel != path_kernel::betweenness ? 16 : dense ? std::max(16.0, n / 32) : 4;
  const double chunks = std::ceil(items / size);
  const int used = static_cast<int>(std::min<double>(thread_count(threads), std::max(1.0, chunks)));
  const double buffers = static_cast<double>(buffers_for(used));
  const double chunk_rows = std::min(16.0, rows);
  double fixed = 0, per_buffer = 0;
  switch (kernel) {
    case path_kernel::distances:
      // A chunk's 16 distance vectors per buffer; the matrix written.
      fixed = network_bytes(n, E) + host_edges(E) + 2 * 8 * rows * columns;
      per_buffer = search_bytes(n, E) + chunk_rows * 8 * n;
      break;
    case path_kernel::closeness:
      // Up to twice the ties (both ways) and their copy in the kernel.
      fixed = network_bytes(n, 2 * E) + 24 * E + host_edges(E) + 4 * 8 * n;
      per_buffer = search_bytes(n, 2 * E) + 8 * n;
      break;
    case path_kernel::betweenness:
      // A source's counting, the accumulation (three n-vectors, one per
      // tie) and the chunk's tie and node sums; the sums returned, and the
      // running sums beside a chunk's on the host.
      fixed = network_bytes(n, E) + (dense ? 2 * square : host_edges(E)) + 4 * 8 * (E + n);
      per_buffer = counting_bytes(n, E) + 24 * n + 8 * E + 8 * (E + n);
      break;
    case path_kernel::clustering:
      // The tie lists both ways (an int and a double an entry), the sorted
      // orders, the strengths and ratios; an n x n tie matrix and its
      // transposed copy where the dense sums run (a sociomatrix's copy of
      // the call beside it). A strip of n doubles (four on the dense sums)
      // per buffer.
      fixed = 36 * E + 16 * n + host_edges(E) + 2 * 4 * 8 * n + (dense ? 3 * square : 0);
      per_buffer = (dense ? 32 : 8) * n;
      break;
    case path_kernel::recourse: {
      const double table = 8 * n * E;
      if (rows == 1 && columns == 1) {
        // One pair: the routine's edge-path table.
        fixed = table + host_edges(E);
      } else if (rows == 1) {
        // One source: the routine's table, the host's and the call's copy.
        fixed = 3 * table + host_edges(E);
      } else {
        // All pairs: the distances of every searched (edge, end), at most
        // 2E rows of n doubles; per buffer the largest of the three loops'.
        // Marking: a source's counting, a flag and a key per (edge, end).
        // Detour searches: a copy of the network and weights, one search.
        // Values: a source's counting, its path table by columns (about
        // 16 n entries of 16 bytes and an addition of 12 each), the
        // table's dense column and per-edge scratch.
        fixed = 2 * table + host_edges(E);
        const double entries = 16 * n;
        per_buffer = std::max({counting_bytes(n, E) + 34 * E,
                               48 * E + 16 * n + search_bytes(n, E),
                               counting_bytes(n, E) + 48 * n + 37 * E + 2 * (16 + 12) * entries});
      }
      break;
    }
    case path_kernel::components:
      // The host's ends (two ints a tie, and the call's copy), the labels
      // and their copy, the sets' parents and sizes, the smallest labels
      // and their flags.
      fixed = 16 * E + 8 * n + 8 * n + 5 * n;
      break;
    case path_kernel::transitivity:
      // The host's ends and weights and the call's copies; per node the
      // list starts (three arrays of 8 bytes) and the values with their
      // copy; per tie two arcs (8 bytes each) and two neighbour entries (an
      // int and a weight). A mark per node per buffer.
      fixed = 16 * E + 16 * E + 24 * (n + 1) + 16 * n + 16 * E + 24 * E;
      per_buffer = 4 * n;
      break;
  }
  if (scratch) *scratch = buffers * per_buffer;
  return fixed + buffers * per_buffer;
}

}  // namespace paths
}  // namespace tarnwick
