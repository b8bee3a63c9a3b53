#include "host/checks.h"

#include <cstdarg>
#include <cstdio>

namespace tarnwick {

void fail_input(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  throw bad_input(buffer);
}

int read_count(const int* value, const char* name, int argument, int minimum) {
  if (*value == na_integer) fail_input("%s (argument %d) is NA", name, argument);
  if (*value < minimum)
    fail_input("%s (argument %d) is %d; it must be at least %d", name, argument, *value, minimum);
  return *value;
}

int read_node(const int* value, const char* name, int argument, int n) {
  if (*value == na_integer) fail_input("%s (argument %d) is NA", name, argument);
  if (*value < 0 || *value >= n)
    fail_input("%s (argument %d) is %d; it must be a node index in 0..%d (0-based, n = %d)", name,
               argument, *value, n - 1, n);
  return *value;
}

void require_square_fits(int n, const char* name, int argument) {
  if (static_cast<long long>(n) * n > INT_MAX)
    fail_input("%s (argument %d) is %d; n*n exceeds the longest vector .C can pass", name, argument, n);
}

}  // namespace tarnwick
