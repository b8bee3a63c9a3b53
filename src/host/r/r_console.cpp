// Console and interrupts inside R: text goes through Rprintf, so it reaches
// R's console in every front end; interrupts are polled without jumping.
#define R_NO_REMAP
#include <csetjmp>

#include <R.h>
#include <Rinternals.h>
#include <R_ext/Print.h>

#include "core/console.h"

namespace tarnwick {

void console_write(const std::string& text) {
  Rprintf("%s", text.c_str());
  R_FlushConsole();
}

namespace {
void check_interrupt(void*) { R_CheckUserInterrupt(); }
}  // namespace

void poll_interrupt() {
  // R_CheckUserInterrupt may jump; R_ToplevelExec returns FALSE instead.
  if (!R_ToplevelExec(check_interrupt, nullptr)) throw interrupted();
}

namespace {
// Calls the package's native_progress(done), which passes it on to the
// reporter its R caller set up (or does nothing without one).
SEXP call_progress(void* data) {
  const double done = *static_cast<const double*>(data);
  SEXP name = PROTECT(Rf_mkString("tarnwick"));
  SEXP ns = PROTECT(R_FindNamespace(name));
  SEXP fn = PROTECT(Rf_findFun(Rf_install("native_progress"), ns));
  SEXP value = PROTECT(Rf_ScalarReal(done));
  SEXP call = PROTECT(Rf_lang2(fn, value));
  Rf_eval(call, ns);
  UNPROTECT(5);
  return R_NilValue;
}

// R unwinding out of the reporter (an interrupt or an error in it) comes
// back here instead of jumping over the C++ frames of the call.
void stop_unwinding(void* jump_buffer, Rboolean jump) {
  if (jump) std::longjmp(*static_cast<std::jmp_buf*>(jump_buffer), 1);
}
}  // namespace

void report_progress(double done) {
  // Unlike R_ToplevelExec, R_UnwindProtect keeps the caller's condition
  // handlers, through which progress reaches the user.
  SEXP token = PROTECT(R_MakeUnwindCont());
  std::jmp_buf jump_buffer;
  double value = done;
  if (setjmp(jump_buffer)) {
    UNPROTECT(1);
    throw interrupted();
  }
  R_UnwindProtect(call_progress, &value, stop_unwinding, &jump_buffer, token);
  UNPROTECT(1);
}

}  // namespace tarnwick
