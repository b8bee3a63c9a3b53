#!/bin/sh
# Installs, from Debian's archive, whatever of the project's build and test
# dependencies is missing. Safe to run again: it installs nothing present.
set -e
packages="r-base-dev libscythestat-dev r-cran-testthat r-cran-roxygen2 r-cran-knitr
  r-cran-rmarkdown r-cran-bench r-cran-igraph r-cran-sna r-cran-matrix r-cran-graphlayouts
  python3-networkx python3-scipy python3-mpmath cmake g++ libgtest-dev valgrind clang libclang-rt-14-dev
  pandoc qpdf devscripts libsuitesparse-dev r-cran-future r-cran-future.apply
  r-cran-future.batchtools r-cran-parallelly r-cran-progressr python3-graph-tool r-cran-ggraph
  r-cran-pkgdown r-cran-network libglpk-dev libspectra-dev libeigen3-dev"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "setup: installing$missing"
run=""
[ "$(id -u)" = 0 ] || run="sudo"
export DEBIAN_FRONTEND=noninteractive
$run apt-get update -q
$run apt-get install -y -q --no-install-recommends $missing
