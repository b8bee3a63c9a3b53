#!/bin/sh
# Prints the CI budget for this machine as shell assignments: the seconds
# each fuzzer runs and the R test files memcheck covers.
#
# Measured on two cores of the project's machine (taskset -c 0,1, shared with
# other work), the stages took: sanitize 929 s, fuzz 247 s (six harnesses at
# 20 s, the rest building them), test 364 s, valgrind 329 s, check 235 s:
# 35 minutes in all, well inside CI's 90. So two cores run the full budget;
# a single core halves the fuzzing and keeps memcheck to the electrical and
# path families and the bad-input table.
cores=$(nproc 2>/dev/null || echo 1)
if [ "$cores" -ge 2 ]; then
  echo "fuzz_seconds=20"
  echo "memcheck_files='electric|paths|bad-input|resist|recourse'"
else
  echo "fuzz_seconds=10"
  echo "memcheck_files='electric|paths|bad-input'"
fi
