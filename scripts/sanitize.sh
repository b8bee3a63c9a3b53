#!/bin/sh
# Runs the C++ tests and the R tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the threaded kernels' C++ tests under
# ThreadSanitizer (a build of its own). Any report fails the run.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8

# C++ tests.
cmake -S . -B build-asan -DTARNWICK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >build-asan.log 2>&1 ||
  { cat build-asan.log; exit 1; }
cmake --build build-asan -j "$jobs" >>build-asan.log 2>&1 || { cat build-asan.log; exit 1; }
export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd build-asan && ctest -j "$jobs" --output-on-failure)

# R tests against a sanitized build of the package.
flags="$top/build-asan/Makevars.asan"
cat > "$flags" <<MK
CXX17 = g++ -std=gnu++17 -fsanitize=address,undefined -fno-omit-frame-pointer
CXX17FLAGS = -g -O1 -fno-sanitize-recover=undefined
MK
mkdir -p lib-asan
R_MAKEVARS_USER="$flags" R CMD INSTALL --preclean --no-test-load -l lib-asan . >lib-asan/install.log 2>&1 ||
  { cat lib-asan/install.log; exit 1; }
ASAN_OPTIONS="detect_leaks=0" \
LD_PRELOAD="$(gcc -print-file-name=libasan.so) $(gcc -print-file-name=libubsan.so)" \
TARNWICK_SANITIZED=1 TARNWICK_LIB="$top/lib-asan" Rscript scripts/run-r-tests.R

# The threaded kernels' C++ tests under ThreadSanitizer.
sh "$top/scripts/sanitize-threads.sh"
