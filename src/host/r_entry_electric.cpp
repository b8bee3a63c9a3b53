// .C entry points of the electrical family.
#include "host/calls_electric.h"
#include "host/r_boundary.h"
#include "host/r_registry.h"

extern "C" {

// Exposes two routines to R's .C interface, each as a shim and a table row. The shim runs its
// call_ function inside run_entry and hands on R's pointers unread, so even single numbers such as
// n stay int*. The row gives R the name, address, argument count and types. A changed parameter
// list therefore needs the shim, the count and the type array changed together.
void process_for_enemies_c(double* socio, double* signs, double* volts, double* friends,
                           double* enemies, double* total, double* fidelity, int* n) {
  tarnwick::run_entry("process_for_enemies_c", [&] {
    tarnwick::call_process_for_enemies(socio, signs, volts, friends, enemies, total, fidelity, n);
  });
}

void solve_volts_symmetric_c(double* socio, double* signs, int* n, int* source, int* sink,
                             double* resistance, double* fidelity, double* volts,
                             double* totals) {
  tarnwick::run_entry("solve_volts_symmetric_c", [&] {
    tarnwick::call_solve_volts_symmetric(socio, signs, n, source, sink, resistance, fidelity,
                                         volts, totals);
  });
}

}  // extern "C"

namespace tarnwick {
namespace {
R_NativePrimitiveArgType process_for_enemies_types[] = {REALSXP, REALSXP, REALSXP, REALSXP,
                                                        REALSXP, REALSXP, REALSXP, INTSXP};
// Follows the parameter order: two double vectors, three integer ones (n, source, sink), then four
// doubles: 2 + 3 + 4 = 9, the count in the table.
R_NativePrimitiveArgType solve_volts_symmetric_types[] = {REALSXP, REALSXP, INTSXP,
                                                          INTSXP,  INTSXP,  REALSXP,
                                                          REALSXP, REALSXP, REALSXP};
}  // namespace

std::vector<R_CMethodDef> electric_routines() {
  return {
      {"process_for_enemies_c", reinterpret_cast<DL_FUNC>(&process_for_enemies_c), 8,
       process_for_enemies_types},
      {"solve_volts_symmetric_c", reinterpret_cast<DL_FUNC>(&solve_volts_symmetric_c), 9,
       solve_volts_symmetric_types},
  };
}
}  // namespace tarnwick
