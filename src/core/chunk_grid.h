// The chunk grid of the heavy computations: how many items (pairs, ties or
// sources) each chunk takes, from the kind of work and the item count
// alone. The chunks are what workers run and what progress counts; as the
// grid never depends on the workers, neither do the results.
#ifndef TARNWICK_CORE_CHUNK_GRID_H
#define TARNWICK_CORE_CHUNK_GRID_H

namespace tarnwick {

enum class chunk_kind {
  dense_pairs = 0,          // pairs solved on one dense factor per chunk
  sparse_pairs = 1,         // pairs solved on one sparse factor per chunk
  flow_ties = 2,            // ties of current-flow betweenness
  betweenness_sources = 3,  // sources of geodesic betweenness
  distance_sources = 4      // sources of distances and closeness
};

constexpr int chunk_kind_count = 5;

// Items per chunk (at least 1) for `count` items of `kind`; the last chunk
// may be shorter.
double chunk_items(chunk_kind kind, double count);

}  // namespace tarnwick

#endif
