#!/usr/bin/env bash
# A mail window comes back after a restart as it was left, in the real
# program under its own Xvfb at 1024x768 with openbox framing the main
# frame, read through the program's window report: a mailbox window opened
# by its number takes the initial zoom once (maximised, its title pane keeps
# that height); dragged by its title bar partly past the area's right edge
# and left on a mail, it comes back after the program was ended and started
# again at the same place and size (not pulled in, no narrower), with the
# same title pane height, the cursor on the mail it was left on and no mail
# in the text pane. Then, with a second window on the mailbox, its last mail
# is moved away: both windows list the two left, the other window's cursor
# moves back onto the row before it and the moving window's text pane is
# cleared. Screenshots of each step stay in OUTPUT_DIR.
# Usage: xvfb-mail-window-restart.sh PROGRAM OUTPUT_DIR
set -euo pipefail
program=${1:?program}
output=${2:?output folder}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwd xwdtopnm pnmtopng openbox || exit 1
start_xvfb "$work" || exit 1
start_window_manager "$work" || exit 1
mkdir -p "$output"
rm -f "$output"/restart-*.png

data="$work/data"
for n in 1 2 3; do
  printf 'From: Sender <sender@example.com>\nTo: me@example.com\nDate: Mon, 5 Jun 2023 10:%02d:00 +0900\nMessage-ID: <restart%d@example.com>\nSubject: restart mail %d\n\nbody of mail %d\n' \
    "$n" "$n" "$n" "$n" | queue_received "$data" "$n" me@example.com "U$n" $((1700000000 + n))
done
# A mail of another account, so that a second mailbox takes the moved mail.
printf 'From: Other <other@example.com>\nTo: other@example.com\nDate: Mon, 5 Jun 2023 11:00:00 +0900\nMessage-ID: <restart9@example.com>\nSubject: other mail\n\nbody\n' |
  queue_received "$data" 9 other@example.com U9 1700000009
export TARUVO_WINDOW_REPORT=$work/report.json
use_leak_suppressions

# mailbox VALUE...: from a fresh window report, what the active mailbox
# window has: rect (x y w h in the area), list (the title pane's height),
# current (the cursor row), shown (the shown article's id), maximized,
# area (the MDI area's width).
mailbox() {
  request_window_report || { echo "no window report" >&2; return 1; }
  python3 - "$TARUVO_WINDOW_REPORT" "$@" <<'PY'
import json, sys
report = json.load(open(sys.argv[1], encoding='utf-8'))
w = next((w for w in report.get('windows', []) if w.get('kind') == 'mailbox' and w.get('active')), None)
if w is None:
    sys.exit(1)
values = {'rect': ' '.join(map(str, w['rect'])), 'list': w['panes']['list']['rect'][3],
          'current': w['panes']['list'].get('current'), 'shown': w.get('shownArticle'),
          'maximized': int(w['maximized']), 'area': report['area'][2]}
print(' '.join(str(values[k]) for k in sys.argv[2:]))
PY
}
# point NAME [ARG]: "X Y" on the screen from the report (title-bar,
# list-row ROW).
point() {
  request_window_report || return 1
  python3 "$(dirname "$0")/xvfb-window-report.py" "$1" "$TARUVO_WINDOW_REPORT" "${@:2}"
}
# click_row ROW: a click on row ROW (0 the first mail) of the active
# mailbox window's list, where the report puts it, once it is listed.
row_at() { at=$(point list-row "$1"); }
click_row() {
  wait_until 10 row_at "$1" || { echo "the active mailbox window does not list row $1"; exit 1; }
  # shellcheck disable=SC2086
  xdotool mousemove $at click 1
}
moved_from() { [ "$(mailbox rect | cut -d' ' -f1)" != "$1" ]; }
shows_a_mail() { [ "$(mailbox shown)" != "0" ]; }
is_maximized() { [ "$(mailbox maximized)" = "1" ]; }
wait_for_mailbox() { wait_until 30 mailbox rect >/dev/null || { echo "no mailbox window became active"; exit 1; }; }
# settled_mailbox: "X Y W H LIST" (rect and list, as mailbox gives them)
# once two window reports in a row agree: the area sizes a new window
# several times, and the initial zoom follows the last of those sizes.
# Fails after 10 s, printing the last values seen.
settled_mailbox() {
  local now="" last=""
  local deadline=$(wait_deadline 10); while before_deadline "$deadline"; do
    now=$(mailbox rect list) || now=""
    if [ -n "$now" ] && [ "$now" = "$last" ]; then echo "$now"; return 0; fi
    last=$now
    sleep 0.3
  done
  echo "the mailbox window's place and title pane did not settle; last seen: ${last:-no active mailbox window}" >&2
  return 1
}

start_program
wait_until 60 test -s "$data/LOG/L0000002.IDX" || { echo "the mail was not filed"; exit 1; }
open_room_by_number 2
wait_for_mailbox
settled=$(settled_mailbox) || exit 1
read -r x y w h list <<<"$settled"
screenshot "$output/restart-opened.png"
echo "opened at $x,$y ${w}x$h, title pane $list"

