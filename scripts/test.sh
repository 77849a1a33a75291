#!/usr/bin/env bash
# Installs what is missing, builds everything once with clang, AddressSanitizer
# and UBSan (warnings in our code are errors) and runs every test; the same
# build holds the libFuzzer targets, each of which then runs for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
# The Python the tests run writes no bytecode cache into the checkout.
export PYTHONDONTWRITEBYTECODE=1

# Each phase's wall time and the CPU time of what it ran, printed as it ends
# and as a table at the end, so that a slow run shows where its time went.
phase_table=""
phase_name=""
phase() {
  local now cpu
  now=$(date +%s)
  # The second line of `times` holds the user and system time of the waited
  # children. It is run here, not in a command substitution, whose subshell
  # has children of its own.
  times >"$phase_times"
  cpu=$(awk 'NR == 2 { n = 0; for (i = 1; i <= 2; ++i) { split($i, a, /[ms]/); n += a[1] * 60 + a[2] }
                       printf "%.0f", n }' "$phase_times")
  if [ -n "$phase_name" ]; then
    local line
    line=$(printf '%-22s %6d s wall %7d s CPU' "$phase_name" $((now - phase_wall)) $((cpu - phase_cpu0)))
    echo "phase: $line"
    phase_table+="$line"$'\n'
  fi
  phase_name=$1 phase_wall=$now phase_cpu0=$cpu
}
phase_report() {
  phase ""
  printf 'Phases (on %s cores):\n%s%-22s %6d s wall\n' "$jobs" "$phase_table" "whole run" \
    $(($(date +%s) - run_start))
  rm -f "$phase_times"
}
phase_times=$(mktemp)
run_start=$(date +%s)
jobs=$(nproc)
trap phase_report EXIT

phase "install packages"
bash scripts/install-deps.sh

build=${TARUVO_TEST_BUILD:-build-ci}
# Paths relative to the checkout, so that another clone hits the same cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
# With -g ccache hashes the working folder too, so a clone elsewhere would
# miss every object; the debug info's folder is the only thing that differs.
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
fuzz=OFF
if command -v clang++ >/dev/null 2>&1; then
  export CC=clang CXX=clang++
  fuzz=ON
fi
phase "configure"
# The benchmarks are built too (at -O0 here), so that they keep building.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARUVO_SANITIZE=ON \
  -DTARUVO_FUZZ="$fuzz" -DTARUVO_WERROR=ON -DTARUVO_BENCH=ON >/dev/null
phase "build"
cmake --build "$build" -j "$jobs"
phase "tests"
export QT_QPA_PLATFORM=offscreen
# The tests' temporary folders in memory when it has room for the largest of
# them (a mail of 1 GiB) beside the others: the store syncs every write, and
# on a disk the syncs of the crash tests make up much of the run. A process
# killed mid-write leaves the same files in memory as on a disk. Either way
# they lie in one folder of this run, removed at its end, so that what a
# crashed test or fuzz process could not remove goes too.
shm_free_kib=$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')
if [ "${shm_free_kib:-0}" -ge $((3 * 1024 * 1024)) ]; then
  test_tmp=$(mktemp -d /dev/shm/taruvo-tests.XXXXXX)
else
  test_tmp=$(mktemp -d "${TMPDIR:-/tmp}/taruvo-tests.XXXXXX")
fi
# Open to all with the sticky bit, as /tmp is: the servers the tests start
# and the tests run as an unprivileged user make their files in it too.
chmod 1777 "$test_tmp"
trap 'rm -rf "$test_tmp"; phase_report' EXIT
# CTest starts the tests it knows to be long first, from the times of its
# last run; a fresh build has none, and would leave the long batches and the
# programs under Xvfb for the end, beside idle cores. tests/ctest-costs.txt
# holds the seconds of the tests of two or more (a run on two cores).
costs=$build/Testing/Temporary/CTestCostData.txt
if [ ! -f "$costs" ]; then
  mkdir -p "$(dirname "$costs")"
  cp tests/ctest-costs.txt "$costs"
fi
# Each test program's tests run in a few batch processes, and CTest answers
# for each test from their results (scripts/gtest-batch.sh): a process with
# the sanitizers takes about a tenth of a second to start and end, more than
# most tests take. CTest has two slots a core (and one more): a batch or a
# fuzz replay keeps a core busy and takes two, while the programs under Xvfb
# and the answers from the batches mostly wait, and take one.
export TARUVO_TEST_BATCHES=1
# A failed test fails the run at its end: the ThreadSanitizer tests and the
# fuzzing still run, so that one run shows all that is wrong.
tests_failed=0
TMPDIR=$test_tmp ctest --test-dir "$build" --output-on-failure -j $((2 * jobs + 1)) \
  --timeout 900 || tests_failed=1

# The Debian package of the tested build: its contents and dependencies, and
# the program installed from it into a throwaway root (about 15 s; the
# package of a Release build, which users make, holds the same files).
if [ "${TARUVO_SKIP_PACKAGE:-0}" != 1 ]; then
  phase "package"
  bash scripts/check-package.sh "$build" || tests_failed=1
fi

