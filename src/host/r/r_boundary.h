// The one way a host entry point is run from R: the body runs inside a try
// block; any C++ exception is caught, its message copied into a local buffer,
// and only after the try scope has closed (every destructor of the call has
// run, every working matrix is released) is the R error raised. Rf_error
// jumps, so it must never be called with live C++ objects on the stack.
#ifndef TARNWICK_R_BOUNDARY_H
#define TARNWICK_R_BOUNDARY_H

#define R_NO_REMAP
#include <R_ext/Error.h>

#include <cstdio>
#include <new>

#include <scythestat/error.h>

#include "host/checks.h"
#include "core/console.h"

namespace tarnwick {

template <class Body>
void run_entry(const char* routine, Body&& body) {
  char message[1024];
  bool failed = true;
  try {
    body();
    failed = false;
  } catch (const bad_input& e) {
    std::snprintf(message, sizeof message, "%s: %s", routine, e.what());
  } catch (const interrupted&) {
    std::snprintf(message, sizeof message, "%s: interrupted by the user", routine);
  } catch (const scythe::scythe_exception& e) {
    std::snprintf(message, sizeof message, "%s: error in the matrix library: %s", routine,
                  e.message().c_str());
  } catch (const std::bad_alloc&) {
    std::snprintf(message, sizeof message, "%s: out of memory", routine);
  } catch (const std::exception& e) {
    std::snprintf(message, sizeof message, "%s: %s", routine, e.what());
  } catch (...) {
    std::snprintf(message, sizeof message, "%s: unknown C++ error", routine);
  }
  if (failed) Rf_error("%s", message);
}

}  // namespace tarnwick

#endif
