#!/usr/bin/env bash
# Starts the taruvo program under its own Xvfb on a data folder whose NEW/
# queue holds the corpus mail that carries another mail as a
# message/rfc822 part. Opens the mailbox the import sorts it into, shows the
# mail, opens the carried mail from the attached-file list in a nested-mail
# window, photographs it, checks that its temporary file
# ($$TEMP$$/NESTMAIL00000001.tmp) holds the carried mail, opens the carried
# mail's PDF from the nested window's attached-file list where nothing on
# the desktop opens a PDF (the real xdg-open going through gio open, as on
# a GNOME desktop with no viewer installed): the program says on screen
# that it could not open the file. Then it closes the window and checks
# that the file is gone.
# Usage: xvfb-nested-mail.sh PROGRAM CORPUS_DIR OUTPUT_DIR
set -euo pipefail
program=${1:?program}
corpus=${2:?corpus folder}
[ -n "${TARUVO_SHARED:-}" ] && corpus="$TARUVO_SHARED/corpus/mail-fixtures"
output=${3:?output folder}
holding="$corpus/attachment_emails/attachment_message_rfc822.eml"
[ -r "$holding" ] || { echo "no corpus mail at $holding"; exit 1; }

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwd xwdtopnm pnmtopng xdg-open gio || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"

data="$work/data"
# The desktop's own opener on a GNOME desktop that has no application for
# the file: no data folders of applications at all.
bin="$work/bin"
mkdir -p "$bin" "$work/no-applications"
real_opener=$(command -v xdg-open)
printf '#!/bin/sh\nXDG_CURRENT_DESKTOP=GNOME XDG_DATA_HOME="%s" XDG_DATA_DIRS="%s" exec "%s" "$@"\n' \
  "$work/no-applications" "$work/no-applications" "$real_opener" >"$bin/xdg-open"
chmod 755 "$bin/xdg-open"
queue_received "$data" 1 me@example.com N1 1700000001 <"$holding"
nested="$data/\$\$TEMP\$\$/NESTMAIL00000001.tmp"

use_leak_suppressions
PATH="$bin:$PATH" QT_QPA_PLATFORM=xcb "$program" -N "$data" >>"$work/app.log" 2>&1 &
app_pid=$!
frame=$(wait_for_main_frame "$app_pid" "$work/app.log") || exit 1
xdotool windowactivate --sync "$frame" 2>/dev/null || xdotool windowfocus --sync "$frame" 2>/dev/null || true

# wait_for_file PATH: until it exists (true) or 10 seconds pass (false).
wait_for_file() {
  local deadline=$(wait_deadline 10); while before_deadline "$deadline"; do
    [ -e "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
# The sort moves the account's mail into a mailbox of its own (id 2).
xdotool key --clearmodifiers ctrl+shift+o
dialog=$(wait_for_dialog_titled "$app_pid" "タルボ" "$work/app.log") || exit 1
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key ctrl+a
xdotool type 2
xdotool key Return
wait_until_gone "$dialog" || exit 1
xdotool windowfocus --sync "$frame" 2>/dev/null || true
# The next unread article is the mail; then the panes in turn until the
# attached-file list, whose first file (the carried mail) opens with Return.
opened=0
for _ in 1 2 3 4; do
  xdotool key --clearmodifiers ctrl+Down
  sleep 0.5
  xdotool key --clearmodifiers F6 Home Return
  if wait_for_file "$nested"; then opened=1; break; fi
done
[ "$opened" = 1 ] || { echo "no nested-mail window opened"; screenshot "$output/nested-failed.png"; exit 1; }
sleep 1  # for the picture only
window_shot "$frame" "$output/nested-mail.png"
mode=$(stat -c %a "$nested")
[ "$mode" = 600 ] || { echo "the nested mail's file has mode $mode"; exit 1; }
grep -q '^Subject: Another PDF' "$nested" || { echo "the nested mail's file is not the carried mail"; exit 1; }

# The carried mail's PDF: Tab to the nested window's attached-file list,
# Return on its file; the warning before opening a mail's file is answered
# 開く (after the check box, where the focus starts). The opener finds
# nothing for it, and the program tells so in its message box
# (photographed: nested-pdf-failed.png).
xdotool key --clearmodifiers Tab Home Return
warning=$(wait_for_dialog_titled "$app_pid" "警告" "$work/app.log") || { screenshot "$output/nested-pdf-no-warning.png"; exit 1; }
wait_until_painted "$warning" || exit 1
press_key_in "$warning" Tab
xdotool key Return
wait_until_gone "$warning" || exit 1
told=$(wait_for_dialog_titled "$app_pid" "タルボ" "$work/app.log") ||
  { echo "opening the PDF that nothing opens told nothing on screen"; screenshot "$output/nested-pdf-untold.png"; exit 1; }
wait_until_painted "$told" || exit 1
window_shot "$told" "$output/nested-pdf-failed.png"
press_key_in "$told" Return
wait_until_gone "$told" || exit 1

# Ctrl+F4 closes the active child window; its file goes with it.
xdotool key --clearmodifiers ctrl+F4
deadline=$(wait_deadline 10); while before_deadline "$deadline"; do
  [ -e "$nested" ] || break
  sleep 0.1
done
[ ! -e "$nested" ] || { echo "the nested mail's file stayed after its window closed"; exit 1; }
screenshot "$output/nested-closed.png"

kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || { echo "the program ended with status $status"; exit 1; }
echo "screenshots: $output/nested-*.png"
