#!/usr/bin/env bash
# Starts the taruvo program under its own Xvfb on a second data folder that
# files three queued mails into a mailbox of its own; one of them is then
# deleted (its text left in the log). On a fresh data folder the program
# imports that folder through ファイル → タルボメールログ取り込み, walking
# the wizard's four pages with the keyboard: the .DAT method's file page
# (Finish with an empty list is refused), back to the method page, the
# data-folder method, the folder typed (where 参照 opens the folder browser
# at it), every mailbox ticked, Finish. The
# imported mailbox is opened by its id and its Japanese article's text
# copied out of the mail window (Ctrl+A, Ctrl+C) and compared; after the
# program ended, the room holds the two kept articles and not the deleted
# one. Photographs each step.
# Usage: xvfb-taruvo-import.sh PROGRAM STORE_PROBE OUTPUT_DIR
set -euo pipefail
program=${1:?program}
probe=${2:?store probe}
output=${3:?output folder}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwininfo xwd xwdtopnm pnmtopng xclip || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"

other="$work/other"
text_line="別のインストールから来たメールです。"
# Mail n; the second one's subject says it is to be deleted.
for n in 1 2 3; do
  word=keep
  [ "$n" -eq 2 ] && word=drop
  printf 'From: sender%d@example.com\nTo: me@example.com\nDate: Mon, 5 Jun 2023 10:%02d:00 +0900\nMessage-ID: <other-%d@example.com>\nSubject: %s mail %d\nMIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n\n%s\nmail %d\n' \
    "$n" "$n" "$n" "$word" "$n" "$text_line" "$n" |
    queue_received "$other" "$n" me@example.com "U$n" $((1700000000 + n))
done

use_leak_suppressions
shot() { screenshot "$output/taruvo-import-$1.png"; }

# The second data folder: the first start files the queue, and the sort
# moves the account's mail into the first mailbox it makes (id 2).
data=$other
start_program
wait_until 60 test -s "$other/LOG/L0000002.IDX" || true
sleep 2
stop_program
[ "$("$probe" titles "$other" 2 | wc -l)" -eq 3 ] || { echo "the second folder's mailbox holds:"; "$probe" titles "$other" 2 || true; exit 1; }
left=$("$probe" drop "$other" 2 drop) || { echo "the article could not be deleted"; exit 1; }
[ "$left" -eq 2 ] || { echo "$left articles left after the deletion"; exit 1; }
source_name=$(sed -n 's/^2 //p' <("$probe" rooms "$other"))
[ -n "$source_name" ] || { echo "the second folder has no mailbox 2:"; "$probe" rooms "$other"; exit 1; }

data="$work/data"
export TARUVO_WINDOW_REPORT=$work/report.json
start_program
"$probe" rooms "$data" >"$work/rooms-before.txt" 2>/dev/null || true

# ファイル → タルボメールログ取り込み: it has no access key; two steps up
# from the menu's top reach it past タルボの終了.
xdotool key --clearmodifiers alt+f
wait_for_popup || { shot 1-failed; exit 1; }
xdotool key Up Up
shot 1-menu
xdotool key Return
wizard=$(wait_for_dialog_titled "$app_pid" "タルボログ取り込み" "$work/app.log") || { shot 1-failed; exit 1; }
wait_until_painted "$wizard" || exit 1
window_shot "$wizard" "$output/taruvo-import-2-method.png"

# dialog_other_than WINDOW: a dialog of the program other than WINDOW.
dialog_other_than() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$app_pid" --name '.' 2>/dev/null || true); do
    [ "$w" = "$1" ] && continue
    case $(xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null || true) in
      *_NET_WM_WINDOW_TYPE_DIALOG*) echo "$w"; return 0 ;;
    esac
  done
  return 1
}
# refused SHOT: the message a page shows when it stays, photographed and
# answered with OK.
refused() {
  local note=""
  wait_until 30 dialog_other_than "$wizard" >/dev/null || { echo "no message came ($1)"; shot "$1-failed"; exit 1; }
  note=$(dialog_other_than "$wizard")
  wait_until_painted "$note" || exit 1
  window_shot "$note" "$output/taruvo-import-$1.png"
  press_key_in "$note" Return
  wait_until_gone "$note" || exit 1
}

