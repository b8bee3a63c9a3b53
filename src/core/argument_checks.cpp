/*
 * Each check tests its condition first and builds its message only on failure, handing it to
 * refuse_argument, the one place that throws; a passing check therefore allocates no string.
 */
#include "core/argument_checks.h"

#include <stdexcept>

namespace tarnwick {

void refuse_argument(const char* function, const std::string& what) {
  // Converting the prefix to std::string makes + join text; it must not be null.
  throw std::invalid_argument(std::string(function) + ": " + what);
}

void require_size(const char* function, const char* name, long long value) {
  if (value < 0)
    refuse_argument(function, std::string(name) + " is " + std::to_string(value) +
                                  "; it must not be negative");
}

void require_at_least(const char* function, const char* name, long long value,
                      long long minimum) {
  // The minimum itself passes: with minimum 1, 1 is accepted and 0 refused.
  if (value < minimum)
    refuse_argument(function, std::string(name) + " is " + std::to_string(value) +
                                  "; it must be at least " + std::to_string(minimum));
}

void require_node(const char* function, const char* name, long long node, long long n) {
  // With n = 5, node 4 passes and 5 is refused; with n = 0 every index is refused and the range
  // reads 0..-1.
  if (node < 0 || node >= n)
    refuse_argument(function, std::string(name) + " is " + std::to_string(node) +
                                  "; it must be a node index in 0.." + std::to_string(n - 1) +
                                  " (n = " + std::to_string(n) + ")");
}

void require_buffer(const char* function, const char* name, const void* p) {
  if (p == nullptr) refuse_argument(function, std::string(name) + " is null");
}

}  // namespace tarnwick
