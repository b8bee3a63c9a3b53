// .C entry points of the fast resistance family.
#include "host/calls_fast_resistance.h"
#include "host/r_boundary.h"
#include "host/r_registry.h"

extern "C" {

// Gives R one .C routine of 17 arguments, which go unread to a single call inside run_entry. The
// shim returns void, as .C requires: results reach R only by being written into the argument
// vectors, so the caller must supply a vector for each output.
void get_resistances_fast_symmetric_c(double* socio, double* signs, int* n, int* sources,
                                      int* sinks, int* count, double* resistances,
                                      double* fidelities, double* friend_unit_current,
                                      double* enemy_unit_current, double* friend_current,
                                      double* enemy_current, double* friend_unit_power,
                                      double* enemy_unit_power, double* inverse0,
                                      double* inverse1, double* inverse2) {
  // The lambda captures the parameters by reference, so it has to run before this function
  // returns.
  tarnwick::run_entry("get_resistances_fast_symmetric_c", [&] {
    tarnwick::call_get_resistances_fast_symmetric(
        socio, signs, n, sources, sinks, count, resistances, fidelities, friend_unit_current,
        enemy_unit_current, friend_current, enemy_current, friend_unit_power, enemy_unit_power,
        inverse0, inverse1, inverse2);
  });
}

}  // extern "C"

namespace tarnwick {
namespace {
// Entry i describes parameter i: socio and signs (2 doubles), n to count (4 integers), resistances
// to inverse2 (11 doubles), 2 + 4 + 11 = 17. The check sees types only, so two swapped double
// arguments would pass it.
R_NativePrimitiveArgType get_resistances_fast_symmetric_types[] = {
    REALSXP, REALSXP, INTSXP,  INTSXP,  INTSXP,  INTSXP,  REALSXP, REALSXP, REALSXP,
    REALSXP, REALSXP, REALSXP, REALSXP, REALSXP, REALSXP, REALSXP, REALSXP};
}  // namespace

std::vector<R_CMethodDef> fast_resistance_routines() {
  return {
      {"get_resistances_fast_symmetric_c",
       reinterpret_cast<DL_FUNC>(&get_resistances_fast_symmetric_c), 17,
       get_resistances_fast_symmetric_types},
  };
}
}  // namespace tarnwick
