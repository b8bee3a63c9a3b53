#!/bin/sh
# The library's sources, chosen by folder, for every build that compiles
# them: configure (the R package), CMakeLists.txt (the stand-alone library
# and its tests) and scripts/fuzz.sh. Usage: sources.sh r|standalone [top]
#   core/ families host/   both builds (host/ holds the checked calls, free of R)
#   host/r/ init.cpp        the R package only (R's API)
#   core/standalone/        the stand-alone build only (standard output console)
# A family (electric/, paths/, projection/, stats/) may hold sub-folders,
# whose sources are taken with it; core/ and host/ are taken flat, their
# sub-folders being the build-specific ones above.
# Paths are printed relative to src/, one per line.
build=${1:?usage: sources.sh r|standalone [top]}
top=${2:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$top/src" || exit 1
common="core electric paths projection signed stats host"
case "$build" in
  r) folders="$common host/r ." ;;
  standalone) folders="$common core/standalone" ;;
  *) echo "sources.sh: unknown build '$build' (r or standalone)" >&2; exit 1 ;;
esac
families=" electric paths projection stats "
for d in $folders; do
  case "$families" in
    *" $d "*) find "$d" -name '*.cpp' | LC_ALL=C sort ;;
    *) for f in "$d"/*.cpp; do
         [ -f "$f" ] && echo "${f#./}"
       done ;;
  esac
done
exit 0
