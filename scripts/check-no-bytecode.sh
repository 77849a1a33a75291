#!/usr/bin/env bash
# Python's bytecode cache stays out of the checkout: git tracks none and
# ignores it, and a script that imports another script (the mark strips
# import the toolbar's drawing) writes none beside them.
# Usage: check-no-bytecode.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  tracked=$(git -C "$source_dir" ls-files | grep -E '(^|/)__pycache__/|\.py[co]$' || true)
  if [ -n "$tracked" ]; then
    echo "bytecode is tracked:"; echo "$tracked"; failed=1
  fi
  if ! git -C "$source_dir" check-ignore -q --no-index scripts/__pycache__/probe.cpython-311.pyc; then
    echo "git does not ignore scripts/__pycache__/"; failed=1
  fi
else
  echo "not a git checkout: the tracked files are not checked"
fi

# A copy of the scripts, run as the checkout's are, without the environment
# that test.sh and the Xvfb tests set.
cp -r "$source_dir/scripts" "$work/scripts"
rm -rf "$work/scripts/__pycache__"
mkdir "$work/out"
env -u PYTHONDONTWRITEBYTECODE python3 "$work/scripts/gen-mark-strips.py" "$work/out" >/dev/null
left=$(find "$work/scripts" -name __pycache__ -o -name '*.pyc')
if [ -n "$left" ]; then
  echo "a script left bytecode beside the scripts:"; echo "$left"; failed=1
fi
exit "$failed"
