#!/bin/sh
# Builds the R package from this checkout and installs it into lib/ here.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$top/lib"
R CMD INSTALL --preclean --no-test-load -l "$top/lib" "$top" >"$top/lib/install.log" 2>&1 || {
  cat "$top/lib/install.log"; echo "install-package: R CMD INSTALL failed" >&2; exit 1; }
echo "installed tarnwick into $top/lib"
