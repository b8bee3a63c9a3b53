// .C entry points of the structure family.
#include "host/r_boundary.h"
#include "host/r_registry.h"

namespace tarnwick {
std::vector<R_CMethodDef> structure_routines() { return {}; }
}  // namespace tarnwick
