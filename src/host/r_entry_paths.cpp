// .C entry points of the paths family.
#include "host/r_boundary.h"
#include "host/r_registry.h"

namespace tarnwick {
std::vector<R_CMethodDef> paths_routines() { return {}; }
}  // namespace tarnwick
