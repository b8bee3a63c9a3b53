// The .Call routines of the dense electrical system: the system's matrices
// and the current sums spread back over the network are allocated once, by
// the routine, at their own size.
#ifndef TARNWICK_ELECTRIC_SYSTEM_CALLS_H
#define TARNWICK_ELECTRIC_SYSTEM_CALLS_H

#define R_NO_REMAP
#include <Rinternals.h>
#include <R_ext/Rdynload.h>

#include <vector>

namespace tarnwick {
std::vector<R_CallMethodDef> electric_system_call_routines();
}

#endif
