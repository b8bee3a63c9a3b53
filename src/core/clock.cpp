// Wall clock. The time-of-day call gives a 64-bit count of seconds here, so
// the value stays right past 2038-01-19 (a 32-bit count would wrap).
#include <sys/time.h>

#include "tarnwick/host.h"

namespace tarnwick {
double seconds_from_clock(std::int64_t whole_seconds, std::int64_t microseconds) {
  return static_cast<double>(whole_seconds) + static_cast<double>(microseconds) * 1e-06;
}
}  // namespace tarnwick

extern "C" double seconds(void) {
  timeval now{};
  gettimeofday(&now, nullptr);
  return tarnwick::seconds_from_clock(static_cast<std::int64_t>(now.tv_sec),
                                      static_cast<std::int64_t>(now.tv_usec));
}
