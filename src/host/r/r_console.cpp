// Console and interrupts inside R: text goes through Rprintf, so it reaches
// R's console in every front end; interrupts are polled without jumping.
#define R_NO_REMAP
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

}  // namespace tarnwick
