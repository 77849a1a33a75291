#!/usr/bin/env bash
# Starts the taruvo program under its own Xvfb on a data folder whose NEW/
# queue holds mail of two accounts, which start-up imports and the sort
# puts into a mailbox per account. Checks that the control center shows at
# the left with its mailbox rows, keeps a screenshot, opens the first
# mailbox from it with the keyboard (Home, Down, Enter) and checks that its
# mail window appeared in the empty MDI area.
# Usage: xvfb-control-center.sh PROGRAM OUTPUT_DIR
set -euo pipefail
program=${1:?program}
output=${2:?output folder}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwd xwdtopnm pnmtopng pngtopnm pnmcut ppmhist || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"

data="$work/data"
queue_mail() {  # NUMBER ACCOUNT
  printf 'From: sender%d@example.com\r\nTo: %s\r\nDate: Mon, 5 Jun 2023 10:%02d:00 +0900\r\nMessage-ID: <cc%d@example.com>\r\nSubject: mail %d\r\n\r\nbody %d\r\n' \
    "$1" "$2" "$1" "$1" "$1" "$1" | queue_received "$data" "$1" "$2" "U$1" $((1700000000 + $1))
}
for n in 1 2 3; do queue_mail "$n" alpha@example.com; done
for n in 4 5; do queue_mail "$n" beta@example.com; done

use_leak_suppressions
QT_QPA_PLATFORM=xcb "$program" -N "$data" >>"$work/app.log" 2>&1 &
app_pid=$!
window=$(wait_for_main_frame "$app_pid" "$work/app.log") || exit 1
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true

geometry=$(xdotool getwindowgeometry --shell "$window")
eval "$geometry"
colours_in() {  # PNG LEFT TOP WIDTH HEIGHT: the number of colours in the area
  (pngtopnm "$1" 2>/dev/null || true) | pnmcut -left "$2" -top "$3" -width "$4" -height "$5" 2>/dev/null |
    ppmhist -noheader 2>/dev/null | wc -l
}
# The control center's rows: the bar at the left edge of the frame is more
# than a plain background once the tree has painted.
colours=0
deadline=$(wait_deadline 10); while before_deadline "$deadline"; do
  screenshot "$output/control-center.png"
  colours=$(colours_in "$output/control-center.png" "$X" $((Y + 80)) 190 60)
  [ "$colours" -ge 3 ] && break
  sleep 0.2
done
[ "$colours" -ge 3 ] || { echo "the control center did not paint (colours: $colours)"; cat "$work/app.log"; exit 1; }
# The MDI area right of it is empty: one plain colour.
empty=$(colours_in "$output/control-center.png" $((X + 300)) $((Y + 150)) 200 150)
[ "$empty" -le 2 ] || { echo "the MDI area is not empty at the start (colours: $empty)"; exit 1; }

# The keyboard: the focus is on the mailbox page; Home selects the root,
# Down the first mailbox, Enter opens it.
for key in Home Down Return; do xdotool key --clearmodifiers "$key"; sleep 0.3; done
opened=0
deadline=$(wait_deadline 10); while before_deadline "$deadline"; do
  screenshot "$output/control-center-opened.png"
  opened=$(colours_in "$output/control-center-opened.png" $((X + 300)) $((Y + 150)) 200 150)
  [ "$opened" -ge 3 ] && break
  sleep 0.2
done
[ "$opened" -ge 3 ] || { echo "no mail window opened from the control center"; cat "$work/app.log"; exit 1; }

kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || { echo "the program ended with status $status"; cat "$work/app.log"; exit 1; }
echo "screenshots: $output/control-center.png $output/control-center-opened.png"
