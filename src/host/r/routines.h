// The table of every .C routine of the package (routines.cpp).
#ifndef TARNWICK_ROUTINES_H
#define TARNWICK_ROUTINES_H

#define R_NO_REMAP
#include <Rinternals.h>
#include <R_ext/Rdynload.h>

#include <vector>

namespace tarnwick {
std::vector<R_CMethodDef> registered_routines();
}

#endif
