#!/usr/bin/env bash
# Shows that the layering check fails on a planted upward include and on a Qt
# header in a core folder, and passes once they are gone.
set -euo pipefail
check="$(dirname "$0")/check-layering.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/platform" "$work/codec/ui" "$work/foundation"
printf '#include "platform/A.h"\n' >"$work/foundation/B.cpp"
printf '#include <QString>\n#include "foundation/B.h"\n' >"$work/codec/ui/C.cpp"

expect() {  # expect pass|fail description
  if python3 "$check" "$work" >"$work/out.txt" 2>&1; then result=pass; else result=fail; fi
  if [ "$result" != "$1" ]; then
    echo "expected the check to $1 ($2):"; cat "$work/out.txt"; exit 1
  fi
}

expect pass "a clean tree"
printf '#include "codec/CUniStr.h"\n' >"$work/platform/Planted.h"
expect fail "platform includes codec"
rm "$work/platform/Planted.h"
printf '#include <QWidget>\n' >"$work/foundation/Planted.cpp"
expect fail "Qt in a core folder"
rm "$work/foundation/Planted.cpp"
expect pass "the plants removed"
echo "the layering check catches upward includes and Qt in the core"
