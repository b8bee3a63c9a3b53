#!/bin/sh
# R CMD check --as-cran of the built package, offline (no CRAN queries, no
# manual without LaTeX), in build-check/. Fails on any WARNING or ERROR and
# prints the NOTEs; an offline machine cannot avoid the one on "future file
# timestamps". The C++ is compiled with R's flags but without debugging
# information (-g), as a release ships it: with it the shared object alone
# is 8 MB and draws the installed-size NOTE.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
out="$top/build-check"
rm -rf "$out"
mkdir -p "$out"
cd "$out"
: "${MAKEFLAGS:=-j3}"
export MAKEFLAGS
start=$(date +%s)
for flags in CXXFLAGS CXX17FLAGS; do
  echo "$flags = $(R CMD config $flags | sed -e 's/\(^\| \)-g[0-9]*\( \|$\)/ /g')"
done >Makevars
R_MAKEVARS_USER="$out/Makevars"
export R_MAKEVARS_USER
R CMD build --no-manual "$top" >build.log 2>&1 || { cat build.log; echo "check: R CMD build failed" >&2; exit 1; }
if grep -q "WARNING" build.log; then cat build.log; echo "check: R CMD build warned" >&2; exit 1; fi
manual=--no-manual
command -v pdflatex >/dev/null 2>&1 && manual=
status=0
_R_CHECK_CRAN_INCOMING_REMOTE_=false _R_CHECK_CRAN_INCOMING_=false \
  R CMD check --as-cran $manual tarnwick_*.tar.gz >check.log 2>&1 || status=$?
echo "check: $(( $(date +%s) - start )) s; log in $out/check.log"
grep -E "\.\.\. *(NOTE|WARNING|ERROR)$|^Status:" check.log || true
# The closing Status line counts every ERROR, WARNING and NOTE; a check
# that ended without one stopped early.
if [ "$status" -ne 0 ] || ! grep -q "^Status: " check.log ||
   grep -Eq "^Status: .*(WARNING|ERROR)" check.log; then
  cat check.log
  echo "check: R CMD check gave a WARNING or an ERROR" >&2
  exit 1
fi
