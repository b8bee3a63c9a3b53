// .C routine for tests of the error boundary.
#include "host/calls_diagnostics.h"
#include "host/r_boundary.h"
#include "host/r_registry.h"

// Passes R's integer `kind` by pointer to call_force_error inside run_entry, and lists this one
// routine for registration.
extern "C" void tarnwick_force_error_c(int* kind) {
  tarnwick::run_entry("tarnwick_force_error_c", [&] { tarnwick::call_force_error(kind); });
}

namespace tarnwick {
namespace {
// Lives at namespace scope because the returned table holds only a pointer to it.
R_NativePrimitiveArgType force_error_types[] = {INTSXP};
}
std::vector<R_CMethodDef> diagnostic_routines() {
  return {{"tarnwick_force_error_c", reinterpret_cast<DL_FUNC>(&tarnwick_force_error_c), 1,
           force_error_types}};
}
}  // namespace tarnwick
