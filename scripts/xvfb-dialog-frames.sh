#!/usr/bin/env bash
# Dialogs as openbox frames them, on a screen of WIDTHxHEIGHT: the program's
# first start on an empty folder opens every one of its dialogs (the colour
# check, the account list, the account sheet over it and whatever else it
# asks) centred on the screen,
# and the About box's title bar shows its whole title: the title bar's
# drawing (the title's letters with the icon and the buttons) covers as
# many columns as in the same title bar made 400 pixels wider, where no
# window manager shortens a title (a cut one is drawn shorter, with "…").
# Screenshots of every dialog stay in OUTPUT_DIR.
# Usage: xvfb-dialog-frames.sh PROGRAM OUTPUT_DIR WIDTHxHEIGHT
set -euo pipefail
program=${1:?program}
output=${2:?output folder}
xvfb_screen=${3:?screen size}
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=xvfb-dialogs.sh
. "$here/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwininfo xwd xwdtopnm pnmtopng pnmcut openbox python3 || exit 1
start_xvfb "$work" || exit 1
start_window_manager "$work" || exit 1
mkdir -p "$output"
label="dialog-frames-$xvfb_screen"
rm -f "$output/$label"-*.png
mkdir -m 700 "$work/run" "$work/home"
export XDG_RUNTIME_DIR=$work/run HOME=$work/home
unset XDG_DATA_HOME XDG_CONFIG_HOME

# What fails is noted in a file: the first run's dialogs are looked at
# inside a command substitution.
faults=$work/faults
: >"$faults"
fail() { echo "$*" | tee -a "$faults"; }

# frame WINDOW: "X Y W H" of the window with openbox's frame around it.
frame() {
  local info x y w h extents left right top bottom
  info=$(xwininfo -id "$1")
  x=$(sed -n 's/^ *Absolute upper-left X: *\(-*[0-9]*\).*/\1/p' <<<"$info")
  y=$(sed -n 's/^ *Absolute upper-left Y: *\(-*[0-9]*\).*/\1/p' <<<"$info")
  w=$(sed -n 's/^ *Width: *\([0-9]*\).*/\1/p' <<<"$info")
  h=$(sed -n 's/^ *Height: *\([0-9]*\).*/\1/p' <<<"$info")
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p')
  read -r left right top bottom <<<"${extents:-0 0 0 0}"
  echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom)) $top"
}

# The screen's usable area, as openbox gives it.
read -r area_x area_y area_w area_h < <(xprop -root _NET_WORKAREA | sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p')

# centred WINDOW NAME: counts a failure unless the framed window's middle
# lies near the area's middle: within 30 pixels across, and up to 60 above
# or below (Qt centres a dialog a guessed frame's height above the middle).
centred() {
  local fx fy fw fh top dx dy
  # Looked at once openbox has told the frame it put around the dialog.
  wait_until 10 bash -c "xprop -id $1 _NET_FRAME_EXTENTS 2>/dev/null | grep -q '= *[0-9]'" ||
    echo "$2: openbox told no frame"
  read -r fx fy fw fh top < <(frame "$1")
  dx=$((fx + fw / 2 - (area_x + area_w / 2)))
  dy=$((fy + fh / 2 - (area_y + area_h / 2)))
  echo "$2: framed at $fx,$fy ${fw}x$fh"
  if [ "${dx#-}" -gt 30 ] || [ "${dy#-}" -gt 60 ]; then
    fail "$2 is not centred: framed at $fx,$fy ${fw}x$fh on the area $area_x,$area_y ${area_w}x$area_h"
  fi
}

# The first start, its dialogs answered as the first-run test answers them,
# each looked at as it first shows.
looked_at=$work/looked-at
look_at_first_run_dialog() {
  echo "$1" >>"$looked_at"
  centred "$1" "the first run's dialog \"$2\""
  # The account list opens the account sheet over itself at once: a dialog
  # centred on a dialog, looked at before the list is answered.
  if [ "$2" = アカウント ]; then
    local sheet
    if sheet=$(wait_for_dialog_titled "$app_pid" アカウントのプロパティ "$work/app.log"); then
      centred "$sheet" "the first run's dialog \"アカウントのプロパティ\""
    else
      fail "the account list opened no account sheet over itself"
    fi
  fi
}
data="$work/data"
mkdir -m 700 "$data"
use_leak_suppressions
QT_QPA_PLATFORM=xcb "$program" "$data" >>"$work/app.log" 2>&1 &
app_pid=$!
window=$(dialog_look=look_at_first_run_dialog wait_for_main_frame "$app_pid" "$work/app.log" "$output/$label-first-run") || exit 1
[ -s "$looked_at" ] || fail "the first start showed no dialog"

# title_drawing WINDOW FILE: photographs the framed window's title bar into
# FILE and prints how many of its columns hold a drawing.
title_drawing() {
  local fx fy fw fh top
  read -r fx fy fw fh top < <(frame "$1")
  [ "$top" -gt 4 ] || { echo 0; return; }
  # The bar inside the frame's outer border.
  screen_picture | pnmcut -left "$((fx + 2))" -top "$((fy + 2))" -width "$((fw - 4))" -height "$((top - 4))" >"$2"
  python3 "$here/xvfb-pixels.py" title "$2"
}

# settled_title WINDOW FILE: title_drawing, once two photographs agree
# (the window manager has drawn the bar after a change).
settled_title() {
  local before="" now
  local deadline=$(wait_deadline 10); while before_deadline "$deadline"; do
    sleep 0.3
    now=$(title_drawing "$1" "$2")
    [ "$now" = "$before" ] && { echo "$now"; return; }
    before=$now
  done
  echo "$before"
}

xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+h
wait_for_popup
xdotool key a
about=$(wait_for_dialog_titled "$app_pid" "タルボのバージョン情報" "$work/app.log") || exit 1
wait_until_shown_painted "$about" || true
screenshot "$output/$label-about.png"
read -r _ _ about_w about_h _ < <(frame "$about")
shown=$(settled_title "$about" "$work/title-shown.ppm")
width=$(xwininfo -id "$about" | sed -n 's/^ *Width: *\([0-9]*\).*/\1/p')
xdotool windowsize "$about" "$((width + 400))" "$(xwininfo -id "$about" | sed -n 's/^ *Height: *\([0-9]*\).*/\1/p')"
wait_until 10 bash -c "xwininfo -id $about | grep -q 'Width: $((width + 400))\$'" || fail "the About box could not be widened"
whole=$(settled_title "$about" "$work/title-whole.ppm")
screenshot "$output/$label-about-widened.png"
echo "the About box ${about_w}x$about_h: its title bar draws over $shown columns, $whole when 400 pixels wider"
if [ "$shown" -lt $((whole - 3)) ]; then
  fail "the About box's title is cut: its bar draws over $shown columns, the whole title over $whole"
fi
xdotool key Escape

stop_program
[ ! -s "$faults" ] || { echo "$(wc -l <"$faults") failure(s)"; exit 1; }
echo "every first-run dialog centred, the About box's whole title shown"
