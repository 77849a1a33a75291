#!/usr/bin/env bash
# A mail window's title list comes back at its recorded scroll position in
# the real program under its own Xvfb: a mailbox of sixty mails is opened,
# its list scrolled down with the mouse wheel and its top row shown (a
# click, its text copied out of the text pane); the window is closed and
# opened again, then again after the program was ended and started again,
# and each time the same mail is the top row (the cursor was left two rows
# below it), as SETTING.DAT's
# InitHideTree (on by default) has the list wait hidden until its scroll
# position is given back. With InitHideTree off (set in SETTING.DAT, which
# no option page shows) the list opens at its start instead.
# Usage: xvfb-title-list-scroll.sh PROGRAM WRITER OUTPUT_DIR
#   WRITER: the customisation writer (tests/app/CustomizeWriter.cpp).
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
rm -f "$output"/title-list-*.png

data="$work/data"
for n in $(seq 60); do
  printf 'From: Sender <sender@example.com>\nTo: me@example.com\nDate: Mon, 5 Jun 2023 %02d:%02d:00 +0900\nMessage-ID: <scroll%d@example.com>\nSubject: scroll mail %d\n\nbody of mail %d\n' \
    $((n / 60 + 8)) $((n % 60)) "$n" "$n" "$n" | queue_received "$data" "$n" me@example.com "U$n" $((1700000000 + n))
done
use_leak_suppressions

# top_row_mail: the number of the mail in the top row of the mail window
# that is open at its fixed place in the empty workspace: a click on the
# row shows its article, a click in the text gives that the keyboard, and
# Ctrl+A, Ctrl+C copy it out (a click that came before the list showed is
# simply made again); fails when no article showed.
top_row_mail() {
  local number
  local deadline=$(wait_deadline 10); while before_deadline "$deadline"; do
    xdotool mousemove --window "$window" 700 94 click 1
    sleep 0.5
    xdotool mousemove --window "$window" 700 500 click 1
    printf '' | xclip -selection clipboard
    xdotool key --clearmodifiers ctrl+a ctrl+c
    local inner_deadline=$(wait_deadline 2); while before_deadline "$inner_deadline"; do
      number=$(xclip -o -selection clipboard 2>/dev/null | sed -n 's/^body of mail \([0-9]*\).*/\1/p' | head -1)
      [ -n "$number" ] && { echo "$number"; return 0; }
      sleep 0.1
    done
  done
  echo "no article showed from the top row" >&2
  return 1
}
# cursor_below_top: the cursor put two rows below the top row (a click on
# the third row, 21 pixels apart), inside the list's view, so that the view
# does not move; a list that opens at its cursor then shows another top
# row.
cursor_below_top() {
  xdotool mousemove --window "$window" 700 136 click 1
  sleep 0.5
}
# reopen_room: the mailbox's window closed (ウィンドウ → すべてのウィンドウを閉じる)
# and opened again by its number.
reopen_room() {
  menu_path "$window" w x || exit 1
  sleep 1
  screenshot "$output/title-list-closed.png"
  open_room_by_number 2
  wait_until_painted "$window" || exit 1
}

start_program
wait_until 60 test -s "$data/LOG/L0000002.IDX" || { echo "the mail was not filed"; exit 1; }
open_room_by_number 2
wait_until_painted "$window" || exit 1
# Five turns of the wheel over the title list scroll it down fifteen rows;
# the cursor stays where it was.
sleep 1
xdotool mousemove --window "$window" 700 120 click --repeat 5 --delay 100 5
sleep 0.5
top=$(top_row_mail) || { screenshot "$output/title-list-failed.png"; exit 1; }
[ "$top" -gt 1 ] || { echo "the wheel did not scroll the list (top row: mail $top)"; screenshot "$output/title-list-failed.png"; exit 1; }
screenshot "$output/title-list-scrolled.png"
cursor_below_top
reopen_room
again=$(top_row_mail) || exit 1
screenshot "$output/title-list-reopened.png"
[ "$again" = "$top" ] || { echo "the reopened window's top row is mail $again, not mail $top"; exit 1; }
cursor_below_top
stop_program

start_program
open_room_by_number 2
wait_until_painted "$window" || exit 1
again=$(top_row_mail) || exit 1
screenshot "$output/title-list-restarted.png"
[ "$again" = "$top" ] || { echo "after the restart the top row is mail $again, not mail $top"; exit 1; }
cursor_below_top
stop_program

# InitHideTree off: the list shows at once, without its recorded position.
"$writer" settings "$data" InitHideTree=0
start_program
open_room_by_number 2
wait_until_painted "$window" || exit 1
again=$(top_row_mail) || exit 1
screenshot "$output/title-list-not-hidden.png"
[ "$again" != "$top" ] || { echo "with InitHideTree off the list still came back at mail $top"; exit 1; }
stop_program
echo "screenshots: $output/title-list-*.png"
