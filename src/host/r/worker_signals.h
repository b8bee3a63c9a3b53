// The .Call routines that keep SIGINT off the chunk runner's messages.
#ifndef TARNWICK_WORKER_SIGNALS_H
#define TARNWICK_WORKER_SIGNALS_H

#define R_NO_REMAP
#include <Rinternals.h>
#include <R_ext/Rdynload.h>

#include <vector>

namespace tarnwick {
std::vector<R_CallMethodDef> registered_signal_routines();
}

#endif
