// The test oracle (a direct transcription of the betweenness procedure, full
// n^3 tie-path tables) as a .C routine, so a benchmark can time it beside
// the library. Compiled by bench/peers/peers.R, never part of the package.
#define R_NO_REMAP
#include <R.h>

#include "paths_transcription.h"

namespace tarnwick {
void console_write(const std::string& text) { Rprintf("%s", text.c_str()); }
}  // namespace tarnwick

extern "C" void transcription_full_socio(double* socio, double* ties, double* nodes, int* n,
                                         int* k) {
  transcription::betweenness_geodesic_full_socio(socio, ties, nodes, *n, *k);
}
