// A routine that fails on purpose inside the boundary, with working matrices
// alive, so that tests can show what the host receives when the matrix
// library or an allocation fails: kind 1 raises a matrix library error
// (non-conformable product), kind 2 an allocation failure; kind 3 an
// allocation failure and kind 4 a matrix library error, each inside a
// worker thread of a threaded loop.
#ifndef TARNWICK_CALLS_DIAGNOSTICS_H
#define TARNWICK_CALLS_DIAGNOSTICS_H

namespace tarnwick {
void call_force_error(const int* kind);
}

#endif
