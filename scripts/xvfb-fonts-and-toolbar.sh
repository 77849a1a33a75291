#!/usr/bin/env bash
# Fonts, colours and the toolbar in the real program under its own Xvfb,
# with the keyboard only. ツール → コントロールセンター設定: the tree font
# becomes 20 points on the fonts page; after OK the control center paints
# anew, and SETTING.DAT holds the font, also after a restart. ツール → 色の
# 設定の確認: each of its three buttons opens its sheet at the fonts page
# (the page's own "フォント(&F)..." opens the font chooser, Qt's
# "フォントの選択", there). ツール →
# ツールバー設定: its lists draw their buttons as button faces; the first
# shown button is removed; after OK the toolbar no longer paints it and
# TOOLBARS.DAT no longer lists it.
# Usage: xvfb-fonts-and-toolbar.sh PROGRAM OUTPUT_DIR
set -euo pipefail
program=${1:?program}
output=${2:?output folder}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwd xwdtopnm pnmtopng pngtopnm pnmcut || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"

data="$work/data"
for n in 1 2; do
  printf 'From: Sender %d <sender%d@example.com>\nTo: me@example.com\nDate: Mon, 5 Jun 2023 10:0%d:00 +0900\nMessage-ID: <f%d@example.com>\nSubject: fonts mail %d\n\nbody %d\n' \
    "$n" "$n" "$n" "$n" "$n" "$n" | queue_received "$data" "$n" me@example.com "U$n" $((1700000000 + n))
done

use_leak_suppressions
# The main frame's place, for the pictures of the tree and the toolbar.
start_program_here() {
  start_program
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$window")"
}
file_has_line() {  # NAME REGEX
  settings_file_has_line "$data/$1" "$2"
}
# A digest of a part of the screen (LEFT TOP WIDTH HEIGHT).
area_digest() {
  screenshot "$work/area.png"
  pngtopnm "$work/area.png" 2>/dev/null | pnmcut -left "$1" -top "$2" -width "$3" -height "$4" 2>/dev/null | md5sum
}
menu_command() {  # MENU_KEY ITEM_KEY
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers "alt+$1"
  sleep 0.5
  xdotool key "$2"
}
# Whether the sheet in front shows its fonts page: only that page's
# "フォント(&F)..." opens Qt's font chooser, which is closed again.
expect_font_page() {  # SHEET_TITLE
  local sheet chooser
  sheet=$(wait_for_dialog_titled "$app_pid" "$1" "$work/app.log") || exit 1
  xdotool windowfocus --sync "$sheet" 2>/dev/null || true
  sleep 0.5
  screenshot "$output/fonts-check-$2.png"
  xdotool key --clearmodifiers alt+f
  chooser=$(wait_for_dialog_titled "$app_pid" フォントの選択 "$work/app.log") || {
    echo "$1 did not open at its fonts page"
    exit 1
  }
  xdotool windowfocus --sync "$chooser" 2>/dev/null || true
  xdotool key Escape
  wait_until_gone "$chooser" || exit 1
  xdotool windowfocus --sync "$sheet" 2>/dev/null || true
  xdotool key Escape
  wait_until_gone "$sheet" || exit 1
}

start_program_here
tree_before=$(area_digest "$X" $((Y + 80)) 190 120)

# ツール → コントロールセンター設定; Ctrl+Tab to the fonts page, its font
# chooser, the size 20, OK; Return in the list of rows is the sheet's OK.
menu_command t c
sheet=$(wait_for_dialog_titled "$app_pid" コントロールセンター設定 "$work/app.log") || exit 1
xdotool windowfocus --sync "$sheet" 2>/dev/null || true
sleep 0.5
xdotool key --clearmodifiers ctrl+Tab
sleep 0.5
xdotool key --clearmodifiers alt+f
chooser=$(wait_for_dialog_titled "$app_pid" フォントの選択 "$work/app.log") || exit 1
xdotool windowfocus --sync "$chooser" 2>/dev/null || true
sleep 0.5
xdotool key --clearmodifiers alt+s ctrl+a
xdotool type 20
xdotool key Return
wait_until_gone "$chooser" || exit 1
xdotool windowfocus --sync "$sheet" 2>/dev/null || true
sleep 0.5
screenshot "$output/fonts-control-center-sheet.png"
xdotool key --clearmodifiers alt+t Return
wait_until_gone "$sheet" || { echo "the control-center sheet stayed open"; exit 1; }
sleep 1
repainted=0
deadline=$(wait_deadline 6); while before_deadline "$deadline"; do
  [ "$(area_digest "$X" $((Y + 80)) 190 120)" != "$tree_before" ] && { repainted=1; break; }
  sleep 0.2
