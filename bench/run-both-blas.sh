#!/bin/sh
# Runs benchmark cases (Rscript bench/run.R's patterns) under Debian's
# reference BLAS and then under single-threaded OpenBLAS, without changing
# the machine's BLAS: the OpenBLAS package is unpacked into build/openblas
# and put first on R's library path for the second run.
# Usage: sh bench/run-both-blas.sh [pattern ...]
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
dir="$top/build/openblas"
lib="$dir/root/usr/lib/x86_64-linux-gnu/openblas-serial"
if [ ! -f "$lib/libblas.so.3" ]; then
  mkdir -p "$dir"
  (cd "$dir" && apt-get download libopenblas0-serial >/dev/null && dpkg -x libopenblas0-serial_*.deb root)
fi
echo "### reference BLAS"
Rscript bench/run.R "$@"
echo "### OpenBLAS (serial)"
R_LD_LIBRARY_PATH="$lib:/usr/lib/R/lib:/usr/lib/x86_64-linux-gnu" OPENBLAS_NUM_THREADS=1 \
  Rscript bench/run.R "$@"
