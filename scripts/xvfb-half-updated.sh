#!/usr/bin/env bash
# A copy of the program whose folder the installer left halfway through an
# update (its list UPDATE.LST in the work folder $$TEMP$$1, as a run killed
# between its renames leaves it) puts the old files back, says so and ends
# with status 1 once the message is read, before it touches the data folder;
# the work folder is gone and the next start of the same copy goes on. A
# screenshot of the message is kept (Qt's message boxes copy no text here
# to check).
# Usage: xvfb-half-updated.sh TARUVO ARTEFACT_DIR
set -euo pipefail
program=${1:?taruvo}
artefacts=${2:?artefact folder}
mkdir -p "$artefacts"

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwd xwdtopnm pnmtopng || exit 1
start_xvfb "$work" || exit 1
mkdir -m 700 "$work/run" "$work/home"
export XDG_RUNTIME_DIR=$work/run HOME=$work/home QT_QPA_PLATFORM=xcb
unset XDG_DATA_HOME XDG_CONFIG_HOME
use_leak_suppressions
fail() { echo "half-updated: $*"; exit 1; }

# The program folder: the program (linked, or copied across volumes) and
# the installer's list of an update in progress.
folder=$work/opt
work_folder="$folder/\$\$TEMP\$\$1"
mkdir -p "$work_folder/old"
ln "$program" "$folder/taruvo" 2>/dev/null || cp "$program" "$folder/taruvo"
# The old program kept by the update is the same program here, so that the
# folder it is put back in still starts.
ln "$program" "$work_folder/old/taruvo" 2>/dev/null || cp "$program" "$work_folder/old/taruvo"
printf 'new\n' >"$folder/added.txt"
printf 'O taruvo\nN added.txt\n' >"$work_folder/UPDATE.LST"
data=$work/data

"$folder/taruvo" "$data" >"$work/half.log" 2>&1 &
app_pid=$!
message=$(wait_for_any_dialog "$app_pid") || fail "no message from the half-updated program"
[ "$(xdotool getwindowname "$message")" = "タルボ" ] || fail "the message is titled '$(xdotool getwindowname "$message")'"
sleep 1
screenshot "$artefacts/half-updated-message.png"
press_key_in "$message" Return
deadline=$(wait_deadline 10)
while kill -0 "$app_pid" 2>/dev/null; do
  before_deadline "$deadline" || fail "the program did not end in time after its message"
  sleep 0.1
done
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" = 1 ] || fail "the half-updated program ended with status $status"
[ ! -e "$data" ] || fail "the half-updated program touched its data folder"
[ ! -e "$work_folder" ] || fail "the update cut off was not undone"
[ ! -e "$folder/added.txt" ] || fail "a file the update added stayed"
[ -x "$folder/taruvo" ] || fail "the old program was not put back"

# The update undone: the same program starts (its first dialog shows and it
# keeps running).
"$folder/taruvo" "$data" >"$work/whole.log" 2>&1 &
app_pid=$!
wait_for_any_dialog "$app_pid" >/dev/null || fail "the program did not start once the update was whole"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended once the update was whole"
echo "a half-updated program undoes the update, says so and ends; the next start goes on"
