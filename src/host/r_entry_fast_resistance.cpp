// .C entry points of the fast resistance family.
#include "host/r_boundary.h"
#include "host/r_registry.h"

namespace tarnwick {
std::vector<R_CMethodDef> fast_resistance_routines() { return {}; }
}  // namespace tarnwick