# The .DAT method goes to the file page; Finish with nothing listed is
# refused there with its message.
press_key_in "$wizard" alt+d
press_key_in "$wizard" alt+n
sleep 0.5
window_shot "$wizard" "$output/taruvo-import-3-files.png"
press_key_in "$wizard" Return
refused 3-no-files
# Back to the method page and the data-folder method.
press_key_in "$wizard" alt+b
sleep 0.5
press_key_in "$wizard" alt+f
press_key_in "$wizard" alt+n
sleep 0.5
# The folder field (its label's access key F) takes the folder; what it
# holds is copied out to be checked, and typed again if a key was lost.
clipboard_is() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
typed=0
for _ in 1 2 3 4 5; do
  press_key_in "$wizard" alt+f
  xdotool key ctrl+a
  xdotool type --delay 20 "$other"
  xdotool key ctrl+a ctrl+c
  if wait_until 5 clipboard_is "$other"; then typed=1; break; fi
done
[ "$typed" = 1 ] || { echo "the folder could not be typed into the wizard"; shot 4-failed; exit 1; }
window_shot "$wizard" "$output/taruvo-import-4-folder.png"
# 参照 opens the program's folder browser at the folder typed.
browse_folder_from "$other" || { shot 4-failed; exit 1; }
# Next opens the source; the mailbox page lists its mailboxes, all ticked
# by 全てつける (C); Finish (the default button) imports them.
press_key_in "$wizard" alt+n
sleep 1
press_key_in "$wizard" alt+c
sleep 0.5
window_shot "$wizard" "$output/taruvo-import-5-mailboxes.png"
press_key_in "$wizard" Return
wait_until_gone "$wizard" || { echo "the wizard did not finish"; shot 5-failed; exit 1; }
# The caches are checked under their own dialog; a message after it (a
# mailbox whose files could not be copied, an index that did not fit its
# log) fails the test.
cache_check_over() { ! find_window_titled "$app_pid" "Uキャッシュ" >/dev/null; }
wait_until 120 cache_check_over || { echo "the cache check did not end"; shot 6-failed; exit 1; }
sleep 1
if note=$(dialog_other_than ""); then
  window_shot "$note" "$output/taruvo-import-6-message.png"
  echo "the import showed a message: $(xdotool getwindowname "$note" 2>/dev/null || true)"
  exit 1
fi
shot 6-imported

# ファイル → すべてを保存 (S) writes the registry; the new room is the one
# named after the source's mailbox (with a number when the name was taken).
xdotool key --clearmodifiers alt+f
wait_for_popup || exit 1
xdotool key s
new_room() {
  "$probe" rooms "$data" >"$work/rooms.txt" 2>/dev/null || return 1
  grep -vxF -f "$work/rooms-before.txt" "$work/rooms.txt" | grep -E "^[0-9]+ $(printf '%s' "$source_name" | sed 's/[][\.*^$]/\\&/g')(-[0-9]+)?\$" >"$work/new-room.txt"
}
wait_until 60 new_room || { echo "no imported room in ROOMINFO.DAT:"; cat "$work/rooms.txt"; exit 1; }
room_id=$(cut -d' ' -f1 "$work/new-room.txt" | head -n 1)

# The imported mailbox by its id; its first article shown and its text
# copied out.
open_room_by_number "$room_id"
copy_shown_article 94 "$text_line" || { shot 7-failed; exit 1; }
shot 7-article

stop_program
# The room on disk: the two kept articles, the deleted one left behind.
"$probe" titles "$data" "$room_id" >"$work/titles.txt" || { echo "the imported room is unreadable"; exit 1; }
{ [ "$(wc -l <"$work/titles.txt")" -eq 2 ] && ! grep -q drop "$work/titles.txt"; } ||
  { echo "the imported room holds:"; cat "$work/titles.txt"; exit 1; }
echo "screenshots: $output/taruvo-import-*.png"
