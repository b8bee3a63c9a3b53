#!/bin/sh
# Builds the R package from this checkout (R CMD build, which knits the
# vignette) and installs the built package into lib/ here, so that
# vignette("tarnwick") finds it. Compiles with up to 3 jobs unless MAKEFLAGS
# says otherwise.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$top/lib"
: "${MAKEFLAGS:=-j3}"
export MAKEFLAGS
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log="$top/lib/install.log"
(cd "$work" && R CMD build --no-manual "$top") >"$log" 2>&1 || {
  cat "$log"; echo "install-package: R CMD build failed" >&2; exit 1; }
R CMD INSTALL --no-test-load -l "$top/lib" "$work"/tarnwick_*.tar.gz >>"$log" 2>&1 || {
  cat "$log"; echo "install-package: R CMD INSTALL failed" >&2; exit 1; }
echo "installed tarnwick into $top/lib"
