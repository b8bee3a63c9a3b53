// A seed for random-number generators from the wall clock.
#include <sys/time.h>

#include "tarnwick/stats.h"

namespace tarnwick {
std::uint32_t seed_from_clock(std::int64_t whole_seconds, std::int64_t microseconds) {
  // Unsigned arithmetic: the product overflows 32 bits and only its low 32
  // bits are kept, as are those of the seconds.
  const auto low_seconds = static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole_seconds));
  const auto shifted = static_cast<std::uint64_t>(microseconds) * 65536u;
  return static_cast<std::uint32_t>(shifted) ^ low_seconds;
}
}  // namespace tarnwick

// Reads the same clock as `seconds`, as 64-bit counts.
std::uint32_t seed_value() {
  timeval now{};
  gettimeofday(&now, nullptr);
  return tarnwick::seed_from_clock(static_cast<std::int64_t>(now.tv_sec),
                                   static_cast<std::int64_t>(now.tv_usec));
}
