// Checks the functions of the public electrical headers run on their
// arguments before touching any element: a wrong shape or node index throws
// std::invalid_argument naming the function, the argument and what is wrong.
#ifndef TARNWICK_ARGUMENT_CHECKS_H
#define TARNWICK_ARGUMENT_CHECKS_H

#include <string>

#include "tarnwick/electric.h"

namespace tarnwick {

// Throws std::invalid_argument("<function>: <what>").
[[noreturn]] void refuse_argument(const char* function, const std::string& what);

// `m` (argument `name`) must be rows x cols; `expected` says why, e.g.
// "n x n, n = rows of socio".
void require_shape(const char* function, const char* name, const dense_matrix& m, unsigned rows,
                   unsigned cols, const char* expected);

// `m` must be square; returns its order.
unsigned require_square(const char* function, const char* name, const dense_matrix& m);

// A node index argument within 0 .. n - 1.
void require_node(const char* function, const char* name, int node, unsigned n);

}  // namespace tarnwick

#endif
