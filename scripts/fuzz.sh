#!/bin/sh
# Builds a libFuzzer harness per family (clang, with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time over its
# corpus in tests/fuzz/corpus/<family>.
# Usage: fuzz.sh [seconds per family] [family ...] (default: every harness)
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
if [ $# -gt 0 ]; then shift; fi
families="$*"
out="$top/build-fuzz"
mkdir -p "$out"
sh "$top/tools/fix-matrix-headers.sh" /usr/include/scythestat "$out/matrix-headers"
flags="-std=c++17 -g -O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
  -DSCYTHE_LAPACK -DSCYTHE_DEBUG=3 -I$top/src -I$top/inst/include -I$out/matrix-headers -I$top/tests/fuzz -I/usr/include/suitesparse -I/usr/include/eigen3"
objects=""
for rel in $(sh "$top/tools/sources.sh" standalone "$top"); do
  f="$top/src/$rel"
  o="$out/$(echo "$rel" | tr / _).o"
  if [ ! -f "$o" ] || [ "$f" -nt "$o" ]; then clang++ $flags -c "$f" -o "$o"; fi
  objects="$objects $o"
done
status=0
for harness in "$top"/tests/fuzz/fuzz_*.cpp; do
  family=$(basename "$harness" .cpp | sed 's/^fuzz_//')
  if [ -n "$families" ]; then
    case " $families " in *" $family "*) ;; *) continue ;; esac
  fi
  clang++ $flags -fsanitize=fuzzer "$harness" $objects -lcholmod -lglpk -llapack -lblas -o "$out/fuzz_$family"
  corpus="$top/tests/fuzz/corpus/$family"
  mkdir -p "$corpus"
  echo "fuzz: $family for $seconds s"
  if ASAN_OPTIONS=detect_leaks=1 "$out/fuzz_$family" -max_total_time="$seconds" -max_len=4096 \
       -timeout=10 -print_final_stats=1 -artifact_prefix="$out/" "$corpus" >"$out/$family.log" 2>&1; then
    grep -E 'stat::number_of_executed_units|stat::new_units_added' "$out/$family.log" | tr '\n' ' '
    echo
  else
    status=1
    tail -40 "$out/$family.log"
    echo "fuzz: $family FAILED (crash input saved in $out)"
  fi
done
exit $status
