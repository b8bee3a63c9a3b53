// How many threads the library's all-sources and all-pairs routines use.
// The one setting is shared by every routine; each threaded public function
// also takes an explicit count, where 0 (the default) means this setting.
// Results never depend on the count: work is cut into chunks whose bounds
// depend on the problem size only, and partial sums are combined in chunk
// order, so 1, 2 or 15 threads give the same doubles.
#ifndef TARNWICK_THREADS_PUBLIC_H
#define TARNWICK_THREADS_PUBLIC_H

namespace tarnwick {

// Most threads a call may start.
constexpr int max_threads = 1024;

// Sets the count; values below 1 give 1, values above max_threads give
// max_threads. Starts at 1 until the host (or the program) sets it.
void set_threads(int count);

// The current count, at least 1.
int threads();

// `requested` when positive (at most max_threads), the setting otherwise.
int thread_count(int requested);

}  // namespace tarnwick

#endif
