#!/usr/bin/env bash
# scripts/gtest-batch.sh answers for each test as running it alone would:
# passes, failures, skips, a crash or a leak report at the end of the batch,
# results older than the program, and batches switched off. The subject is
# the probe program of BatchProbe.cpp.
set -euo pipefail
probe_built=$1 batcher=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
probe=$work/probe
cp "$probe_built" "$probe"
results=$work/results
export TARUVO_TEST_BATCHES=1
failures=0

# batch MODE SHARDS: the probe's batches, as CTest's fixtures run them.
batch() {
  rm -rf "$results"
  local index
  for ((index = 0; index < $2; ++index)); do
    PROBE_MODE=$1 "$batcher" run "$probe" "$results" "$index" "$2" >/dev/null 2>&1
  done
}
# expect MODE TEST STATUS TEXT: the check of Probe.TEST ends with STATUS
# (nonzero: any failure) and prints TEXT.
expect() {
  local mode=$1 name=$2 want=$3 text=$4 out status=0
  out=$(PROBE_MODE=$mode "$batcher" check "$results" "$probe" "--gtest_filter=Probe.$name" \
        --gtest_also_run_disabled_tests 2>&1) || status=$?
  if { [ "$want" = 0 ] && [ "$status" != 0 ]; } || { [ "$want" != 0 ] && [ "$status" = 0 ]; }; then
    echo "FAIL: mode '$mode', $name ended with $status, expected $want:"
    echo "$out" | tail -n 20
    failures=$((failures + 1))
  elif ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL: mode '$mode', $name did not print '$text':"
    echo "$out" | tail -n 20
    failures=$((failures + 1))
  fi
}
in_batch="in its batch"
alone="[  PASSED  ] 1 test."

# All well, in two shards: every answer comes from the batch.
batch "" 2
expect "" APasses 0 "$in_batch"
expect "" BFailsWhenAsked 0 "$in_batch"
expect "" CSkips 0 "[  SKIPPED ]"
expect "" EFailsAfterAWhenAsked 0 "$in_batch"

# A failure stands; the rest of the batch is not trusted and runs alone.
batch fail 1
expect fail BFailsWhenAsked 1 "FAILED in its batch"
expect fail APasses 0 "$alone"

# A test that fails only after another one in the same process is reported
# failed, though it passes alone.
batch leftover 1
expect leftover EFailsAfterAWhenAsked 1 "FAILED in its batch"

# A crash ends the batch: nothing of it is trusted; the crashing test
# crashes alone, the others pass alone.
batch crash 1
expect crash APasses 0 "$alone"
expect crash DEndsBadlyWhenAsked 1 ""
expect crash EFailsAfterAWhenAsked 0 "$alone"

# A leak report at the batch's exit names no test: all of them run alone,
# and the leaking one fails there (only where the leak checker is built in).
if ! PROBE_MODE=leak "$probe" --gtest_filter=Probe.DEndsBadlyWhenAsked >/dev/null 2>&1; then
  batch leak 1
  expect leak DEndsBadlyWhenAsked 1 ""
  expect leak APasses 0 "$alone"
fi

# Results older than the program are not used.
batch "" 1
touch -d '+1 minute' "$probe"
expect "" APasses 0 "$alone"

# Batches off: the fixture runs nothing, and each test runs alone.
TARUVO_TEST_BATCHES=0 batch "" 1
expect "" APasses 0 "$alone"
TARUVO_TEST_BATCHES=0 expect "" APasses 0 "$alone"

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "every check passed"
