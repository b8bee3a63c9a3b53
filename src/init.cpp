// The DLL's entry: R calls R_init_tarnwick when it loads the package.
// Registers every .C routine with its argument count and types, so that R
// refuses a call with the wrong number or types of arguments.
#include "host/r_registry.h"

extern "C" void R_init_tarnwick(DllInfo* dll) {
  std::vector<R_CMethodDef> all;
  for (auto family : {tarnwick::electric_routines, tarnwick::resistance_routines,
                      tarnwick::fast_resistance_routines, tarnwick::paths_routines,
                      tarnwick::recourse_routines, tarnwick::structure_routines,
                      tarnwick::projection_routines, tarnwick::diagnostic_routines}) {
    const std::vector<R_CMethodDef> routines = family();
    all.insert(all.end(), routines.begin(), routines.end());
  }
  all.push_back({nullptr, nullptr, 0, nullptr});
  // R copies the table, so it may live on this stack frame.
  R_registerRoutines(dll, all.data(), nullptr, nullptr, nullptr);
  R_useDynamicSymbols(dll, FALSE);
}
