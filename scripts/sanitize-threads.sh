#!/bin/sh
# Builds the library and its C++ tests with ThreadSanitizer (build-tsan/)
# and runs the tests of the parallel loop and of the threaded kernels. Any
# report of a data race fails the run. Called by scripts/sanitize.sh.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=${TARNWICK_JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -gt 8 ] && jobs=8
cmake -S . -B build-tsan -DTARNWICK_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >build-tsan.log 2>&1 ||
  { cat build-tsan.log; exit 1; }
cmake --build build-tsan -j "$jobs" --target tarnwick_tests >>build-tsan.log 2>&1 ||
  { cat build-tsan.log; exit 1; }
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
  build-tsan/tarnwick_tests \
  --gtest_filter='ParallelChunks*:ThreadSetting*:ThreadedPaths*:ThreadedClustering*:*OnAnyThreadCount*:*OnAnyNumberOfThreads*:*SeveralRanges*'
