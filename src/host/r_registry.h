// Each family's shim file lists its .C routines; r_init.cpp registers them.
#ifndef TARNWICK_R_REGISTRY_H
#define TARNWICK_R_REGISTRY_H

#define R_NO_REMAP
#include <Rinternals.h>
#include <R_ext/Rdynload.h>

#include <vector>

namespace tarnwick {
std::vector<R_CMethodDef> electric_routines();
std::vector<R_CMethodDef> resistance_routines();
std::vector<R_CMethodDef> fast_resistance_routines();
std::vector<R_CMethodDef> paths_routines();
std::vector<R_CMethodDef> recourse_routines();
std::vector<R_CMethodDef> structure_routines();
std::vector<R_CMethodDef> projection_routines();
std::vector<R_CMethodDef> diagnostic_routines();
}  // namespace tarnwick

#endif
