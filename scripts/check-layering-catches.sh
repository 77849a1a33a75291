#!/usr/bin/env bash
# Shows that the layering check fails on a planted upward include (within the
# core, between two subsystem folders, and between windows libraries), on a Qt
# header in a core folder, on the installer reaching into the mail program
# (or the program into the installer), on a circle between two sub-folders
# and on two top-level folders that include each other (the windows library
# compose/ui includes ui/, so ui/ may not include compose/ back, though
# compose's core lies below it), and passes once the plants are gone.
set -euo pipefail
check="$(dirname "$0")/check-layering.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/platform" "$work/codec/ui" "$work/foundation" "$work/transfer" "$work/sort" \
  "$work/store/room" "$work/store/files" "$work/ui" "$work/compose/ui" "$work/setup/ui"
printf '#include "platform/A.h"\n' >"$work/foundation/B.cpp"
printf '#include <QString>\n#include "foundation/B.h"\n' >"$work/codec/ui/C.cpp"
printf '#include "transfer/T.h"\n' >"$work/sort/S.cpp"
printf '#include "store/files/F.h"\n' >"$work/store/room/R.cpp"
printf '#include "ui/U.h"\n#include "sort/S.h"\n' >"$work/compose/ui/D.cpp"
printf '#include "foundation/B.h"\n' >"$work/setup/P.cpp"
printf '#include <QDialog>\n#include "setup/P.h"\n#include "foundation/ui/Q.h"\n' >"$work/setup/ui/Q.cpp"

expect() {  # expect pass|fail description
  if python3 "$check" "$work" >"$work/out.txt" 2>&1; then result=pass; else result=fail; fi
  if [ "$result" != "$1" ]; then
    echo "expected the check to $1 ($2):"; cat "$work/out.txt"; exit 1
  fi
}
plant() {  # plant FILE TEXT DESCRIPTION: fails with it, passes without it
  printf '%s\n' "$2" >"$work/$1"
  expect fail "$3"
  rm "$work/$1"
}

expect pass "a clean tree"
plant platform/Planted.h '#include "codec/linebreak/CUniStr.h"' "platform includes codec"
plant transfer/Planted.cpp '#include "sort/S.h"' "transfer includes sort, which comes after it"
plant ui/Planted.cpp '#include "compose/ui/D.h"' "ui includes a subsystem's windows"
plant foundation/Planted.cpp '#include <QWidget>' "Qt in a core folder"
plant setup/Planted.cpp '#include "codec/linebreak/CUniStr.h"' "the installer includes the mail program's codec"
plant setup/ui/Planted.cpp '#include "ui/U.h"' "the installer's dialogs include the mail program's windows"
plant setup/Planted.cpp '#include <QString>' "Qt in the installer's core"
plant transfer/Planted.cpp '#include "setup/P.h"' "a library includes the installer"
plant store/files/Planted.h '#include "store/room/R.h"' "store/files and store/room around a circle"
plant ui/Planted.cpp '#include "compose/todo/T.h"' "ui/ and compose/ include each other"
expect pass "the plants removed"
echo "the layering check catches upward includes, Qt in the core, circles between folders and top-level pairs"
