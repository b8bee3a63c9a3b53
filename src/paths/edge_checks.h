// The edge-list and sociomatrix checks the public functions of
// tarnwick/{paths,recourse,structure}.h run on their callers before any
// output is written, in the words of core/argument_checks.h (which gives the
// size and node checks): a failed check throws std::invalid_argument whose
// message starts with the routine's name.
#ifndef TARNWICK_PATHS_EDGE_CHECKS_H
#define TARNWICK_PATHS_EDGE_CHECKS_H

#include "core/argument_checks.h"

namespace tarnwick {
namespace paths {

// n and E of an edge list, and every tail and head in 0 .. n-1.
void require_edge_list(const char* routine, const int* edges, int n, int E);

// The n*n ties of a sociomatrix are numbered by int: n must not be negative
// and n*n must fit.
void require_socio_size(const char* routine, int n);

}  // namespace paths
}  // namespace tarnwick

#endif
