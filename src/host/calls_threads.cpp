/*
 * Reads or changes the library's thread count through one in-out integer, after checking the
 * request.
 */
#include "host/calls_threads.h"

#include "host/checks.h"
#include "tarnwick/threads.h"

namespace tarnwick {

void call_threads(const int* set, int* value) {
  if (*set != 0 && *set != 1)
    fail_input("set (argument 1) is %s; it must be 0 or 1",
               *set == na_integer ? "NA" : "neither 0 nor 1");
  // A bad count throws inside read_count, before the setting changes.
  if (*set == 1) set_threads(read_count(value, "thread count", 2, 1));
  *value = threads();
}

}  // namespace tarnwick
