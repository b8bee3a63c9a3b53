#include "core/chunk_grid.h"

#include <algorithm>
#include <cmath>

namespace tarnwick {
namespace {

// At least `least` items per chunk, at most `most` chunks.
double capped(double count, double least, double most) {
  return std::max(least, std::ceil(count / most));
}

}  // namespace

double chunk_items(chunk_kind kind, double count) {
  switch (kind) {
    // Each chunk factorises the network (n^3 / 3) and returns its six n x n
    // current sums, which the caller holds until it adds them in order: six
    // chunks, shared evenly by 1, 2, 3 or 6 workers.
    case chunk_kind::dense_pairs: return capped(count, 2000, 6);
    // Each chunk chooses its solver and factorises anew.
    case chunk_kind::sparse_pairs: return capped(count, 256, 16);
    // Each chunk's result is a value per node and tie.
    case chunk_kind::flow_ties: return capped(count, 4096, 16);
    // Each chunk spreads its sources (4 at a time) over every thread.
    case chunk_kind::betweenness_sources: return capped(count, 16, 32);
    case chunk_kind::distance_sources: return capped(count, 16, 64);
  }
  return std::max(1.0, count);
}

}  // namespace tarnwick
