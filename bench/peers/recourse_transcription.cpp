// The recourse test oracle (the transcription of the defining procedure:
// linear-scan searches, full tables, one search per destination and edge)
// as a .C routine, so that a benchmark can time it beside the library.
// Compiled by bench/peers/peers.R, never part of the package.
#define R_NO_REMAP
#include <R.h>

#include "recourse_transcription.h"

namespace tarnwick {
void console_write(const std::string& text) { Rprintf("%s", text.c_str()); }
}  // namespace tarnwick

extern "C" void transcription_recourse_full(int* edges, double* weights, double* values, int* n,
                                            int* E, int* k, double* p) {
  recourse_transcription::full(edges, weights, values, *n, *E, *k, *p);
}
