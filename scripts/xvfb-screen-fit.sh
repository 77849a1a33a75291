#!/usr/bin/env bash
# Every window a person opens first lies wholly on a 1024x768 screen: in
# the real program under its own Xvfb, with a mailbox window open (not
# maximised), each settings sheet of the ツール menu, the autopilot status
# window and a new mail's editor are opened in turn and their geometry,
# is checked against the screen's; the editor, a child window inside the
# main frame, with the frame. Screenshots of each stay in OUTPUT_DIR.
# With the mailbox window and then the editor the active child, Alt and
# each menu's access key open that menu of the frame (the editor opens as
# the send dialog's two steps close, and no window manager here gives the
# keyboard back to the frame).
# Usage: xvfb-screen-fit.sh PROGRAM PROBE OUTPUT_DIR
#   PROBE: the compose probe, which writes the data folder's one account.
set -euo pipefail
program=${1:?program}
probe=${2:?probe}
output=${3:?output folder}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwininfo xwd xwdtopnm pnmtopng || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"
rm -f "$output"/screen-fit-*.png

data="$work/data"
"$probe" prepare-account "$data"
rm -rf "$data/UPLOAD" "$data"/TODOLIST.DAT*
printf 'From: Sender <sender@example.com>\nTo: me@example.com\nDate: Mon, 5 Jun 2023 10:00:00 +0900\nMessage-ID: <fit1@example.com>\nSubject: fit mail\nMIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\n\nbody\n' |
  queue_received "$data" 1 me@example.com U1 1700000001

read -r screen_width screen_height < <(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')
[ "${screen_width:-0}" -eq 1024 ] && [ "${screen_height:-0}" -eq 768 ] || { echo "the screen is ${screen_width}x${screen_height}, not 1024x768"; exit 1; }

# on_screen WINDOW NAME: counts a failure, saying where it lies, unless
# WINDOW is wholly on the screen (no window manager draws a frame here).
failures=0
on_screen() {
  local info x y w h
  info=$(xwininfo -id "$1")
  x=$(sed -n 's/^ *Absolute upper-left X: *\(-*[0-9]*\).*/\1/p' <<<"$info")
  y=$(sed -n 's/^ *Absolute upper-left Y: *\(-*[0-9]*\).*/\1/p' <<<"$info")
  w=$(sed -n 's/^ *Width: *\([0-9]*\).*/\1/p' <<<"$info")
  h=$(sed -n 's/^ *Height: *\([0-9]*\).*/\1/p' <<<"$info")
  window_shot "$1" "$output/screen-fit-$2.png" || true
  if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt "$screen_width" ] || [ $((y + h)) -gt "$screen_height" ]; then
    echo "$2 lies at ${x},${y} size ${w}x${h}, not wholly on the ${screen_width}x${screen_height} screen"
    failures=$((failures + 1))
    return 0
  fi
  echo "$2: ${x},${y} ${w}x${h}"
}

# menus_answer NAME: Alt and the access key of each menu of the bar open a
# menu, which Escape closes; counts a failure for each that does not.
menus_answer() {
  local key
  for key in f e v b a t w h; do
    xdotool key --clearmodifiers "alt+$key"
    if ! wait_until 10 shown_popup_window >/dev/null; then
      echo "Alt+$key opened no menu with the $1 active"
      failures=$((failures + 1))
      continue
    fi
    xdotool key Escape
    # Escape leaves the bar itself selected; one more gives the keys back.
    wait_until 10 no_popup_shown || true
    xdotool key Escape
  done
}

no_popup_shown() { ! shown_popup_window >/dev/null; }

use_leak_suppressions
start_program
on_screen "$window" main-frame
# The title names the program once: the frame's own "タルボ - ..." and no
# program name added after it by Qt.
frame_title=$(xdotool getwindowname "$window" 2>/dev/null || true)
case "$frame_title" in
  *" — "*) echo "the frame's title names the program twice: $frame_title"; failures=$((failures + 1)) ;;
  タルボ*) ;;
  *) echo "the frame's title does not begin with the program's name: $frame_title"; failures=$((failures + 1)) ;;
esac

