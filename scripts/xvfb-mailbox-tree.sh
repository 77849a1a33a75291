#!/usr/bin/env bash
# Starts the taruvo program under its own Xvfb on a fresh data folder and
# edits the mailbox tree from the control center with the keyboard: a new
# folder (context menu, "新しいフォルダ" wizard), a new mailbox inside it
# ("新しいメールボックス" wizard), a rename of that mailbox ("リネーム"),
# checking SELECTOR.DAT and ROOMINFO.DAT after each step through the store
# probe; then opens the renamed mailbox's window with Return. Each dialog
# and the frame are photographed into OUTPUT_DIR.
# Usage: xvfb-mailbox-tree.sh PROGRAM OUTPUT_DIR STORE_PROBE
set -euo pipefail
program=${1:?program}
output=${2:?output folder}
probe=${3:?store probe}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwininfo xwd xwdtopnm pnmtopng pngtopnm pnmcut ppmhist || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"
data="$work/data"
mkdir -p "$data"

use_leak_suppressions
QT_QPA_PLATFORM=xcb "$program" -N "$data" >>"$work/app.log" 2>&1 &
app_pid=$!
frame=$(wait_for_main_frame "$app_pid" "$work/app.log") || exit 1
xdotool windowactivate --sync "$frame" 2>/dev/null || xdotool windowfocus --sync "$frame" 2>/dev/null || true

# wait_gone WINDOW: until the window is no longer visible.
wait_gone() {
  local deadline=$(wait_deadline 30); while before_deadline "$deadline"; do
    xdotool search --onlyvisible --pid "$app_pid" --name '.' 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.1
  done
  echo "window $1 stayed open" >&2
  return 1
}
# wait_for_probe MODE PATTERN: until the probe's output for the data folder
# matches the extended PATTERN (the program writes as the dialog closes).
wait_for_probe() {
  local deadline=$(wait_deadline 30); while before_deadline "$deadline"; do
    "$probe" "$1" "$data" 2>/dev/null | tr '\t\n' '|;' | grep -Eq "$2" && return 0
    sleep 0.1
  done
  echo "the $1 never matched $2; it holds:" >&2
  "$probe" "$1" "$data" >&2 || true
  return 1
}
# page_command MNEMONIC TITLE SHOT: the page's context menu from the
# keyboard, the item by its mnemonic, and the dialog it opens (printed).
page_command() {
  local dialog
  press_key_in "$frame" Menu
  wait_for_popup || return 1
  xdotool key "$1"
  dialog=$(wait_for_window_titled "$app_pid" "$2" "$work/app.log") || return 1
  wait_until_painted "$dialog" || return 1
  window_shot "$dialog" "$output/$3"
  echo "$dialog"
}

# The focus starts on the mailbox page: Home selects the root.
xdotool key --clearmodifiers Home

# A new folder under the root: name, Next, then Finish on the place page,
# which offers the root's only place, as its child.
wizard=$(page_command a "新しいフォルダ" mailbox-tree-new-folder.png) || exit 1
xdotool type --delay 20 "Projects"
press_key_in "$wizard" Return
wait_until_painted "$wizard"
window_shot "$wizard" "$output/mailbox-tree-new-folder-place.png"
press_key_in "$wizard" Return
wait_gone "$wizard" || exit 1
wait_for_probe tree '(^|;)1Projects\|0;0;' || exit 1

# A new mailbox: the new folder is selected, so the place page starts on
# it with "as child".
wizard=$(page_command n "新しいメールボックス" mailbox-tree-new-mailbox.png) || exit 1
xdotool type --delay 20 "Acme"
press_key_in "$wizard" Return
wait_until_painted "$wizard"
window_shot "$wizard" "$output/mailbox-tree-new-mailbox-place.png"
press_key_in "$wizard" Return
wait_gone "$wizard" || exit 1
wait_for_probe rooms '(^|;)[0-9]+ Acme;' || exit 1
id=$("$probe" rooms "$data" | sed -n 's/^\([0-9]*\) Acme$/\1/p')
wait_for_probe tree "(^|;)1Projects\\|[01];2$id;0;" || exit 1

# Rename the new mailbox, which is selected now.
dialog=$(page_command r "リネーム" mailbox-tree-rename.png) || exit 1
xdotool key ctrl+a
xdotool type --delay 20 "AcmeCorp"
press_key_in "$dialog" Return
wait_gone "$dialog" || exit 1
wait_for_probe rooms "(^|;)$id AcmeCorp;" || exit 1
wait_for_probe tree "(^|;)1Projects\\|[01];2$id;0;" || exit 1

# Return on the renamed mailbox opens its mail window in the MDI area.
press_key_in "$frame" Return
geometry=$(xdotool getwindowgeometry --shell "$frame")
eval "$geometry"
opened=0
deadline=$(wait_deadline 20); while before_deadline "$deadline"; do
  screenshot "$output/mailbox-tree-opened.png"
  opened=$( (pngtopnm "$output/mailbox-tree-opened.png" 2>/dev/null || true) |
    pnmcut -left $((X + 300)) -top $((Y + 150)) -width 200 -height 150 2>/dev/null | ppmhist -noheader 2>/dev/null | wc -l)
  [ "$opened" -ge 3 ] && break
  sleep 0.2
done
[ "$opened" -ge 3 ] || { echo "the renamed mailbox's window did not open"; exit 1; }
window_shot "$frame" "$output/mailbox-tree-frame.png"

kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || { echo "the program ended with status $status"; exit 1; }
# The end saves the tree again: still the folder with its mailbox.
wait_for_probe tree "(^|;)1Projects\\|[01];2$id;0;" || exit 1
echo "screenshots: $output/mailbox-tree-*.png"
