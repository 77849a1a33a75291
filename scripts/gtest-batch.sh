#!/bin/sh
# Runs a test program's tests in a few processes (its batches) and answers
# for each test from their results, so that CTest still counts, times and
# reports every test by itself while the program starts a few times instead
# of once a test. With TARUVO_TEST_BATCHES=1 (scripts/test.sh sets it):
#
#   gtest-batch.sh run EXE RESULTS INDEX COUNT
#     A CTest fixture: runs shard INDEX of COUNT of EXE's tests, each test's
#     result written to RESULTS/shard-INDEX.txt as it ends. When the process
#     ends badly (a failed test, or a sanitizer's report at its exit that no
#     test result shows), only the failures are kept, and every other test
#     of the shard runs again alone.
#   gtest-batch.sh check RESULTS EXE ARGS...
#     One test (ARGS holds --gtest_filter=NAME): its result from the batch
#     when the batch has one newer than EXE; otherwise the test runs alone,
#     as it always does without TARUVO_TEST_BATCHES.
set -u
# The environment every test of these programs runs in: Japanese time, and
# windows offscreen unless the caller names a display platform.
export TZ=Asia/Tokyo
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
mode=$1
shift
case $mode in
run)
  exe=$1 results=$2 index=$3 count=$4
  mkdir -p "$results"
  final=$results/shard-$index.txt
  part=$results/shard-$index.part
  rm -f "$final" "$part"
  if [ "${TARUVO_TEST_BATCHES:-0}" != 1 ]; then
    echo "no batch run (TARUVO_TEST_BATCHES is not 1): each test runs alone"
    exit 0
  fi
  : >"$part"
  status=0
  # A test that hangs ends the batch well before CTest's own limit, so that
  # the fixture itself never fails: the tests it left run alone.
  GTEST_TOTAL_SHARDS=$count GTEST_SHARD_INDEX=$index TARUVO_TEST_RESULTS=$part \
    timeout --kill-after=10 600 "$exe" --gtest_brief=1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "the batch ended with status $status: its failures stand, its other tests run alone"
    grep '^failed ' "$part" >"$part.failed" || true
    mv "$part.failed" "$part"
  fi
  mv "$part" "$final"
  ;;
check)
  results=$1 exe=$2
  shift 2
  case ${1:-} in
  --gtest_filter=*) ;;
  *) exec "$exe" "$@" ;;  # the test discovery's --gtest_list_tests
  esac
  name=${1#--gtest_filter=}
  if [ "${TARUVO_TEST_BATCHES:-0}" = 1 ]; then
    # One grep over the shards' results that are newer than the program:
    # CTest runs this for every test, and each process started costs.
    fresh=""
    for file in "$results"/shard-*.txt; do
      # shellcheck disable=SC3013  # dash's and bash's test both have -nt
      if [ -f "$file" ] && [ "$file" -nt "$exe" ]; then fresh="$fresh $file"; fi
    done
    # shellcheck disable=SC2086  # the results' paths hold no blanks
    line=$([ -n "$fresh" ] && grep -h -m1 -x -F -e "passed $name" -e "skipped $name" -e "failed $name" $fresh)
    case $line in
    passed*)
      echo "$name passed in its batch"
      exit 0
      ;;
    skipped*)
      echo "[  SKIPPED ] $name, in its batch"
      exit 0
      ;;
    failed*)
      echo "$name FAILED in its batch; run alone once more:"
      "$exe" "$@"
      echo "$name failed in its batch: if it passed alone just now, a test before it in the batch left something behind"
      exit 1
      ;;
    esac
  fi
  exec "$exe" "$@"
  ;;
*)
  echo "usage: gtest-batch.sh run EXE RESULTS INDEX COUNT | check RESULTS EXE ARGS..." >&2
  exit 2
  ;;
esac
