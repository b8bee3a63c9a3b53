// The chunk grid (core/chunk_grid.h) as the host calls it: the kind of work
// (a code of chunk_kind) and the item count; the items per chunk.
#ifndef TARNWICK_CALLS_CHUNKS_H
#define TARNWICK_CALLS_CHUNKS_H

namespace tarnwick {

void call_chunk_items(const int* kind, const double* count, double* items);

}  // namespace tarnwick

#endif