done
screenshot "$output/fonts-control-center-after.png"
[ "$repainted" = 1 ] || { echo "the control center did not paint with the new font"; exit 1; }
file_has_line SETTING.DAT '^TCCFont=0,200,' || { echo "SETTING.DAT lacks the tree font"; exit 1; }

# ツール → 色の設定の確認: its three buttons.
for button in c:コントロールセンター設定 b:メールウィンドウ設定 e:内蔵エディタ設定; do
  menu_command t k
  check=$(wait_for_dialog_titled "$app_pid" 色の設定の確認 "$work/app.log") || exit 1
  xdotool windowfocus --sync "$check" 2>/dev/null || true
  sleep 0.5
  xdotool key --clearmodifiers "alt+${button%%:*}"
  expect_font_page "${button#*:}" "${button%%:*}"
  xdotool windowfocus --sync "$check" 2>/dev/null || true
  sleep 0.3
  xdotool key Return
  wait_until_gone "$check" || { echo "the colour check stayed open"; exit 1; }
done

# ツール → ツールバー設定 (its L): the first shown button (the control
# center's) goes; Return in the shown list is OK.
file_has_line TOOLBARS.DAT '^Button=32910$' && { echo "TOOLBARS.DAT is written before the dialog"; exit 1; }
bar_before=$(area_digest "$X" "$Y" 200 70)
menu_command t l
dialog=$(wait_for_dialog_titled "$app_pid" ツールバー設定 "$work/app.log") || exit 1
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
wait_until_painted "$dialog" || exit 1
faces=0
deadline=$(wait_deadline 6); while before_deadline "$deadline"; do
  xwd -id "$dialog" -silent 2>/dev/null | xwdtopnm >"$work/toolbar-dialog.ppm" 2>/dev/null || true
  faces=$(python3 "$(dirname "$0")/xvfb-pixels.py" buttons "$work/toolbar-dialog.ppm" 2>/dev/null || echo 0)
  [ "$faces" -ge 4 ] && break
  sleep 0.2
done
[ "$faces" -ge 4 ] || { echo "the toolbar dialog's lists draw $faces button faces"; exit 1; }
sleep 0.5
xdotool key --clearmodifiers alt+s Home alt+r
sleep 0.3
screenshot "$output/fonts-toolbar-dialog.png"
xdotool key --clearmodifiers alt+s Return
wait_until_gone "$dialog" || { echo "the toolbar dialog stayed open"; exit 1; }
changed=0
deadline=$(wait_deadline 6); while before_deadline "$deadline"; do
  [ "$(area_digest "$X" "$Y" 200 70)" != "$bar_before" ] && { changed=1; break; }
  sleep 0.2
done
screenshot "$output/fonts-toolbar-after.png"
[ "$changed" = 1 ] || { echo "the toolbar did not change at once"; exit 1; }
file_has_line TOOLBARS.DAT '^Button=' || { echo "TOOLBARS.DAT was not written"; exit 1; }
file_has_line TOOLBARS.DAT '^Button=32910$' && { echo "TOOLBARS.DAT still lists the removed button"; exit 1; }
stop_program

start_program_here
stop_program
file_has_line SETTING.DAT '^TCCFont=0,200,' || { echo "the tree font was lost at the restart"; exit 1; }
echo "screenshots: $output/fonts-*.png"
