#!/bin/sh
# Builds the reference site with pkgdown into docs/ (gitignored), offline:
# installs the package into lib/ first (scripts/install-package.sh) and
# builds against that installation, running every example and the vignette.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
sh "$top/scripts/install-package.sh"
cd "$top"
R_LIBS="$top/lib${R_LIBS:+:$R_LIBS}" Rscript -e '
options(pkgdown.internet = FALSE)
pkgdown::build_site(".", examples = TRUE, install = FALSE, new_process = FALSE,
                    preview = FALSE)
' || { echo "site: pkgdown failed" >&2; exit 1; }
# pkgdown shows an example's error on the page and carries on: fail here.
failed=$(grep -l 'class="r-err"' docs/reference/*.html docs/articles/*.html 2>/dev/null || true)
if [ -n "$failed" ]; then
  echo "site: examples or articles stopped with an error in:" $failed >&2
  exit 1
fi
echo "site built in $top/docs (open docs/index.html)"
