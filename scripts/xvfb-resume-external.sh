#!/usr/bin/env bash
# A start with the external editor on, under its own Xvfb, on a data folder
# with one send reservation whose draft an earlier run left open in the
# built-in editor (tests/app/ComposeProbe.cpp prepare: the draft and its
# newer autosave copy). The program must hand the draft to the external
# editor (a script that notes the path it was given) without asking
# anything: no dialog comes up, the draft and its copy stay as they were,
# and the reservation is still listed, not open in an editor.
# Usage: xvfb-resume-external.sh PROGRAM PROBE SETTINGS OUTPUT_DIR
#   SETTINGS: the program that turns the external editor on in SETTING.DAT.
set -euo pipefail
program=${1:?program}
probe=${2:?probe}
settings=${3:?settings program}
output=${4:?output folder}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwd xwdtopnm pnmtopng || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"

data="$work/data"
"$probe" prepare "$data"
draft="$data/UPLOAD/26121511300001.STX"
copy="$data/UPLOAD/26121511300001.CC\$"
[ -s "$copy" ] || { echo "no autosave copy was prepared"; exit 1; }
cp "$draft" "$work/draft-before"
cp "$copy" "$work/copy-before"

editor="$work/editor.sh"
cat >"$editor" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$1" >> "$work/given"
SCRIPT
chmod 700 "$editor"
"$settings" "$data" "$editor" 2 || exit 1

use_leak_suppressions
QT_QPA_PLATFORM=xcb "$program" -N "$data" >>"$work/app.log" 2>&1 &
app_pid=$!
wait_for_main_frame "$app_pid" "$work/app.log" "$output/resume-external" >/dev/null 2>"$work/answered" ||
  { cat "$work/answered"; exit 1; }
given() { [ -s "$work/given" ]; }
wait_until 30 given || { echo "the external editor was not started on the draft"; cat "$work/app.log"; exit 1; }
screenshot "$output/resume-external.png"
[ "$(cat "$work/given")" = "$draft" ] || { echo "the editor was given: $(cat "$work/given")"; exit 1; }
if grep -q 'answering dialog' "$work/answered"; then echo "the start asked:"; cat "$work/answered"; exit 1; fi
if visible_dialog "$app_pid" >/dev/null; then echo "a dialog came up after the start"; exit 1; fi
cmp -s "$draft" "$work/draft-before" || { echo "the draft was changed"; exit 1; }
cmp -s "$copy" "$work/copy-before" || { echo "the autosave copy was changed"; exit 1; }
stop_program
"$probe" check-listed-as-left "$data" || { cat "$work/app.log"; exit 1; }
echo "screenshot: $output/resume-external.png"
