#!/usr/bin/env bash
# A mail window comes back after a restart as it was left, in the real
# program under its own Xvfb at 1024x768 with openbox framing the main
# frame, read through the program's window report: a mailbox window opened
# by its number takes the initial zoom once (maximised, its title pane keeps
# that height); dragged by its title bar partly past the area's right edge
# and left on a mail, it comes back after the program was ended and started
# again at the same place and size (not pulled in, no narrower), with the
# same title pane height, the cursor on the mail it was left on and no mail
# in the text pane. Then, with a second window on the mailbox, a mail is
# moved away: the other window's cursor stays on a neighbouring row and the
# moving window's text pane is cleared. Screenshots of each step stay in
# OUTPUT_DIR.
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
# point NAME: "X Y" on the screen from the report (title-bar, list-row).
point() {
  request_window_report || return 1
  python3 "$(dirname "$0")/xvfb-window-report.py" "$1" "$TARUVO_WINDOW_REPORT"
}
moved_from() { [ "$(mailbox rect | cut -d' ' -f1)" != "$1" ]; }
shows_a_mail() { [ "$(mailbox shown)" != "0" ]; }
is_maximized() { [ "$(mailbox maximized)" = "1" ]; }
wait_for_mailbox() { wait_until 30 mailbox rect >/dev/null || { echo "no mailbox window became active"; exit 1; }; }

start_program
wait_until 60 test -s "$data/LOG/L0000002.IDX" || { echo "the mail was not filed"; exit 1; }
open_room_by_number 2
wait_for_mailbox
sleep 1
screenshot "$output/restart-opened.png"
read -r x y w h < <(mailbox rect)
list=$(mailbox list)
echo "opened at $x,$y ${w}x$h, title pane $list"

# Dragged by its title bar until its right part lies past the area's edge.
read -r bx by < <(point title-bar)
xdotool mousemove "$bx" "$by" mousedown 1 mousemove $((bx + 200)) $((by + 40)) mousemove $((bx + 400)) $((by + 60)) mouseup 1
wait_until 10 moved_from "$x" || true
read -r x y w h < <(mailbox rect)
echo "dragged to $x,$y ${w}x$h in an area $(mailbox area) wide"
[ $((x + w)) -gt "$(mailbox area)" ] || { echo "the window does not reach past the area's right edge"; exit 1; }
[ "$list" = "$(mailbox list)" ] || { echo "moving the window changed its title pane to $(mailbox list) from $list"; exit 1; }
# The second row chosen: its mail is shown.
read -r rx ry < <(point list-row)
xdotool mousemove "$rx" $((ry + 21)) click 1
wait_until 10 shows_a_mail || { echo "choosing a row showed no mail"; exit 1; }
current=$(mailbox current)
screenshot "$output/restart-left.png"
stop_program

start_program
wait_for_mailbox
sleep 1
screenshot "$output/restart-reopened.png"
read -r x2 y2 w2 h2 < <(mailbox rect)
echo "reopened at $x2,$y2 ${w2}x$h2, title pane $(mailbox list), cursor $(mailbox current), shown $(mailbox shown)"
failures=0
[ "$x2 $y2 $w2 $h2" = "$x $y $w $h" ] || { echo "the window came back at $x2,$y2 ${w2}x$h2, not at $x,$y ${w}x$h"; failures=$((failures + 1)); }
[ "$(mailbox list)" = "$list" ] || { echo "the title pane came back $(mailbox list) high, not $list"; failures=$((failures + 1)); }
[ "$(mailbox current)" = "$current" ] || { echo "the cursor came back on row $(mailbox current), not $current"; failures=$((failures + 1)); }
[ "$(mailbox shown)" = "0" ] || { echo "the reopened window shows mail $(mailbox shown)"; failures=$((failures + 1)); }

# Maximised by a double click on its title bar: the title pane keeps its
# height rather than taking the initial zoom of the larger window.
read -r bx by < <(point title-bar)
xdotool mousemove "$bx" "$by" click --repeat 2 --delay 80 1
wait_until 10 is_maximized || { echo "the window was not maximised"; failures=$((failures + 1)); }
sleep 1
screenshot "$output/restart-maximised.png"
[ "$(mailbox list)" = "$list" ] || { echo "maximised, the title pane is $(mailbox list) high, not $list"; failures=$((failures + 1)); }

# A move with a second window open on the mailbox: the third mail chosen in
# the first window, a second window opened (ウィンドウ → 新しいウィンドウを開く),
# the same mail chosen there and moved to another mailbox. The first window
# keeps its cursor on a neighbouring row rather than falling back to row 0,
# and the moving window's text pane is empty afterwards.
# windows: "active current shown" for each mailbox window of a fresh report.
windows() {
  request_window_report || return 1
  python3 - "$TARUVO_WINDOW_REPORT" <<'PY'
import json, sys
report = json.load(open(sys.argv[1], encoding='utf-8'))
for w in report.get('windows', []):
    if w.get('kind') == 'mailbox':
        print(int(bool(w.get('active'))), w['panes']['list'].get('current'), w.get('shownArticle'))
PY
}
two_windows() { [ "$(windows | wc -l)" = 2 ]; }
other_current() { windows | awk '$1 == 0 { print $2 }'; }
read -r rx ry < <(point list-row)
xdotool mousemove "$rx" $((ry + 42)) click 1
wait_until 10 shows_a_mail || { echo "choosing the third row showed no mail"; exit 1; }
before=$(mailbox current)
xdotool key --clearmodifiers alt+w
wait_for_popup || exit 1
xdotool key n
wait_until 30 two_windows || { echo "no second window opened"; exit 1; }
read -r rx ry < <(point list-row)
xdotool mousemove "$rx" $((ry + 21 * before)) click 1
wait_until 10 shows_a_mail || { echo "choosing the row in the second window showed no mail"; exit 1; }
[ "$(mailbox current)" = "$before" ] || { echo "the second window's cursor is on row $(mailbox current), not $before"; exit 1; }
screenshot "$output/restart-move-chosen.png"
menu_path "$window" e i m || exit 1
dialog=$(wait_for_dialog_titled "$app_pid" "移動先" "$work/app.log") || exit 1
press_key_in "$dialog" Return
wait_until_gone "$dialog" || exit 1
moved() { [ "$(mailbox shown)" = "0" ]; }
wait_until 10 moved || { echo "after the move the moving window still shows mail $(mailbox shown)"; failures=$((failures + 1)); }
screenshot "$output/restart-moved.png"
echo "moved row $before; the other window's cursor now on row $(other_current)"
after=$(other_current)
[ "$after" != "0" ] && [ $((after - before)) -le 1 ] && [ $((before - after)) -le 1 ] ||
  { echo "the other window's cursor went to row $after from row $before"; failures=$((failures + 1)); }
stop_program
[ "$failures" -eq 0 ] || exit 1
echo "screenshots: $output/restart-*.png"
