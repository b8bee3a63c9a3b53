// .C entry points of the projection family. The first two take their scratch
// from R_alloc, which R reclaims when the .C call ends. R_alloc raises an R
// error itself when memory runs out, and that error jumps: so every R_alloc
// call sits between two run_entry steps, where no C++ object with a
// destructor is alive. The third variant uses the heap inside run_entry.
#define R_NO_REMAP
#include <R.h>

#include "host/calls_projection.h"
#include "host/r_boundary.h"
#include "host/r_registry.h"

namespace {

template <class T>
T* transient(std::size_t count) {
  return reinterpret_cast<T*>(R_alloc(count, static_cast<int>(sizeof(T))));
}

// The buffers of one call from R_alloc, for `pairs` acting pairs.
tarnwick::projection_buffers transient_buffers(const tarnwick::projection_sizes& sizes,
                                               std::size_t pairs) {
  tarnwick::projection_buffers b;
  b.weights = transient<double>(pairs);
  b.targets = transient<double>(pairs);
  b.positions = transient<double>(sizes.positions);
  b.force = transient<double>(static_cast<std::size_t>(sizes.d));
  b.direction = transient<double>(static_cast<std::size_t>(sizes.d));
  return b;
}

}  // namespace

extern "C" {

// Argument 6 is never read.
void network_projection_by_connectivity(double* c, int* n, int* sweep_limit, int* d, int* mode,
                                        int* /* unused */, double* x, int* verbose,
                                        int* result) {
  const char* name = "network_projection_by_connectivity";
  tarnwick::projection_sizes sizes;
  tarnwick::run_entry(name, [&] {
    sizes = tarnwick::check_projection(n, sweep_limit, d, mode, verbose, true);
  });
  const tarnwick::projection_buffers scratch = transient_buffers(sizes, sizes.entries);
  tarnwick::run_entry(name, [&] {
    tarnwick::call_network_projection_by_connectivity(c, sizes, x, result, scratch);
  });
}

void network_projection_by_connectivity_sparsish(double* c, int* n, int* sweep_limit, int* d,
                                                 int* mode, int* /* unused */, double* threshold, double* x,
                                                 int* verbose, int* result) {
  const char* name = "network_projection_by_connectivity_sparsish";
  tarnwick::projection_sizes sizes;
  tarnwick::run_entry(name, [&] {
    sizes = tarnwick::check_projection(n, sweep_limit, d, mode, verbose, true);
  });
  int* offsets = transient<int>(static_cast<std::size_t>(sizes.n) + 1);
  int* cursor = transient<int>(static_cast<std::size_t>(sizes.n));
  std::size_t entries = 0;
  tarnwick::run_entry(name, [&] {
    entries = tarnwick::call_count_projection_neighbours(c, sizes, threshold, offsets);
  });
  int* nodes = transient<int>(entries);
  const tarnwick::projection_buffers scratch = transient_buffers(sizes, entries);
  tarnwick::run_entry(name, [&] {
    tarnwick::call_network_projection_by_connectivity_sparsish(c, sizes, threshold, x, result,
                                                               scratch, offsets, cursor, nodes);
  });
}

// Arguments 6 and 8 are never read.
void network_projection_by_connectivity_trial(double* c, int* n, int* sweep_limit, int* d,
                                              int* mode, int* /* unused */, double* x,
                                              int* /* unused */, int* result) {
  tarnwick::run_entry("network_projection_by_connectivity_trial", [&] {
    tarnwick::call_network_projection_by_connectivity_trial(c, n, sweep_limit, d, mode, x, result);
  });
}

}  // extern "C"

namespace tarnwick {
namespace {
// The arguments that are never read (6, and 8 of the third variant) are
// integer vectors (callers pass 0L): with a full type array R checks every
// argument's type, so a double N or a character matrix is refused instead
// of being misread.
R_NativePrimitiveArgType all_pairs_types[] = {REALSXP, INTSXP, INTSXP, INTSXP, INTSXP,
                                              INTSXP,  REALSXP, INTSXP, INTSXP};
R_NativePrimitiveArgType sparsish_types[] = {REALSXP, INTSXP,  INTSXP,  INTSXP, INTSXP,
                                             INTSXP,  REALSXP, REALSXP, INTSXP, INTSXP};
R_NativePrimitiveArgType trial_types[] = {REALSXP, INTSXP,  INTSXP, INTSXP, INTSXP,
                                          INTSXP,  REALSXP, INTSXP, INTSXP};
}  // namespace

std::vector<R_CMethodDef> projection_routines() {
  return {
      {"network_projection_by_connectivity",
       reinterpret_cast<DL_FUNC>(&network_projection_by_connectivity), 9, all_pairs_types},
      {"network_projection_by_connectivity_sparsish",
       reinterpret_cast<DL_FUNC>(&network_projection_by_connectivity_sparsish), 10,
       sparsish_types},
      {"network_projection_by_connectivity_trial",
       reinterpret_cast<DL_FUNC>(&network_projection_by_connectivity_trial), 9, trial_types},
  };
}
}  // namespace tarnwick
