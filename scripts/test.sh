#!/usr/bin/env bash
# Installs what is missing, builds everything with sanitizers and runs every
# test; then, where clang is present, runs each fuzz target for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
build=${TARUVO_TEST_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARUVO_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$jobs"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 900

# The tests of threads once more under ThreadSanitizer: workers reaching the
# process-wide services while the user-interface loop runs, the queues, and
# the Unicode-cache worker pool.
if [ "${TARUVO_SKIP_TSAN:-0}" != 1 ]; then
  tsan_build=${build}-tsan
  cmake -S . -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARUVO_TSAN=ON \
    -DTARUVO_UI=OFF >/dev/null
  cmake --build "$tsan_build" -j "$jobs" --target taruvo_codec_tests taruvo_foundation_tests taruvo_platform_tests \
    taruvo_store_tests
  TSAN_OPTIONS=halt_on_error=1 ctest --test-dir "$tsan_build" --output-on-failure -j "$jobs" \
    -R 'WorkerThreadServices|UiPost|CTQueue|CMutexLock|CUCThreadTest'
fi

if command -v clang++ >/dev/null 2>&1 && [ "${TARUVO_SKIP_FUZZ:-0}" != 1 ]; then
  fuzz_build=${build}-fuzz
  CC=clang CXX=clang++ cmake -S . -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARUVO_FUZZ=ON -DTARUVO_UI=OFF -DTARUVO_TESTS=OFF >/dev/null
  cmake --build "$fuzz_build" -j "$jobs" --target taruvo_fuzzers
  seconds=${TARUVO_FUZZ_SECONDS:-10}
  for fuzzer in "$fuzz_build"/tests/fuzz/*Fuzz; do
    [ -x "$fuzzer" ] || continue
    name=$(basename "$fuzzer")
    work=$(mktemp -d)
    [ -d "tests/fuzz/corpus/$name" ] && cp -r "tests/fuzz/corpus/$name/." "$work/"
    echo "fuzzing $name for ${seconds}s"
    # A short fuzz run is a search, not a gate: what it finds is reported and
    # kept (add it to tests/fuzz/corpus/$name/ with the fix, where CTest
    # replays it on every run), but a chance find does not fail the run.
    # TARUVO_FUZZ_STRICT=1 makes a find fail.
    # The dictionary holds mail tokens; inputs may reach past the 128 KiB
    # line limit. The date target runs once more in Japan's zone.
    for zone in "${TZ:-UTC}" Asia/Tokyo; do
      [ "$zone" = Asia/Tokyo ] && [ "$name" != MailDateFuzz ] && continue
      if ! TZ=$zone "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=4096 -max_len=140000 \
           -dict=tests/fuzz/mail.dict -artifact_prefix="$fuzz_build/findings-" "$work" >"$work.log" 2>&1; then
        tail -n 40 "$work.log"
        echo "FUZZ FINDING: $name found a failing input (saved under $fuzz_build/findings-*)"
        [ "${TARUVO_FUZZ_STRICT:-0}" = 1 ] && exit 1
      fi
    done
    rm -rf "$work" "$work.log"
  done
fi
