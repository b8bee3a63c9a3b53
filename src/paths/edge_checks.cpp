/*
 * Checks sizes before anything is computed from them, then stops at the first bad value and passes
 * its formatted message to refuse_argument.
 */
#include "paths/edge_checks.h"

#include <climits>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace tarnwick {
namespace paths {

namespace {
template <class... Args>
[[noreturn]] void refuse(const char* routine, const char* format, Args... args) {
  // snprintf cuts a longer message to 255 characters.
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, args...);
  refuse_argument(routine, buffer);
}
}  // namespace

void require_edge_list(const char* routine, const int* edges, int n, int E) {
  tarnwick::require_size(routine, "n", n);
  tarnwick::require_size(routine, "E", E);
  // Needs E checked first: the cast would turn -1 into a huge count.
  const std::size_t count = static_cast<std::size_t>(E);
  for (std::size_t e = 0; e < count; ++e)
    for (std::size_t end = 0; end < 2; ++end) {
      // All tails precede all heads: with E = 3, edge 1 is edges[1] and edges[4].
      const int v = edges[e + end * count];
      if (v < 0 || v >= n)
        refuse(routine, "edge %zu has %s %d; node numbers must lie in 0..%d (n = %d)", e,
               end == 0 ? "tail" : "head", v, n - 1, n);
    }
}

void require_socio_size(const char* routine, int n) {
  tarnwick::require_size(routine, "n", n);
  // Widened before multiplying, since an int product could overflow: 46340 squared is 2147395600
  // and fits, 46341 squared is 2147488281 and does not.
  if (static_cast<long long>(n) * n > INT_MAX)
    refuse(routine, "n is %d; its n*n ties exceed the int tie numbers (n must be at most 46340)",
           n);
}

}  // namespace paths
}  // namespace tarnwick
