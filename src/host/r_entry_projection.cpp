// .C entry points of the projection family.
#include "host/r_boundary.h"
#include "host/r_registry.h"

namespace tarnwick {
std::vector<R_CMethodDef> projection_routines() { return {}; }
}  // namespace tarnwick
