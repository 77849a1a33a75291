#!/usr/bin/env bash
# Starts the taruvo program under its own Xvfb on a data folder with one
# send reservation whose draft an earlier run left open in the built-in
# editor. Start-up offers to resume it (answered Yes), the compose window
# opens on its Japanese text; a subject and a body are typed (xdotool), the
# draft is reserved with Ctrl+Enter (bound in EDITKEY.DAB) and the run kind
# taken as offered. Then UPLOAD/ holds the new draft without its autosave
# copy and TODOLIST.DAT the reservation for the next access. Screenshots of
# the compose window stay in OUTPUT_DIR.
# Usage: xvfb-compose.sh PROGRAM PROBE OUTPUT_DIR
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

# Typed in ASCII: xdotool types a character missing from the key map by
# remapping a spare key, which the program can read before the map changed
# (and so lose or change the character). The Japanese text is the draft's
# own and must come through the edit and the save unchanged.
subject='Test subject 42'
body='typed body line'

data="$work/data"
"$probe" prepare "$data"
draft="$data/UPLOAD/26121511300001.STX"
copy="$data/UPLOAD/26121511300001.CC\$"
[ -s "$copy" ] || { echo "no autosave copy was prepared"; exit 1; }

draft_saved() { [ ! -e "$copy" ] && [ "$draft" -nt "$work/typed" ]; }

use_leak_suppressions
QT_QPA_PLATFORM=xcb "$program" -N "$data" >>"$work/app.log" 2>&1 &
app_pid=$!
# The resume question and the first run's questions are answered with
# Return (Yes, OK); then the main frame shows with the compose window.
window=$(wait_for_main_frame "$app_pid" "$work/app.log" "$output/compose") || exit 1
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 1
grep -aq '前回、内蔵エディタ' "$work/app.log" && { echo "the resume question went to the log"; exit 1; }

# The caret starts in the body: up to the Subject: line, to its end.
xdotool key --clearmodifiers Up Up End
xdotool type --delay 60 "$subject"
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 60 "$body"
sleep 0.5
screenshot "$output/compose-typed.png"
touch "$work/typed"
sleep 1.1
xdotool key --clearmodifiers ctrl+Return
# The run kind of the reservation is asked: the offered one is taken.
if dialog=$(wait_until 10 visible_dialog "$app_pid"); then
  sleep 1  # let it paint before the picture
  screenshot "$output/compose-reserve-dialog.png"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key Return
fi
wait_until 30 draft_saved || { echo "the draft was not saved and its copy kept"; ls -la "$data/UPLOAD"; cat "$work/app.log"; exit 1; }
sleep 0.5
screenshot "$output/compose-reserved.png"

kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=""
if [ "$status" -ne 0 ]; then echo "the program ended with status $status"; cat "$work/app.log"; exit 1; fi
"$probe" check "$data" "$subject" "$body" || { cat "$work/app.log"; exit 1; }
echo "screenshots: $output/compose-typed.png $output/compose-reserved.png"
