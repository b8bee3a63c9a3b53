// The two projection routines that take their scratch from R_alloc, which R
// reclaims when the .C call ends. R_alloc raises an R error itself when
// memory runs out, and that error jumps: so every R_alloc call sits between
// two run_entry steps, where no C++ object with a destructor is alive.
#define R_NO_REMAP
#include <R.h>

#include "host/calls_projection.h"
#include "host/r/r_boundary.h"
#include "host/r/staged_projection.h"

namespace tarnwick {
namespace {

template <class T>
T* transient(std::size_t count) {
  return reinterpret_cast<T*>(R_alloc(count, static_cast<int>(sizeof(T))));
}

// The buffers of one call from R_alloc, for `pairs` acting pairs.
projection_buffers transient_buffers(const projection_sizes& sizes,
                                               std::size_t pairs) {
  projection_buffers b;
  b.weights = transient<double>(pairs);
  b.targets = transient<double>(pairs);
  b.positions = transient<double>(sizes.positions);
  b.force = transient<double>(static_cast<std::size_t>(sizes.d));
  b.direction = transient<double>(static_cast<std::size_t>(sizes.d));
  return b;
}

}  // namespace

// Argument 6 is never read.
void staged_projection_all_pairs(double* c, int* n, int* sweep_limit, int* d, int* mode,
                                        int* /* unused */, double* x, int* verbose,
                                        int* result) {
  const char* name = "network_projection_by_connectivity";
  projection_sizes sizes;
  run_entry(name, [&] {
    sizes = check_projection(n, sweep_limit, d, mode, verbose, true);
  });
  const projection_buffers scratch = transient_buffers(sizes, sizes.entries);
  run_entry(name, [&] {
    call_network_projection_by_connectivity(c, sizes, x, result, scratch);
  });
}

void staged_projection_sparsish(double* c, int* n, int* sweep_limit, int* d,
                                                 int* mode, int* /* unused */, double* threshold, double* x,
                                                 int* verbose, int* result) {
  const char* name = "network_projection_by_connectivity_sparsish";
  projection_sizes sizes;
  run_entry(name, [&] {
    sizes = check_projection(n, sweep_limit, d, mode, verbose, true);
  });
  int* offsets = transient<int>(static_cast<std::size_t>(sizes.n) + 1);
  int* cursor = transient<int>(static_cast<std::size_t>(sizes.n));
  std::size_t entries = 0;
  run_entry(name, [&] {
    entries = call_count_projection_neighbours(c, sizes, threshold, offsets);
  });
  int* nodes = transient<int>(entries);
  const projection_buffers scratch = transient_buffers(sizes, entries);
  run_entry(name, [&] {
    call_network_projection_by_connectivity_sparsish(c, sizes, threshold, x, result,
                                                               scratch, offsets, cursor, nodes);
  });
}

}  // namespace tarnwick
