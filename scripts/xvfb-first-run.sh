#!/usr/bin/env bash
# The program started as a person starts it, under its own Xvfb: `bash
# scripts/run.sh <empty folder>` (a folder name with a blank and Japanese
# letters) installs what is missing, builds and shows the main frame with the
# first-run dialogs in front of it (the frame is seen mapped while the clock
# check is up); they are answered with xdotool. A second run.sh
# on the same folder hands over to the first one and ends with status 0.
# The first program then quits on SIGTERM, having written its files.
# Screenshots of every dialog, the main frame and the hand-over are kept.
# Usage: xvfb-first-run.sh BUILD_DIR ARTEFACT_DIR
#   BUILD_DIR: an existing build folder for run.sh (TARUVO_BUILD_DIR), so the
#   test brings it up to date instead of making a second build.
set -euo pipefail
build=${1:?build folder}
artefacts=${2:?artefact folder}
repo=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$artefacts"
artefacts=$(cd "$artefacts" && pwd)
rm -f "$artefacts"/first-run-*.png

work=$(mktemp -d)
xvfb_pid=""
first_pid=""
cleanup() {
  local status=$?
  # A test that passed still fails when a stand-in spoke for a built part.
  if [ "$status" -eq 0 ] && declare -F check_waiting_lines >/dev/null && ! check_waiting_lines "$work"/*.log; then
    status=1
  fi
  ! declare -F show_logs_on_failure >/dev/null || show_logs_on_failure "$status" "$work"
  [ -n "$first_pid" ] && kill "$first_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
  [ "$status" -eq 0 ] || exit "$status"
}
trap cleanup EXIT

# shellcheck source=xvfb-dialogs.sh
. "$repo/scripts/xvfb-dialogs.sh"
require_tools Xvfb xdotool xprop xwininfo xwd xwdtopnm pnmtopng || exit 1
start_xvfb "$work" || exit 1
mkdir -m 700 "$work/run" "$work/home"
export XDG_RUNTIME_DIR=$work/run HOME=$work/home QT_QPA_PLATFORM=xcb TARUVO_BUILD_DIR=$build
unset XDG_DATA_HOME XDG_CONFIG_HOME
use_leak_suppressions

data="$work/メール データ"
mkdir "$data"
bash "$repo/scripts/run.sh" "$data" >"$work/first.log" 2>&1 &
first_pid=$!
# The main frame shows before the first-run questions: while the first of
# them (the clock check) is up, the frame stands mapped behind it.
look_behind_clock_check() {
  [ -e "$work/clock-check-seen" ] && return 0
  : >"$work/clock-check-seen"
  local shown type
  for shown in $(xdotool search --all --onlyvisible --pid "$first_pid" --name '.' 2>/dev/null || true); do
    type=$(xprop -id "$shown" _NET_WM_WINDOW_TYPE 2>/dev/null || true)
    if [[ $type == *_NET_WM_WINDOW_TYPE_NORMAL* && $type != *_NET_WM_WINDOW_TYPE_DIALOG* ]] &&
      xwininfo -id "$shown" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      echo "$shown" >"$work/frame-behind-clock-check"
    fi
  done
}
window=$(dialog_look=look_behind_clock_check wait_for_main_frame "$first_pid" "$work/first.log" "$artefacts/first-run")
[ -e "$artefacts/first-run-dialog-1.png" ] || { echo "no first-run dialog was shown"; exit 1; }
[ -s "$work/frame-behind-clock-check" ] || { echo "the main frame was not shown behind the clock check"; exit 1; }
[ "$(cat "$work/frame-behind-clock-check")" = "$window" ] || { echo "another window stood behind the clock check"; exit 1; }
sleep 1
screenshot "$artefacts/first-run-main-frame.png"
for file in EXCL.DAT SETTING.DAT0 SETTING.DAT1 ROOMINFO.DAT0 ERRORLOG.TXT; do
  [ -s "$data/$file" ] || { echo "the first run did not write $file"; ls -la "$data"; cat "$work/first.log"; exit 1; }
done

# A second start on the same folder hands over to the first and ends.
status=0
timeout 120 bash "$repo/scripts/run.sh" "$data" >"$work/second.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { echo "the second run.sh ended with $status"; cat "$work/second.log"; exit 1; }
kill -0 "$first_pid" || { echo "the first program ended"; exit 1; }
sleep 0.5
screenshot "$artefacts/first-run-handed-over.png"
xdotool search --onlyvisible --pid "$first_pid" --name '.' >/dev/null || { echo "the main frame went away"; exit 1; }

kill -TERM "$first_pid"
status=0
wait "$first_pid" || status=$?
first_pid=""
[ "$status" -eq 0 ] || { echo "the program ended with status $status"; cat "$work/first.log"; exit 1; }
[ -d "$data/RecoverPoints" ] || { echo "no recovery point was written at exit"; ls -la "$data"; exit 1; }
echo "screenshots in $artefacts: $(cd "$artefacts" && ls first-run-*.png | tr '\n' ' ')"
