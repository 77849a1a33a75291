#!/usr/bin/env bash
# Starts the taruvo program under its own Xvfb on a data folder whose NEW/
# queue holds four mails of one account and two of another, which start-up
# imports and the sort puts into a mailbox per account (ids 2 and 3).
# Opens mailbox 2, selects three of its mails with the mouse (a click and a
# Shift+click), moves them to mailbox 3 through the move dialog, opens
# mailbox 3, selects everything and writes the MIME mails as EML files into
# a folder through the output wizard. Checks the three files byte for byte
# against the queued mails, and after the program ended the indexes of both
# mailboxes (tests/app/StoreProbe.cpp); photographs each window. A text
# output onto a name under LOG/ is refused with the message alone.
# Usage: xvfb-move-and-output.sh PROGRAM STORE_PROBE OUTPUT_DIR
set -euo pipefail
program=${1:?program}
probe=${2:?store probe}
output=${3:?output folder}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwininfo xwd xwdtopnm pnmtopng pngtopnm pnmcut ppmhist || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"

data="$work/data"
eml="$work/eml"
mkdir -p "$data/NEW" "$eml"
mail_body() {  # NUMBER ACCOUNT: the mail as the sender wrote it, CR LF line ends
  printf 'From: sender%d@example.com\r\nTo: %s\r\nDate: Mon, 5 Jun 2023 10:%02d:00 +0900\r\nMessage-ID: <mv%d@example.com>\r\nSubject: mail %d\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\nbody of mail %d\r\n' \
    "$1" "$2" "$1" "$1" "$1" "$1"
}
queue_mail() {  # NUMBER ACCOUNT
  mail_body "$1" "$2" | queue_received "$data" "$1" "$2" "U$1" $((1700000000 + $1))
}
for n in 1 2 3 4; do queue_mail "$n" alpha@example.com; done
for n in 5 6; do queue_mail "$n" beta@example.com; done

use_leak_suppressions
export TARUVO_WINDOW_REPORT=$work/report.json
QT_QPA_PLATFORM=xcb "$program" -N "$data" >>"$work/app.log" 2>&1 &
app_pid=$!
frame=$(wait_for_main_frame "$app_pid" "$work/app.log") || exit 1
xdotool windowactivate --sync "$frame" 2>/dev/null || xdotool windowfocus --sync "$frame" 2>/dev/null || true
screenshot "$output/move-start.png"

# Mailbox 2 (alpha's) by its id.
open_mailbox() {  # ID
  # Without a window manager a closed dialog leaves no window focused.
  xdotool windowfocus --sync "$frame" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+shift+o
  local dialog
  dialog=$(wait_for_dialog_titled "$app_pid" "タルボ" "$work/app.log") || exit 1
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key ctrl+a
  xdotool type "$1"
  xdotool key Return
  wait_until_gone "$dialog" || exit 1
}
edit_articles_command() {  # KEY: Edit > Articles > the item with KEY
  menu_path "$frame" e i "$1" || exit 1
}
eval "$(xdotool getwindowgeometry --shell "$frame")"
# A new mail window's rows lie at fixed places in the MDI area; a window
# opened while another lies there opens one cascade step (a title bar's
# height) further right and down, by `step`.
step=0
row_y() { echo $((Y + step + 88 + 21 * ($1 - 1))); }
# wait_for_rows ROW: until that row of the new window shows text.
wait_for_rows() {
  local colours
  local deadline=$(wait_deadline 30); while before_deadline "$deadline"; do
    screenshot "$work/probe.png"
    colours=$(pngtopnm "$work/probe.png" 2>/dev/null | pnmcut -left $((X + step + 280)) -top $(($(row_y "$1") - 7)) -width 300 -height 14 2>/dev/null |
      ppmhist -noheader 2>/dev/null | wc -l)
    [ "$colours" -ge 3 ] && return 0
    sleep 0.2
  done
  echo "the mail window's rows never showed" >&2
  exit 1
}
# select_rows FIRST LAST PICTURE: a click on FIRST, a Shift+click on LAST.
select_rows() {
  xdotool mousemove $((X + step + 450)) "$(row_y "$1")" click 1
  xdotool keydown shift mousemove $((X + step + 450)) "$(row_y "$2")" click 1 keyup shift
  sleep 0.5  # for the picture only
  screenshot "$3"
}
open_mailbox 2
wait_for_rows 4
select_rows 2 4 "$output/move-selected.png"
edit_articles_command m
dialog=$(wait_for_dialog_titled "$app_pid" "移動先" "$work/app.log") || exit 1
wait_until_painted "$dialog"
window_shot "$dialog" "$output/move-dialog.png"
# The only other mailbox, beta's, is the first target and chosen.
press_key_in "$dialog" Return
wait_until_gone "$dialog" || exit 1
screenshot "$output/move-done.png"

