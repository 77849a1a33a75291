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
# The program finds the desktop opener first on PATH.
PATH="$bin:$PATH" start_program
frame=$window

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

# メールウィンドウ設定's first page, the layout page: Alt+2 chooses the
# attached-files bar, and a message says it acts from the next start;
# Return is the sheet's OK.
menu_path "$frame" t b || exit 1
sheet=$(wait_for_dialog_titled "$app_pid" メールウィンドウ設定 "$work/app.log") || exit 1
wait_until_painted "$sheet" || exit 1
press_key_in "$sheet" alt+2
told=$(wait_for_dialog_titled "$app_pid" タルボ "$work/app.log") || exit 1
sleep 0.5  # for the picture only
screenshot "$output/nested-bar-setting.png"
press_key_in "$told" Return
wait_until_gone "$told" || exit 1
press_key_in "$sheet" Return
wait_until_gone "$sheet" || { echo "the sheet stayed open"; exit 1; }
stop_program
settings_file_has_line "$data/BROWSE.DAT" '^AttachedFiles2x=1$' || { echo "BROWSE.DAT lacks the attached-files bar"; exit 1; }

# After the restart the mail window lists its files in the bar:
# 編集 → アーティクル → 添付ファイル opens the extract dialog, whose 開く
# (after the list, whose every file is chosen, by Tab) opens the carried mail in a nested-mail window.
start_program
frame=$window
show_first_mail_of_room 2
# extract_dialog_of FRAME SHOT: the extract dialog through FRAME's menu, or
# a picture to SHOT and failure.
extract_dialog_of() {
  local dialog
  menu_path "$1" e i a || { screenshot "$2"; return 1; }
  dialog=$(wait_for_window_titled "$app_pid" 添付ファイル取り出し "$work/app.log") || { screenshot "$2"; return 1; }
  wait_until_painted "$dialog" || return 1
  echo "$dialog"
}
extract=$(extract_dialog_of "$frame" "$output/nested-no-mail-window-bar.png") || exit 1
press_key_in "$extract" alt+f
xdotool key --clearmodifiers ctrl+a Tab space
wait_for_file "$nested" || { echo "the extract dialog opened no nested-mail window"; screenshot "$output/nested-bar-failed.png"; exit 1; }
wait_until_gone "$extract" || exit 1
sleep 1  # for the picture only
window_shot "$frame" "$output/nested-bar.png"
# The nested-mail window is the active one: its own bar holds the carried
# mail's file, which its extract dialog saves under the file's name.
extract=$(extract_dialog_of "$frame" "$output/nested-no-bar.png") || { echo "the nested-mail window has no attached-files command"; exit 1; }
window_shot "$extract" "$output/nested-bar-extract.png"
save_from_extract_dialog "$extract" "$data/broken.pdf" "$output/nested-bar-save.png" ||
  { echo "the nested mail's file was not saved from its bar"; exit 1; }
stop_program
echo "screenshots: $output/nested-*.png"
