// .C entry points of the resistance family.
#include "host/r_boundary.h"
#include "host/r_registry.h"

namespace tarnwick {
std::vector<R_CMethodDef> resistance_routines() { return {}; }
}  // namespace tarnwick
