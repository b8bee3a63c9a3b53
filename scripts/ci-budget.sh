#!/bin/sh
# Prints the CI budget for this machine as shell assignments: the seconds
# each fuzzer runs and the R test files memcheck covers.
echo "fuzz_seconds=20"
echo "memcheck_files='electric|paths|bad-input|resist|recourse'"
