// Items of the host frame that every program linking against the library
// can use: the verbosity level and the wall clock.
#ifndef TARNWICK_HOST_H
#define TARNWICK_HOST_H

#ifdef __cplusplus
#include <cstdint>
extern "C" {
#endif

/* Verbosity of diagnostic lines: above 0 progress, above 1 detail, above 2 a
   line per solve or pair. Set by the host, only read by the library. */
extern int debug_mode;
/* Exported for the host; no routine reads it. Always 0. */
extern const int debug_mode_adapt;

/* Wall-clock time in seconds since 1970-01-01 00:00 UTC, microsecond
   resolution. */
double seconds(void);

#ifdef __cplusplus
}

namespace tarnwick {
// The value `seconds` returns for a clock reading of whole seconds since the
// epoch and microseconds within that second (64-bit: no 2038 wrap).
double seconds_from_clock(std::int64_t whole_seconds, std::int64_t microseconds);
}
#endif

#endif
