#!/usr/bin/env bash
# Starts the taruvo program under its own Xvfb on a data folder with one
# send reservation whose draft an earlier run left open in the built-in
# editor (tests/app/ComposeProbe.cpp). The resumed compose window's
# automatic formatting is switched off with Ctrl+F12 (bound in EDITKEY.DAB);
# the program ends (SIGTERM) keeping the draft for the next start, and
# SETTING.DAT holds MesEditFormMode=0. At the next start the resumed window
# begins with it off: the same key switches it on again, which SETTING.DAT
# holds after that run. Screenshots stay in OUTPUT_DIR.
# Usage: xvfb-editor-settings.sh PROGRAM PROBE OUTPUT_DIR
set -euo pipefail
program=${1:?program}
probe=${2:?probe}
output=${3:?output folder}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwd xwdtopnm pnmtopng || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"

data="$work/data"
"$probe" prepare "$data"
use_leak_suppressions

# One run: the resumed compose window gets Ctrl+F12, then the program ends
# on SIGTERM, and SETTING.DAT must hold the expected line.
run_once() {  # run_once NAME EXPECTED_LINE
  local name=$1 expected=$2 window status=0 line
  QT_QPA_PLATFORM=xcb "$program" -N "$data" >>"$work/app.log" 2>&1 &
  app_pid=$!
  window=$(wait_for_main_frame "$app_pid" "$work/app.log" "$output/editor-settings-$name") || exit 1
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 1
  xdotool key --clearmodifiers ctrl+F12
  sleep 0.5
  screenshot "$output/editor-settings-$name.png"
  kill -TERM "$app_pid"
  wait "$app_pid" || status=$?
  app_pid=""
  if [ "$status" -ne 0 ]; then echo "the program ended with status $status"; cat "$work/app.log"; exit 1; fi
  line=$("$probe" print-setting "$data" MesEditFormMode) || { cat "$work/app.log"; exit 1; }
  if [ "$line" != "$expected" ]; then
    echo "after the $name run SETTING.DAT holds $line, not $expected"; cat "$work/app.log"; exit 1
  fi
  [ -s "$data/UPLOAD/26121511300001.CC\$" ] || { echo "the $name run did not keep the draft"; exit 1; }
}

run_once first "MesEditFormMode=0"
run_once second "MesEditFormMode=1"
echo "automatic formatting switched off stays off in the next run's compose window"