# The account's mail was sorted into a mailbox of its own (id 2): it is
# opened by its id, in a window that is not maximised.
xdotool key --clearmodifiers ctrl+shift+o
number=$(wait_for_any_dialog "$app_pid") || exit 1
xdotool windowfocus --sync "$number" 2>/dev/null || true
xdotool type 2
xdotool key Return
wait_until_gone "$number" || exit 1
sleep 2
menus_answer "mailbox window"

# Each sheet through ツール and its item's access key, checked and closed;
# sheet_height is left the sheet's height.
check_sheet() {  # KEY TITLE NAME
  local sheet
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers alt+t
  wait_for_popup || exit 1
  xdotool key "$1"
  sheet=$(wait_for_dialog_titled "$app_pid" "$2" "$work/app.log") || exit 1
  wait_until_painted "$sheet" || exit 1
  on_screen "$sheet" "$3"
  sheet_height=$(xwininfo -id "$sheet" | sed -n 's/^ *Height: *\([0-9]*\).*/\1/p')
  press_key_in "$sheet" Escape
  wait_until_gone "$sheet" || { echo "the sheet $2 stayed open"; exit 1; }
}
check_sheet n オートパイロット設定 autopilot-sheet
check_sheet c コントロールセンター設定 control-center-sheet
check_sheet b メールウィンドウ設定 mail-window-sheet
# The mail-window sheet's first page alone is taller than half the screen:
# a sheet opened at a few lines of its page, in a view that scrolls, is no
# use on a screen with room for it all.
if [ "$sheet_height" -lt $((screen_height / 2)) ]; then
  echo "the mail-window sheet opened ${sheet_height} pixels high, its page cut to a sliver"
  failures=$((failures + 1))
fi
check_sheet e 内蔵エディタ設定 editor-sheet
# The sending and the other sheets open at their largest page, not at
# their first page's few lines (370x162 and 706x162 were seen).
for sheet_check in "w メール送信設定 sending-sheet" "o その他の設定 other-sheet"; do
  # shellcheck disable=SC2086
  check_sheet $sheet_check
  if [ "$sheet_height" -lt 300 ]; then
    echo "the sheet ${sheet_check#* } opened ${sheet_height} pixels high, its largest page cut"
    failures=$((failures + 1))
  fi
done

# アクセス → オートパイロットステータス.
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+a
wait_for_popup || exit 1
xdotool key o
status=$(wait_for_window_titled "$app_pid" オートパイロットステータス "$work/app.log") || exit 1
wait_until_painted "$status" || exit 1
on_screen "$status" status-window
press_key_in "$status" Escape
sleep 1

# アクセス → 新規送信予約: a recipient and a title, both steps of the send
# dialog accepted with Return; the editor of the new mail opens.
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+a
wait_for_popup || exit 1
xdotool key n
dialog=$(wait_for_window_titled "$app_pid" "メール送信（１／２）" "$work/app.log") || exit 1
xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog" 2>/dev/null || true
wait_until_painted "$dialog" || exit 1
on_screen "$dialog" send-dialog
xdotool key --clearmodifiers alt+o
xdotool type 'friend@example.com'
xdotool key --clearmodifiers alt+t
xdotool type 'fit'
press_key_in "$dialog" Return
wizard=$(wait_for_window_titled "$app_pid" "メール送信（２／２）" "$work/app.log") || exit 1
xdotool windowactivate --sync "$wizard" 2>/dev/null || xdotool windowfocus --sync "$wizard" 2>/dev/null || true
wait_until_painted "$wizard" || exit 1
on_screen "$wizard" send-wizard
press_key_in "$wizard" Return
wait_until_gone "$wizard" || exit 1
# The editor is a child window inside the main frame: it opens at a usable
# size inside the frame's area, and the frame and every window of the
# program still lie on the screen.
sleep 2
screenshot "$output/screen-fit-screen.png"
on_screen "$window" main-frame-with-editor
for w in $(xdotool search --onlyvisible --pid "$app_pid" --name '.' 2>/dev/null || true); do
  on_screen "$w" "window-$w"
done
menus_answer editor

[ "$failures" -eq 0 ] || exit 1
echo "screenshots: $output/screen-fit-*.png"
