#!/usr/bin/env bash
# Starts the taruvo program under its own Xvfb on a fresh data folder and
# imports a predecessor's data folder (written by the test's helper: two
# mailboxes, one of them named after the user's member id) through
# ファイル → Lurabetメールログ取り込み: the folder typed into the wizard's
# first page (where 参照... opens the folder browser at it), both mailboxes
# ticked on the second, Finish on the third.
# Waits until both progress dialogs say the import has ended and both rooms
# are in ROOMINFO.DAT, closes the dialogs, opens the member's mailbox by its
# id and shows its second article: its Japanese text is copied out of the
# mail window (Ctrl+A, Ctrl+C) and compared, and its uuencoded attachment is
# saved from the attached-file list and compared byte for byte. After the
# program ended, the room's titles are read from the store, and the title
# column of each title row is compared with the titles the articles carry;
# photographs each step.
# Usage: xvfb-migration.sh PROGRAM FIXTURE_WRITER STORE_PROBE OUTPUT_DIR
set -euo pipefail
program=${1:?program}
fixture=${2:?fixture writer}
probe=${3:?store probe}
output=${4:?output folder}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
export TARUVO_WINDOW_REPORT=$work/report.json
require_tools Xvfb xdotool xprop xwininfo xwd xwdtopnm pnmtopng xclip || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"

data="$work/data"
source="$work/lurabet"
saved="$work/saved"
mkdir -p "$data" "$saved"
"$fixture" "$source" || { echo "the predecessor's folder was not written"; exit 1; }
member_room="ABC12345 ﾒｰﾙﾎﾞｯｸｽ"
text_line="添付ファイルを送ります。"

use_leak_suppressions
start_program

# shot NAME: the whole screen, for the record.
shot() { screenshot "$output/migration-$1.png"; }
# dialog_other_than WINDOW...: a dialog of the program not among WINDOW...
dialog_other_than() {
  local w known
  for w in $(xdotool search --onlyvisible --pid "$app_pid" --name '.' 2>/dev/null || true); do
    case $(xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null || true) in
      *_NET_WM_WINDOW_TYPE_DIALOG*) ;;
      *) continue ;;
    esac
    for known in "$@"; do [ "$w" = "$known" ] && continue 2; done
    echo "$w"
    return 0
  done
  return 1
}
wait_for_dialog_other_than() {
  local w
  local deadline=$(wait_deadline 30); while before_deadline "$deadline"; do
    if w=$(dialog_other_than "$@"); then echo "$w"; return 0; fi
    kill -0 "$app_pid" 2>/dev/null || { echo "the program ended" >&2; return 1; }
    sleep 0.1
  done
  echo "no new dialog appeared" >&2
  return 1
}
# wizard_pixel X Y: the colour of the wizard's point as "R G B".
wizard_pixel() {
  xwd -id "$wizard" -silent 2>/dev/null | xwdtopnm 2>/dev/null | pamcut -left "$1" -top "$2" -width 1 -height 1 2>/dev/null |
    pnmtoplainpnm 2>/dev/null | tail -n +4 | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
}
# The mailbox page is the one with a white list in its middle; the last
# page has the dialog's grey there.
mailbox_page_shown() { [ "$(wizard_pixel 250 200)" = "255 255 255" ]; }
start_page_shown() {
  local colour
  colour=$(wizard_pixel 250 200)
  [ -n "$colour" ] && [ "$colour" != "255 255 255" ]
}
# A tick is drawn dark inside the box at the start of each row.
ticked() { case $(wizard_pixel 31 "$1") in 255\ 255\ 255 | "") return 1 ;; esac; }
both_ticked() { ticked 76 && ticked 91; }

# ファイル → Lurabetメールログ取り込み (its access key T).
menu_path "$window" f t || exit 1
wizard=$(wait_for_any_dialog "$app_pid") || exit 1
wait_until_painted "$wizard" || exit 1
window_shot "$wizard" "$output/migration-1-folder.png"
# The folder field (the page's only line) takes the keyboard from a click;
# what it holds is copied out to be checked, and typed again if a key was
# lost.
clipboard_is() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
typed=0
for _ in 1 2 3 4 5; do
  xdotool mousemove --window "$wizard" 200 81 click 1
  xdotool key ctrl+a
  xdotool type --delay 20 "$source"
  xdotool key ctrl+a ctrl+c
  if wait_until 5 clipboard_is "$source"; then typed=1; break; fi
