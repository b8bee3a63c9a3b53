// The checks the public C++ functions (inst/include/tarnwick/) run on their
// callers before touching any element: a failed check throws
// std::invalid_argument("<function>: <what was wrong>"), naming the argument.
// Every family words a mistake the same way through these; the family's own
// checks (matrix shapes, edge lists) are built on refuse_argument.
#ifndef TARNWICK_CORE_ARGUMENT_CHECKS_H
#define TARNWICK_CORE_ARGUMENT_CHECKS_H

#include <string>

namespace tarnwick {

// Throws std::invalid_argument("<function>: <what>").
[[noreturn]] void refuse_argument(const char* function, const std::string& what);

// A size (n, E, d ...) must not be negative.
void require_size(const char* function, const char* name, long long value);

// A size that must be at least `minimum`.
void require_at_least(const char* function, const char* name, long long value,
                      long long minimum);

// A node index within 0 .. n - 1.
void require_node(const char* function, const char* name, long long node, long long n);

// A pointer the function reads or writes must not be null.
void require_buffer(const char* function, const char* name, const void* p);

}  // namespace tarnwick

#endif
