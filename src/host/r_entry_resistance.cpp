// .C entry points of the resistance family.
#include "host/calls_resistance.h"
#include "host/r_boundary.h"
#include "host/r_registry.h"

extern "C" {

// Connects R's .C interface to two resistance routines: one takes a single source and sink, the
// other vectors of them with a pair count. Both shims only forward pointers, and do so inside
// run_entry, so reading and checking the values is left to the call_ functions. The table below
// must repeat each shim's parameter order.
void solve_volts_notsymmetric_c(double* socio, double* signs, int* n, int* source, int* sink,
                                double* resistance, double* fidelity, double* volts,
                                double* totals) {
  tarnwick::run_entry("solve_volts_notsymmetric_c", [&] {
    tarnwick::call_solve_volts_notsymmetric(socio, signs, n, source, sink, resistance, fidelity,
                                            volts, totals);
  });
}

// sources and sinks are separate vectors governed by one pair_count, which is itself an integer
// vector passed by pointer.
void get_resistances_c(double* socio, double* signs, int* n, int* sources, int* sinks,
                       int* pair_count, double* resistances, double* fidelities,
                       double* weighted_friends, double* weighted_enemies, double* friend_sum,
                       double* enemy_sum, double* root_friends, double* root_enemies) {
  tarnwick::run_entry("get_resistances_c", [&] {
    tarnwick::call_get_resistances(socio, signs, n, sources, sinks, pair_count, resistances,
                                   fidelities, weighted_friends, weighted_enemies, friend_sum,
                                   enemy_sum, root_friends, root_enemies);
  });
}

}  // extern "C"

namespace tarnwick {
namespace {
// Matches solve_volts_symmetric_c entry for entry, so R's type check can't tell a call to one
// routine from a call meant for the other.
R_NativePrimitiveArgType solve_volts_notsymmetric_types[] = {REALSXP, REALSXP, INTSXP,
                                                             INTSXP,  INTSXP,  REALSXP,
                                                             REALSXP, REALSXP, REALSXP};
// Two doubles, four integers (n to pair_count) and eight doubles: 2 + 4 + 8 = 14.
R_NativePrimitiveArgType get_resistances_types[] = {REALSXP, REALSXP, INTSXP,  INTSXP,  INTSXP,
                                                    INTSXP,  REALSXP, REALSXP, REALSXP, REALSXP,
                                                    REALSXP, REALSXP, REALSXP, REALSXP};
}  // namespace

// R reads as many types as the count says, so a count above the array's length would read past its
// end.
std::vector<R_CMethodDef> resistance_routines() {
  return {
      {"solve_volts_notsymmetric_c", reinterpret_cast<DL_FUNC>(&solve_volts_notsymmetric_c), 9,
       solve_volts_notsymmetric_types},
      {"get_resistances_c", reinterpret_cast<DL_FUNC>(&get_resistances_c), 14,
       get_resistances_types},
  };
}
}  // namespace tarnwick