done
[ "$typed" = 1 ] || { echo "the folder could not be typed into the wizard"; shot 1-failed; exit 1; }
window_shot "$wizard" "$output/migration-1-folder-typed.png"
# 参照... opens the program's folder browser at the folder typed.
browse_folder_from "$source" || { shot 1-failed; exit 1; }
# The field takes the keyboard back, so that Return is the wizard's Next.
xdotool mousemove --window "$wizard" 200 81 click 1
# Next: the note to end the predecessor first, answered with OK.
press_key_in "$wizard" Return
note=$(wait_for_dialog_other_than "$wizard") || exit 1
wait_until_painted "$note" || exit 1
window_shot "$note" "$output/migration-2-note.png"
press_key_in "$note" Return
wait_until_gone "$note" || exit 1
wait_until 30 mailbox_page_shown || { echo "the wizard did not go on to its mailbox page"; shot 3-failed; exit 1; }
wait_until_painted "$wizard" || exit 1
window_shot "$wizard" "$output/migration-3-mailboxes.png"
# Both mailboxes ticked: a click on the first one's name gives the list the
# keyboard, Space ticks, Down goes to the next.
xdotool mousemove --window "$wizard" 80 75 click 1
xdotool key space Down space
wait_until 30 both_ticked || { echo "the mailboxes were not ticked"; shot 3-failed; exit 1; }
window_shot "$wizard" "$output/migration-3-ticked.png"
# Next (Alt+N; pressed again if the page stays, as it does nothing on the
# last page), then Finish, the last page's default button.
for _ in 1 2 3; do
  press_key_in "$wizard" alt+n
  wait_until 10 start_page_shown && break
done
start_page_shown || { echo "the wizard did not go on to its last page"; shot 4-failed; exit 1; }
window_shot "$wizard" "$output/migration-4-start.png"
press_key_in "$wizard" Return
wait_until_gone "$wizard" || exit 1
# The import: a progress dialog for each mailbox, left open when done, and
# both rooms in ROOMINFO.DAT.
completed_dialogs() {
  local w n=0
  for w in $(xdotool search --onlyvisible --pid "$app_pid" --name '.' 2>/dev/null || true); do
    case $(xdotool getwindowname "$w" 2>/dev/null || true) in
      メールログ変換完了*) n=$((n + 1)) ;;
    esac
  done
  [ "$n" -eq 2 ]
}
rooms_saved() {
  "$probe" rooms "$data" >"$work/rooms.txt" 2>/dev/null || return 1
  grep -qx "[0-9]* $member_room" "$work/rooms.txt" && grep -qx '[0-9]* friends' "$work/rooms.txt"
}
wait_until 300 completed_dialogs || { echo "the import did not complete"; shot 5-hung; exit 1; }
wait_until 300 rooms_saved || { echo "the rooms are not in ROOMINFO.DAT:"; cat "$work/rooms.txt"; exit 1; }
shot 5-imported
member_id=$(sed -n "s/^\([0-9]*\) $member_room\$/\1/p" "$work/rooms.txt")
# The progress dialogs closed with Escape.
for _ in 1 2; do
  progress=$(find_window_titled "$app_pid" "メールログ変換完了") || exit 1
  # They lie one over the other: each is raised to be photographed.
  xdotool windowraise "$progress"
  wait_until_painted "$progress" || exit 1
  window_shot "$progress" "$output/migration-5-progress.png"
  press_key_in "$progress" Escape
  wait_until_gone "$progress" || exit 1
done

# The member's mailbox by its id; its second article (the first received
# one, with the attached file) shown and its text copied out.
open_room_by_number "$member_id"
copy_shown_article 109 "$text_line" || { shot 6-failed; exit 1; }
shot 6-article

# Its uuencoded file, listed below the text: F6 to the list, its menu
# (Menu key): 開く, コード変換して開く, 名前をつけて保存 (a text file may be
# converted, so all are enabled); the path typed over the suggested one.
xdotool key --clearmodifiers F6 Home Menu
wait_for_popup || exit 1
shot 7-menu
xdotool key Down Down Down Return
dialog=$(wait_for_dialog_titled "$app_pid" "名前をつけて保存" "$work/app.log") || exit 1
wait_until_painted "$dialog" || exit 1
press_key_in "$dialog" ctrl+a
xdotool type --delay 10 "$saved/hello.txt"
window_shot "$dialog" "$output/migration-7-save.png"
xdotool key Return
wait_until_gone "$dialog" || exit 1
wait_until 60 test -s "$saved/hello.txt" || { echo "the attached file was not saved"; ls -la "$saved"; exit 1; }
printf 'hello\n' >"$work/expected.txt"
cmp "$work/expected.txt" "$saved/hello.txt" || { echo "the saved file is not the attached one:"; od -c "$saved/hello.txt"; exit 1; }
shot 7-saved

stop_program
# The room on disk after the program ended: its three imported articles
# (a record a line).
"$probe" titles "$data" "$member_id" >"$work/titles.txt" || { echo "the member's room is unreadable"; exit 1; }
[ "$(wc -l <"$work/titles.txt")" -eq 3 ] || { echo "the member's room holds:"; cat "$work/titles.txt"; exit 1; }
# The title column of each of its title rows: the first two from their
# title lines, the third from its head's "    題名：" line.
"$probe" rowtitles "$data" "$member_id" >"$work/row-titles.txt" || { echo "the member's title rows are unreadable"; exit 1; }
printf 'Greeting\nAttached\n知らない人から\n' >"$work/row-titles-expected.txt"
cmp -s "$work/row-titles-expected.txt" "$work/row-titles.txt" ||
  { echo "the member's title rows show:"; cat "$work/row-titles.txt"; exit 1; }
echo "screenshots: $output/migration-*.png"
