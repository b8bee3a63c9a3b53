// The matrix shape checks of the public electrical functions, in the words of
// core/argument_checks.h (which also gives the node index check): a wrong
// shape throws std::invalid_argument naming the function, the argument and
// what is wrong.
#ifndef TARNWICK_ELECTRIC_SHAPE_CHECKS_H
#define TARNWICK_ELECTRIC_SHAPE_CHECKS_H

#include "core/argument_checks.h"
#include "tarnwick/electric.h"

namespace tarnwick {

// `m` (argument `name`) must be rows x cols; `expected` says why, e.g.
// "n x n, n = rows of socio".
void require_shape(const char* function, const char* name, const dense_matrix& m, unsigned rows,
                   unsigned cols, const char* expected);

// `m` must be square; returns its order.
unsigned require_square(const char* function, const char* name, const dense_matrix& m);

}  // namespace tarnwick

#endif
