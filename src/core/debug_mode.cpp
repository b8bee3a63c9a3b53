// The library's only state: the verbosity level the host may set.
#include "tarnwick/host.h"

extern "C" {
int debug_mode = 0;
extern const int debug_mode_adapt;
const int debug_mode_adapt = 0;
}
