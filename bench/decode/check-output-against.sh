#!/bin/bash
# Whether a new build's decode writes the same display text as a base build
# (main's, say) for every mail of the given folders: both DecodeMailFiles
# programs run over each folder and their outputs are compared byte for
# byte. The suite's DisplayOutput test checks the shared corpus and a slice
# of the generated one against a stored list; this takes a whole corpus.
#
# Usage: bench/decode/check-output-against.sh BASE_PROGRAM NEW_PROGRAM FOLDER...
set -euo pipefail
if (($# < 3)); then
  echo "usage: $0 BASE_PROGRAM NEW_PROGRAM FOLDER..." >&2
  exit 2
fi
base=$1
new=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for folder in "$@"; do
  "$base" "$folder" "$work/base.txt"
  "$new" "$folder" "$work/new.txt"
  if cmp -s "$work/base.txt" "$work/new.txt"; then
    echo "same display text: $folder ($(stat -c %s "$work/new.txt") bytes)"
  else
    echo "DIFFERENT display text: $folder: $(cmp "$work/base.txt" "$work/new.txt" 2>&1 | head -1)" >&2
    status=1
  fi
done
exit $status
