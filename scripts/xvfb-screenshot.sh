#!/usr/bin/env bash
# Starts the taruvo program under its own Xvfb on an empty data folder, waits
# for the main frame, keeps a screenshot of the screen, then ends the program
# with SIGTERM and checks that it closed cleanly and saved FRAMES.DAT.
# Usage: xvfb-screenshot.sh PROGRAM OUTPUT.png
set -euo pipefail
program=${1:?program}
output=${2:?output png}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwd xwdtopnm pnmtopng || exit 1
start_xvfb "$work" || exit 1

mkdir -p "$work/data"
# A sanitizer build reports leaks of system libraries loaded by the X11
# platform plugin; only those are suppressed.
use_leak_suppressions
QT_QPA_PLATFORM=xcb "$program" -N "$work/data" >"$work/app.log" 2>&1 &
app_pid=$!

# A new data folder: the first-run dialogs come first.
window=$(wait_for_main_frame "$app_pid" "$work/app.log") || exit 1
# Let the first paint finish.
sleep 1
xwd -root -silent -display "$DISPLAY" >"$work/screen.xwd"
xwdtopnm "$work/screen.xwd" 2>/dev/null | pnmtopng >"$output"
[ -s "$output" ] || { echo "no screenshot written"; exit 1; }

kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=""
if [ "$status" -ne 0 ]; then
  echo "the program ended with status $status"; cat "$work/app.log"; exit 1
fi
if [ ! -s "$work/data/FRAMES.DAT0" ]; then
  echo "FRAMES.DAT was not saved at the end"; ls -la "$work/data"; exit 1
fi
echo "screenshot: $output"
