// The DLL's entry: R calls R_init_tarnwick when it loads the package.
// Registers every .C routine with its argument count and types, so that R
// refuses a call with the wrong number or types of arguments, and turns off
// the search for unregistered symbols.
#include "host/r/call_routines.h"
#include "host/r/routines.h"
#include "host/r/worker_signals.h"

extern "C" void R_init_tarnwick(DllInfo* dll) {
  std::vector<R_CMethodDef> all = tarnwick::registered_routines();
  all.push_back({nullptr, nullptr, 0, nullptr});
  std::vector<R_CallMethodDef> calls = tarnwick::registered_call_routines();
  for (const R_CallMethodDef& d : tarnwick::registered_signal_routines()) calls.push_back(d);
  calls.push_back({nullptr, nullptr, 0});
  // R copies the tables, so they may live on this stack frame.
  R_registerRoutines(dll, all.data(), calls.data(), nullptr, nullptr);
  R_useDynamicSymbols(dll, FALSE);
}