# Mailbox 3 (beta's) now has its two mails and the three moved ones; the
# moved ones are selected and written as EML files.
open_mailbox 3
step=24
# Its third row: the window of mailbox 2 under it has only one left.
wait_for_rows 3
screenshot "$output/output-opened.png"
# The moved mails are the first three rows (by date, before beta's own).
select_rows 1 3 "$output/output-selected.png"
edit_articles_command f
# The wizard: the counts, then the folder and the prefix, then the names.
dialog=$(wait_for_dialog_titled "$app_pid" "EMLファイル出力" "$work/app.log") || exit 1
wait_until_painted "$dialog"
window_shot "$dialog" "$output/output-start.png"
# wait_for_new_page BEFORE: until the wizard shows another picture than BEFORE.
wait_for_new_page() {
  local deadline=$(wait_deadline 10); while before_deadline "$deadline"; do
    window_shot "$dialog" "$work/page.png"
    cmp -s "$work/page.png" "$1" || return 0
    sleep 0.1
  done
  echo "the wizard did not move on" >&2
  exit 1
}
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key Return
wait_for_new_page "$output/output-start.png"
# The folder field has the focus; the prefix field is two tabs on.
xdotool type --delay 20 "$eml"
xdotool key Tab Tab
xdotool type --delay 20 mail
window_shot "$dialog" "$output/output-folder.png"
xdotool key Return
wait_for_new_page "$output/output-folder.png"
window_shot "$dialog" "$output/output-confirm.png"
press_key_in "$dialog" Return
wait_until_gone "$dialog" || exit 1
dialog=$(wait_for_dialog_titled "$app_pid" "タルボ" "$work/app.log") || exit 1
wait_until_painted "$dialog"
window_shot "$dialog" "$output/output-done.png"
press_key_in "$dialog" Return
wait_until_gone "$dialog" || exit 1

# The files: one per moved mail, numbered from 1 in the mailbox's order,
# each the mail as it was received.
[ "$(ls "$eml" | tr '\n' ' ')" = "mail0000001.eml mail0000002.eml mail0000003.eml " ] ||
  { echo "unexpected EML files:"; ls -la "$eml"; exit 1; }
for n in 2 3 4; do
  mail_body "$n" alpha@example.com >"$work/expected.eml"
  cmp "$work/expected.eml" "$eml/mail000000$((n - 1)).eml" ||
    { echo "mail0000000$((n - 1)).eml is not mail $n"; exit 1; }
done

# テキストファイル出力 onto a name under the data folder's LOG/ is refused
# with the message alone, no path glued before it (the window report reads
# the message box's text).
xdotool windowfocus --sync "$frame" 2>/dev/null || true
select_rows 1 1 "$output/output-text-selected.png"
edit_articles_command w
dialog=$(wait_for_dialog_titled "$app_pid" "テキストファイル出力" "$work/app.log") || exit 1
press_key_in "$dialog" Return
wait_until_gone "$dialog" || exit 1
dialog=$(wait_for_dialog_titled "$app_pid" "テキストファイルへの出力" "$work/app.log") || exit 1
wait_until_painted "$dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "$data/LOG/OUT.TXT"
xdotool key Return
wait_until_gone "$dialog" || exit 1
told=$(wait_for_dialog_titled "$app_pid" タルボ "$work/app.log") || exit 1
wait_until_painted "$told"
window_shot "$told" "$output/output-refused.png"
report_says "'そのファイルには出力できません。' in texts.split('\n')" ||
  { echo "the refusal said: $(report_value texts | tr '\n' '|')"; exit 1; }
press_key_in "$told" Return
wait_until_gone "$told" || exit 1
[ ! -e "$data/LOG/OUT.TXT" ] || { echo "a file was made under LOG/"; exit 1; }

kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || { echo "the program ended with status $status"; exit 1; }
# The indexes on disk: alpha's mailbox keeps mail 1 alone, beta's has its
# own two and the three moved ones.
"$probe" titles "$data" 2 >"$work/titles-2.txt" || { echo "mailbox 2 unreadable"; exit 1; }
"$probe" titles "$data" 3 >"$work/titles-3.txt" || { echo "mailbox 3 unreadable"; exit 1; }
subjects() { grep -o 'mail [0-9]' "$1" | sort | tr '\n' ' '; }
[ "$(subjects "$work/titles-2.txt")" = "mail 1 " ] || { echo "mailbox 2 holds:"; cat "$work/titles-2.txt"; exit 1; }
[ "$(subjects "$work/titles-3.txt")" = "mail 2 mail 3 mail 4 mail 5 mail 6 " ] ||
  { echo "mailbox 3 holds:"; cat "$work/titles-3.txt"; exit 1; }
echo "screenshots: $output/move-*.png $output/output-*.png"
