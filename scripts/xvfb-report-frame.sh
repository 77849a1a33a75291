#!/usr/bin/env bash
# The window report (app/frames/WindowReport.h) gives the main frame's outer
# rectangle as the window manager last described its frame. A window
# manager may set a window's frame extents (_NET_FRAME_EXTENTS) after the
# configure that went with the change (openbox maximising the frame on a
# loaded machine), and the report must follow even then: the window walk
# checks every window against the screen by it. Under Xvfb with openbox the
# program starts; the frame's extents are then set anew by hand, with no
# configure, and the report's outer rectangle must become the window's
# rectangle grown by them.
# Usage: xvfb-report-frame.sh PROGRAM
set -euo pipefail
program=${1:?program}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop openbox python3 || exit 1
start_xvfb "$work" || exit 1
start_window_manager "$work" || exit 1
data="$work/data"
mkdir -p "$data"
export TARUVO_WINDOW_REPORT=$work/report.json
use_leak_suppressions
start_program

# frame_of: "outer x y w h | inner x y w h" of the main frame in a report
# asked for now.
frame_of() {
  request_window_report || return 1
  python3 -c 'import json, sys
frame = json.load(open(sys.argv[1]))["frame"]
print(*frame["frame"], "|", *frame["rect"])' "$TARUVO_WINDOW_REPORT"
}

# outer_is LEFT RIGHT TOP BOTTOM: whether the report's outer rectangle is
# the window's grown by these margins.
outer_is() {
  local line outer inner
  line=$(frame_of) || return 1
  outer=${line% |*} inner=${line#*| }
  read -r x y w h <<<"$inner"
  [ "$outer" = "$((x - $1)) $((y - $3)) $((w + $1 + $2)) $((h + $3 + $4))" ]
}

before=$(frame_of) || { echo "the program wrote no window report"; exit 1; }
echo "the frame as openbox put it (outer | inner): $before"
# Margins that no frame of openbox's has, so that the report can only
# have them from the property.
xprop -id "$window" -f _NET_FRAME_EXTENTS 32c -set _NET_FRAME_EXTENTS 3,5,27,7
if ! wait_until 10 outer_is 3 5 27 7; then
  echo "the report kept the frame $(frame_of || true) after the frame extents became 3 5 27 7 (left right top bottom)"
  exit 1
fi
echo "the frame after new extents without a configure: $(frame_of)"
stop_program
