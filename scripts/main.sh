#!/bin/sh
# The main job: installs what is missing, builds and installs the package into
# lib/ of this checkout, runs the example and the walk-through.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
sh "$top/scripts/setup.sh"
sh "$top/scripts/install-package.sh"
cd "$top"
Rscript scripts/example.R
Rscript scripts/walkthrough.R
