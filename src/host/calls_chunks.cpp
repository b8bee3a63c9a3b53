/*
 * Hands the host the number of items per chunk for a kind of work, refusing bad arguments before
 * the grid is asked.
 */
#include "host/calls_chunks.h"

#include <cmath>

#include "core/chunk_grid.h"
#include "host/checks.h"

namespace tarnwick {

void call_chunk_items(const int* kind, const double* count, double* items) {
  if (*kind < 0 || *kind >= chunk_kind_count)
    fail_input("kind (argument 1) is %d; it must be a code from 0 to %d", *kind,
               chunk_kind_count - 1);
  // Negating the comparison makes NaN fail too.
  if (!(*count >= 0) || !std::isfinite(*count))
    fail_input("count (argument 2) is %g; it must be a count, at least 0", *count);
  *items = chunk_items(static_cast<chunk_kind>(*kind), *count);
}

}  // namespace tarnwick