# The tests of threads once more under ThreadSanitizer: workers reaching the
# process-wide services while the user-interface loop runs, the queues, and
# the Unicode-cache worker pool.
if [ "${TARUVO_SKIP_TSAN:-0}" != 1 ]; then
  tsan_build=${build}-tsan
  phase "ThreadSanitizer build"
  cmake -S . -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARUVO_TSAN=ON \
    -DTARUVO_UI=OFF >/dev/null
  cmake --build "$tsan_build" -j "$jobs" --target taruvo_thread_tests
  phase "ThreadSanitizer tests"
  TSAN_OPTIONS=halt_on_error=1 ctest --test-dir "$tsan_build" --output-on-failure -j "$jobs" \
    -R 'WorkerThreadServices|UiPost|CTQueue|CMutexLock|CUCThreadTest|StringSearchRun|SortStoreTest.CorpusQueue|SortStoreTest.WorkersStarted|ToDoLock|ToDoListReservations|UploadFolderWatch|AutoPilotDecisions|AutoPilotServers' || tests_failed=1
fi

# One fuzz target for the given seconds. A short fuzz run is a search, not
# a gate: what it finds is reported and kept (add it to
# tests/fuzz/corpus/<Name>/ with the fix, where CTest replays it on every
# run), but a chance find does not fail the run; TARUVO_FUZZ_STRICT=1 makes
# a find fail. The dictionary holds mail tokens. An input that runs longer
# than 10 s counts as a hang. The readers with a 128 KiB line limit start
# from lines of 128 KiB - 1, 128 KiB and 128 KiB + 1 bytes, with length
# control off so that the fuzzer keeps inputs that long.
fuzz_long_lines="LineReaderFuzz BomTextFuzz MailTextFuzz MimeWalkFuzz PcCommHeadFuzz TextLogRebuildFuzz StoredTextFuzz TransferDecodeFuzz ReplyLineFuzz Pop3DataFuzz"
fuzz_one() {
  local fuzzer=$1 seconds=$2 findings=$3
  local name work scratch status=0 length
  local -a extra=()
  name=$(basename "$fuzzer")
  work=$(mktemp -d)
  # The target's scratch folder (tests/fuzz/ScratchFolder.h) goes in here,
  # removed below however the fuzzer ended: one that found a crash ends
  # without removing its own.
  scratch=$(mktemp -d "$test_tmp/$name.XXXXXX")
  [ -d "tests/fuzz/corpus/$name" ] && cp -r "tests/fuzz/corpus/$name/." "$work/"
  if [[ " $fuzz_long_lines " == *" $name "* ]]; then
    for length in 131071 131072 131073; do
      # The first bytes choose a piece size and a line limit in some targets.
      { printf '\xd6\xd6'; head -c "$length" /dev/zero | tr '\0' a; printf '\r\nnext\r\n.\r\n'; } >"$work/line-$length"
    done
    extra=(-len_control=0)
  fi
  # libFuzzer stops once more than -max_total_time whole seconds have passed
  # since its process started, so N gives a target N + 1 seconds.
  if ! TMPDIR=$scratch "$fuzzer" -max_total_time=$((seconds > 1 ? seconds - 1 : 1)) -timeout=10 -rss_limit_mb=4096 -max_len=140000 "${extra[@]}" \
       -dict=tests/fuzz/mail.dict -artifact_prefix="$findings-" "$work" >"$work.log" 2>&1; then
    tail -n 40 "$work.log"
    echo "FUZZ FINDING: $name found a failing input (saved under $findings-*)"
    status=1
  fi
  echo "fuzzed $name for ${seconds}s"
  rm -rf "$work" "$work.log" "$scratch"
  return $status
}

if [ "$fuzz" = ON ] && [ "${TARUVO_SKIP_FUZZ:-0}" != 1 ]; then
  # Ten seconds a target on eight cores or more, less on fewer (at least
  # two): the fuzzing is a short search on every run, and the replays of
  # the corpus above are the gate.
  seconds=$((jobs >= 8 ? 10 : jobs * 10 / 8))
  seconds=${TARUVO_FUZZ_SECONDS:-$((seconds < 2 ? 2 : seconds))}
  phase "fuzzing"
  # The targets whose inputs of 128 KiB take a tenth of a second or more
  # each (a mail's text, the stored text, the MIME walk, the line reader,
  # the SMTP log-on, BOM text), and those that build a data folder for
  # each input (the import of NEW/, a stored mail read every way, the room
  # scan: some tens of inputs a second), reach only some hundred inputs in
  # the common share: they get four shares, and start first so that the
  # others fill the cores beside them.
  fuzz_slow="StoredTextFuzz MailTextFuzz SmtpAuthFuzz LineReaderFuzz MimeWalkFuzz BomTextFuzz NewMailImportFuzz StoredMailReadFuzz RoomScanFuzz"
  fuzzers=()
  for name in $fuzz_slow; do fuzzers+=("$build/tests/fuzz/$name"); done
  for fuzzer in "$build"/tests/fuzz/*Fuzz; do
    [[ " $fuzz_slow " == *" $(basename "$fuzzer") "* ]] || fuzzers+=("$fuzzer")
  done
  # As many fuzzers at a time as there are cores.
  failed=0
  running=0
  for fuzzer in "${fuzzers[@]}"; do
    [ -x "$fuzzer" ] || continue
    share=$seconds
    [[ " $fuzz_slow " == *" $(basename "$fuzzer") "* ]] && share=$((seconds * 4))
    fuzz_one "$fuzzer" "$share" "$build/findings" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
      wait -n || failed=1
      running=$((running - 1))
    fi
  done
  while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
  done
  [ "$failed" = 1 ] && [ "${TARUVO_FUZZ_STRICT:-0}" = 1 ] && tests_failed=1
fi
if [ "$tests_failed" = 1 ]; then
  echo "FAILED: see the failed tests above"
  exit 1
fi
exit 0
