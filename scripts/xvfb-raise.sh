#!/usr/bin/env bash
# A later start on a data folder brings the running program's main window to
# the front. Under its own Xvfb (no window manager) two programs run on two
# data folders; the second one's window is raised and focused over the
# first's; then a plain start on the first folder must end at once with
# status 0 and leave the first window on top of the stacking order. The
# input focus is reported, not required: without a window manager the X
# server ignores the owner's focus request, whose time stamp is older than
# the focus change made here (a desktop's window manager decides it by its
# own focus-stealing rules).
# Usage: xvfb-raise.sh PROGRAM
set -euo pipefail
program=${1:?program}

work=$(mktemp -d)
xvfb_pid=""
pids=()
cleanup() {
  local status=$?
  # A test that passed still fails when a stand-in spoke for a built part.
  if [ "$status" -eq 0 ] && declare -F check_waiting_lines >/dev/null && ! check_waiting_lines "$work"/*.log; then
    status=1
  fi
  ! declare -F show_logs_on_failure >/dev/null || show_logs_on_failure "$status" "$work"
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
  [ "$status" -eq 0 ] || exit "$status"
}
trap cleanup EXIT

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
require_tools Xvfb xdotool xwininfo xprop xwd || exit 1
start_xvfb "$work" || exit 1
# The instance socket and lock, and any desktop files, stay in this test.
mkdir -m 700 "$work/run" "$work/home"
export XDG_RUNTIME_DIR=$work/run HOME=$work/home QT_QPA_PLATFORM=xcb
unset XDG_DATA_HOME XDG_CONFIG_HOME
use_leak_suppressions

# Starts the program on a data folder and prints its main window's id.
start_owner() {
  local folder=$work/$1 pid window=""
  mkdir -p "$folder"
  "$program" -N "$folder" >"$work/$1.log" 2>&1 &
  pid=$!
  pids+=("$pid")
  # A new data folder: the first-run dialogs are answered first.
  window=$(wait_for_main_frame "$pid" "$work/$1.log") || exit 1
  echo "$window"
}

# The two main windows in the root window's stacking order, topmost first
# (as xwininfo lists the children).
stacking() {
  xwininfo -root -children | awk '/^ +0x/ {print $1}' | while read -r id; do
    case $((id)) in
      "$first"|"$second") echo $((id)) ;;
    esac
  done
}

first=$(start_owner first)
second=$(start_owner second)
xdotool windowraise "$second"
xdotool windowfocus --sync "$second"
ordered=$(stacking | tr '\n' ' ')
[ "$ordered" = "$second $first " ] || { echo "setup: expected $second over $first, got: $ordered"; exit 1; }
[ "$(xdotool getwindowfocus)" = "$second" ] || { echo "setup: the second window has no focus"; exit 1; }

# A plain later start on the first folder (another spelling of it) only
# asks its owner to come to the front.
status=0
timeout 20 "$program" -N "$work/first/" >"$work/later.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { echo "the later start ended with status $status"; cat "$work/later.log"; exit 1; }

deadline=$(wait_deadline 10); while before_deadline "$deadline"; do
  ordered=$(stacking | tr '\n' ' ')
  [ "$ordered" = "$first $second " ] && break
  sleep 0.1
done
if [ "$ordered" != "$first $second " ]; then
  echo "the first window was not raised: stacking $ordered (first $first, second $second)"; exit 1
fi
focus=$(xdotool getwindowfocus 2>/dev/null || true)
echo "raised: $first over $second; input focus on $focus"
