// The thread setting as the host reads and changes it.
#ifndef TARNWICK_CALLS_THREADS_H
#define TARNWICK_CALLS_THREADS_H

namespace tarnwick {

// With *set = 1, sets the thread count to *value (at least 1; NA or below 1
// throws bad_input); with *set = 0 changes nothing. Either way *value then
// holds the count in force.
void call_threads(const int* set, int* value);

}  // namespace tarnwick

#endif
