#!/bin/sh
# Runs R tests under valgrind's memcheck: any invalid read or write, or a
# definite leak from the library, fails. Usage: valgrind.sh [test file regex]
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
filter=${1:-electric}
log="$top/build/valgrind.log"
mkdir -p build
# valgrind cannot turn a failed operator new into an exception: that case is left out.
status=0
TARNWICK_SANITIZED=1 TARNWICK_TEST_FILTER="$filter" R -d "valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite --show-leak-kinds=definite --log-file=$log" \
  --vanilla --slave -f scripts/run-r-tests.R || status=$?
grep -E 'ERROR SUMMARY|definitely lost' "$log" | tail -2
exit $status
