#!/usr/bin/env bash
# The customisation files in the real program under its own Xvfb. With no
# BROWSE.DAT, an HTML-only mail shows its extracted text between the two
# marker lines (copied out of the text pane with Ctrl+A, Ctrl+C). Then
# BROWSE.DAT (written by tests/app/CustomizeWriter.cpp) asks for the
# attached-files bar and narrow sender columns, and FOLDERS.DAB sets the
# folder for saving attached files: at the next start a mail with an
# attached file shows the bar, a double click on it opens the extract
# dialog, whose save dialog starts in that folder (Return saves the file
# under its own name there). Screenshots stay in OUTPUT_DIR.
# Usage: xvfb-customization-files.sh PROGRAM CUSTOMIZE_WRITER OUTPUT_DIR
set -euo pipefail
program=${1:?program}
writer=${2:?customize writer}
output=${3:?output folder}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwd xwdtopnm pnmtopng xclip || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"

data="$work/data"
saved="$work/saved attachments"
mkdir -p "$saved"
printf 'From: Html Sender <html@example.com>\nTo: me@example.com\nDate: Mon, 5 Jun 2023 10:01:00 +0900\nMessage-ID: <html1@example.com>\nSubject: html only\nMIME-Version: 1.0\nContent-Type: text/html; charset=UTF-8\n\n<html><body><p>Hello <b>extracted</b> world</p></body></html>\n' |
  queue_received "$data" 1 me@example.com U1 1700000001

use_leak_suppressions
start_program() {
  QT_QPA_PLATFORM=xcb "$program" -N "$data" >>"$work/app.log" 2>&1 &
  app_pid=$!
  frame=$(wait_for_main_frame "$app_pid" "$work/app.log") || exit 1
  xdotool windowactivate --sync "$frame" 2>/dev/null || xdotool windowfocus --sync "$frame" 2>/dev/null || true
}
stop_program() {
  kill -TERM "$app_pid"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  if [ "$status" -ne 0 ]; then echo "the program ended with status $status"; exit 1; fi
}
# open_mailbox ID: the mailbox the sort made for the account, by its id.
open_mailbox() {
  local dialog
  xdotool key --clearmodifiers ctrl+shift+o
  dialog=$(wait_for_dialog_titled "$app_pid" "タルボ" "$work/app.log") || exit 1
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key ctrl+a
  xdotool type "$1"
  xdotool key Return
  wait_until_gone "$dialog" || exit 1
  xdotool windowfocus --sync "$frame" 2>/dev/null || true
}
# copied_text: what the clipboard holds now (empty when nothing).
copied_text() {
  timeout 5 xclip -o -selection clipboard 2>/dev/null | tr -d '\r' || true
}

start_program
open_mailbox 2
# The mail (the next unread article) shows with the text pane in front;
# its text is copied until the clipboard holds the marker lines.
xdotool key --clearmodifiers ctrl+Down
start_marker='《↓以下はhtmlのテキストを抽出したものです↓》'
end_marker='《↑以上はhtmlのテキストを抽出したものです↑》'
html_copied() {
  xdotool key --clearmodifiers ctrl+a ctrl+c
  copied_text | grep -qxF "$end_marker"
}
wait_until 30 html_copied || { echo "the HTML mail's text never showed with its marker lines"; copied_text; exit 1; }
screenshot "$output/customization-html-text.png"
# The extracted text, and only it, lies between the two marker lines.
between=$(copied_text | sed -n "/^$start_marker\$/,/^$end_marker\$/p" | sed '1d;$d' | grep -v '^$' || true)
[ "$between" = "Hello extracted world" ] || { echo "between the marker lines: [$between]"; copied_text; exit 1; }
copied_text | grep -q '<b>' && { echo "the HTML source showed"; exit 1; }
stop_program

# The customisation for the next start: the attached-files bar (it is
# latched at start-up), the sender column 4 characters wide and the date
# 10 (ArrayWidth is hexadecimal), and attached files saved into their own
# folder.
"$writer" browse "$data" AttachedFiles2x=1 "ArrayWidth=10 4 10 10 a 0"
"$writer" folder "$data" 1 "$saved"
# A second HTML mail, unread, for the bar to name.
printf 'From: Bar Sender <bar@example.com>\nTo: me@example.com\nDate: Mon, 5 Jun 2023 10:02:00 +0900\nMessage-ID: <html2@example.com>\nSubject: second html\nMIME-Version: 1.0\nContent-Type: text/html; charset=UTF-8\n\n<html><body><p>Second <b>extracted</b></p></body></html>\n' |
  queue_received "$data" 2 me@example.com U2 1700000002
start_program
open_mailbox 2
xdotool key --clearmodifiers ctrl+Down
# The new mail shows in the mail window that came back; its file is named in
# the bar under both panes, at the window's bottom. Double clicks go up
# from the bottom of the frame's window area (below the window they fall
# on the empty area) until the extract dialog opens: only the bar opens it.
wait_until_painted "$frame" || exit 1
screenshot "$output/customization-bar.png"
eval "$(xdotool getwindowgeometry --shell "$frame")"
x=$((X + WIDTH * 6 / 10))
extract=""
for y in $(seq $((Y + HEIGHT - 24)) -6 $((Y + HEIGHT / 3))); do
  xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
  deadline=$(wait_deadline 2); while before_deadline "$deadline"; do
    extract=$(find_window_titled "$app_pid" 添付ファイル取り出し || true)
    [ -n "$extract" ] && break 2
    sleep 0.1
  done
done
[ -n "$extract" ] || extract=$(wait_for_window_titled "$app_pid" 添付ファイル取り出し "$work/app.log") ||
  { echo "no attached-files bar opened the extract dialog"; exit 1; }
wait_until_painted "$extract" || exit 1
window_shot "$extract" "$output/customization-extract.png"
# The save dialog proposes the file's name in the configured folder.
saved_file="$saved/添付1.html"
save_from_extract_dialog "$extract" "$saved_file" "$output/customization-save.png" ||
  { echo "nothing was saved into the configured folder"; ls -la "$data"; exit 1; }
grep -q '<b>extracted</b>' "$saved_file" || { echo "the saved file is not the HTML part"; cat "$saved_file"; exit 1; }
[ ! -e "$HOME/添付1.html" ] || [ "$HOME" = "$saved" ] || { echo "a file was also saved in the home folder"; exit 1; }
screenshot "$output/customization-after-save.png"
stop_program
echo "screenshots: $output/customization-*.png"
