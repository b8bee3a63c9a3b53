#!/bin/sh
# Checks that every include of src/ runs down the floors:
#   core/, stats/     the public headers and their own folder only
#   the families      (electric/, paths/, projection/, signed/) core/, the public
#                     headers and their own folder, never host/ or R
#   host/             anything below; only host/r/ includes R's headers
# Prints each include that runs back up and exits 1 when there is any.
top=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$top/src" || exit 1
bad=$(
  find core stats electric paths projection signed host -name '*.h' -o -name '*.cpp' | sort |
  while read -r f; do
    folder=${f%%/*}
    grep -o '#include *[<"][^>"]*[>"]' "$f" | sed 's/#include *//' | tr -d '<>"' |
    while read -r target; do
      case "$f" in host/r/*) continue ;; esac
      case "$target" in
        R.h|Rinternals.h|Rmath.h|R_ext/*) echo "$f includes R's $target"; continue ;;
      esac
      tf=${target%%/*}
      case "$folder:$tf" in
        core:electric|core:paths|core:projection|core:signed|core:host|core:stats|\
        stats:electric|stats:paths|stats:projection|stats:signed|stats:host|stats:core)
          echo "$f includes $target" ;;
        electric:host|paths:host|projection:host|signed:host)
          echo "$f includes $target" ;;
        electric:paths|electric:projection|electric:signed|paths:electric|paths:projection|\
        paths:signed|projection:electric|projection:paths|projection:signed|signed:electric|\
        signed:paths|signed:projection)
          echo "$f includes $target (another family)" ;;
      esac
    done
  done)
if [ -n "$bad" ]; then
  echo "$bad" | sed 's/^/check-floors: /'
  exit 1
fi
echo "check-floors: every include of src/ runs down"