# Dragged by its title bar until its right part lies past the area's edge.
read -r bx by < <(point title-bar)
xdotool mousemove "$bx" "$by" mousedown 1 mousemove $((bx + 200)) $((by + 40)) mousemove $((bx + 400)) $((by + 60)) mouseup 1
wait_until 10 moved_from "$x" || true
settled=$(settled_mailbox) || exit 1
read -r x y w h dragged_list <<<"$settled"
echo "dragged to $x,$y ${w}x$h in an area $(mailbox area) wide"
[ $((x + w)) -gt "$(mailbox area)" ] || { echo "the window does not reach past the area's right edge"; exit 1; }
[ "$list" = "$dragged_list" ] || { echo "moving the window changed its title pane to $dragged_list from $list"; exit 1; }
# The second row chosen: its mail is shown.
click_row 1
wait_until 10 shows_a_mail || { echo "choosing a row showed no mail"; exit 1; }
current=$(mailbox current)
[ "$current" = 1 ] || { echo "a click on the second row put the cursor on row $current"; exit 1; }
screenshot "$output/restart-left.png"
stop_program

start_program
wait_for_mailbox
# reopened_as "X Y W H LIST CURSOR SHOWN": the active mailbox window has
# them now (what it has is left in reopened).
reopened_as() { reopened=$(mailbox rect list current shown) && [ "$reopened" = "$1" ]; }
failures=0
reopened=""
wait_until 10 reopened_as "$x $y $w $h $list $current 0" || {
  echo "the window came back as (x y width height, title pane, cursor, shown mail) '$reopened', not '$x $y $w $h $list $current 0'"
  failures=$((failures + 1))
}
screenshot "$output/restart-reopened.png"
echo "reopened as $reopened"

# Maximised by a double click on its title bar: the title pane keeps its
# height rather than taking the initial zoom of the larger window.
read -r bx by < <(point title-bar)
xdotool mousemove "$bx" "$by" click --repeat 2 --delay 80 1
wait_until 10 is_maximized || { echo "the window was not maximised"; failures=$((failures + 1)); }
settled=$(settled_mailbox) || exit 1
screenshot "$output/restart-maximised.png"
[ "${settled##* }" = "$list" ] || { echo "maximised, the title pane is ${settled##* } high, not $list"; failures=$((failures + 1)); }

# A move with a second window open on the mailbox: the third (last) mail
# chosen in the first window, a second window opened (ウィンドウ →
# 新しいウィンドウを開く), the same mail chosen there and moved to another
# mailbox. Both windows then list the two mails left; the first window's
# cursor, on the moved row, goes to the nearest row still listed (with none
# after it, the one before) rather than falling back to row 0; the moving
# window's text pane is empty.
# windows: "active current shown count" for each mailbox window of a fresh
# report.
windows() {
  request_window_report || return 1
  python3 - "$TARUVO_WINDOW_REPORT" <<'PY'
import json, sys
report = json.load(open(sys.argv[1], encoding='utf-8'))
for w in report.get('windows', []):
    if w.get('kind') == 'mailbox':
        listed = w['panes']['list']
        print(int(bool(w.get('active'))), listed.get('current'), w.get('shownArticle'), listed.get('count'))
PY
}
# two_windows: two mailbox windows, the new one (on top, listed last) active.
two_windows() { [ "$(windows | awk '{ n++; top = $1 } END { print n, top }')" = "2 1" ]; }
click_row 2
wait_until 10 shows_a_mail || { echo "choosing the third row showed no mail"; exit 1; }
before=$(mailbox current)
[ "$before" = 2 ] || { echo "a click on the third row put the cursor on row $before"; exit 1; }
menu_path "$window" w n || exit 1
wait_until 30 two_windows || { echo "no second window opened and became active"; exit 1; }
click_row "$before"
wait_until 10 shows_a_mail || { echo "choosing the row in the second window showed no mail"; exit 1; }
[ "$(mailbox current)" = "$before" ] || { echo "the second window's cursor is on row $(mailbox current), not $before"; exit 1; }
screenshot "$output/restart-move-chosen.png"
menu_path "$window" e i m || exit 1
dialog=$(wait_for_dialog_titled "$app_pid" "移動先" "$work/app.log") || exit 1
press_key_in "$dialog" Return
wait_until_gone "$dialog" || exit 1
# moved_as_expected: the moving (active) window lists two mails and shows
# none, the other lists two with its cursor on row $expected (what the
# windows have is left in seen, one "active current shown count" a window).
expected=$((before - 1))
moved_as_expected() {
  seen=$(windows) || return 1
  awk -v row="$expected" '{ n++ } $4 != 2 { bad = 1 } $1 == 1 && $3 != 0 { bad = 1 } $1 == 0 && $2 != row { bad = 1 }
    END { exit(bad || n != 2) }' <<<"$seen"
}
seen=""
wait_until 10 moved_as_expected || {
  echo "after the move of row $before the mailbox windows (active, cursor, shown mail, rows) are:"
  echo "$seen"
  echo "not both with 2 rows, the moving one showing no mail and the other's cursor on row $expected"
  failures=$((failures + 1))
}
screenshot "$output/restart-moved.png"
echo "moved row $before; the windows (active, cursor, shown mail, rows): $(tr '\n' ';' <<<"$seen")"
stop_program
[ "$failures" -eq 0 ] || exit 1
echo "screenshots: $output/restart-*.png"
