// The table of the .Call routines: those whose result is an n x n matrix,
// allocated once by the routine and filled in place (.C would hold the
// output three times: the vector passed, its copy and the one returned).
#ifndef TARNWICK_CALL_ROUTINES_H
#define TARNWICK_CALL_ROUTINES_H

#define R_NO_REMAP
#include <Rinternals.h>
#include <R_ext/Rdynload.h>

#include <vector>

namespace tarnwick {
std::vector<R_CallMethodDef> registered_call_routines();
}

#endif
