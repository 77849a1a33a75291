#!/usr/bin/env bash
# Fails when a symbol is defined in two objects of one of our libraries: a
# program that links the whole archive (or picks the other object first)
# fails or silently gets the wrong definition.
set -euo pipefail
build=${1:?build folder}
status=0
while IFS= read -r archive; do
  # Strong definitions only: inline functions and templates are weak.
  duplicates=$(nm -A --defined-only -g "$archive" 2>/dev/null | awk '$(NF-1) ~ /^[TDBRG]$/ {print $NF}' | sort | uniq -d)
  if [ -n "$duplicates" ]; then
    echo "$archive defines more than once:"
    echo "$duplicates" | c++filt | head -n 10
    status=1
  fi
done < <(find "$build" -name 'libtaruvo_*.a')
[ $status -eq 0 ] && echo "every library defines each symbol once"
exit $status
