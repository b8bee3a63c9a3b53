#!/bin/sh
# The test command: installs what is missing, builds and installs the package
# into lib/, builds and runs the C++ tests (ctest), then the R tests.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
sh "$top/scripts/setup.sh"
sh "$top/scripts/install-package.sh"
cd "$top"
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >build.log 2>&1 || { cat build.log; exit 1; }
cmake --build build -j "$jobs" >>build.log 2>&1 || { cat build.log; exit 1; }
status=0
Rscript scripts/run-r-tests.R || status=1
(cd build && ctest --output-on-failure -j "$jobs") || status=1
exit $status
