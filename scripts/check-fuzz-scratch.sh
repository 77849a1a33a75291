#!/usr/bin/env bash
# Shows that a fuzz target puts its scratch folder (tests/fuzz/ScratchFolder.h)
# in the TMPDIR it is given, so that the folder of a fuzzer that ends without
# removing it (a crash, a sanitizer's report, a kill) lies where
# scripts/test.sh removes it: the fuzzer runs with a TMPDIR of its own, is
# killed once its folder has shown there, and the folder is found there.
# Usage: check-fuzz-scratch.sh FUZZER CORPUS_DIR
set -euo pipefail
fuzzer=${1:?fuzzer}
corpus=${2:?corpus folder}
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/tmp" "$work/corpus"
cp -r "$corpus/." "$work/corpus/"
TMPDIR=$work/tmp "$fuzzer" -max_total_time=300 "$work/corpus" >"$work/fuzz.log" 2>&1 &
pid=$!
# Bounded by time, allowing for a loaded machine.
deadline=$((EPOCHSECONDS + 30 * ${TARUVO_XVFB_PATIENCE:-3}))
found=""
while ((EPOCHSECONDS < deadline)); do
  found=$(find "$work/tmp" -mindepth 1 -maxdepth 1 -name 'taruvo-fuzz-*' -print -quit)
  [ -n "$found" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -KILL "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""
if [ -z "$found" ]; then
  echo "FAILED: $(basename "$fuzzer") made no scratch folder in its TMPDIR $work/tmp"
  tail -n 20 "$work/fuzz.log"
  exit 1
fi
[ -d "$found" ] || { echo "FAILED: the scratch folder $found went away with the killed fuzzer"; exit 1; }
echo "the killed fuzzer's scratch folder lies in its TMPDIR: $(basename "$found")"
