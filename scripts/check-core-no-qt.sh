#!/usr/bin/env bash
# Fails when a core library refers to any Qt symbol: the core must build and
# run without Qt, talking to the user only through its own interfaces.
set -euo pipefail
build=${1:?build folder}
status=0
for lib in platform foundation codec store transfer sort compose addressbook migrate appcore setup; do
  while IFS= read -r archive; do
    if nm -C --undefined-only "$archive" 2>/dev/null | grep -E ' (Q[A-Z][A-Za-z0-9]*::|qt_)' | head -n 3 | grep -q .; then
      echo "core library $archive refers to Qt"
      status=1
    fi
  done < <(find "$build" -name "libtaruvo_${lib}.a")
done
[ $status -eq 0 ] && echo "core libraries refer to no Qt symbol"
exit $status
