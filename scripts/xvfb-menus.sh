#!/usr/bin/env bash
# The menu bar of the running program, under its own Xvfb, with the
# keyboard only: each menu opened with Alt and its mnemonic and
# photographed; the About box from the Help menu; the control center's mark,
# mailbox and to-do pages from the View menu; Alt+T then O opens
# その他の設定 at once (no other item of ツール takes O); the browse mode switched to
# the check mode (the submenu photographed before and after); "すべてを保存"
# from the File menu (FRAMES.DAT and WORKSPAC.DAT appear); and "タルボの終了"
# ends the program cleanly.
# Usage: xvfb-menus.sh PROGRAM OUTPUT_DIR
set -euo pipefail
program=${1:?program}
output=${2:?output folder}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwininfo xwd xwdtopnm pnmtopng ppmhist || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"
rm -f "$output"/menu-*.png

data="$work/data"
mkdir -p "$data"
use_leak_suppressions
QT_QPA_PLATFORM=xcb "$program" -N "$data" >>"$work/app.log" 2>&1 &
app_pid=$!
window=$(wait_for_main_frame "$app_pid" "$work/app.log") || exit 1
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true

# The open popup menu of the program: a visible override-redirect window of
# its own (the type Qt gives a menu window changes between openings).
open_menu() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$app_pid" '' 2>/dev/null || true); do
    if xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes'; then
      echo "$w"
      return 0
    fi
  done
  return 1
}
wait_for_menu() {
  local w
  local deadline=$(wait_deadline 10); while before_deadline "$deadline"; do
    if w=$(open_menu); then echo "$w"; return 0; fi
    sleep 0.1
  done
  echo "no menu opened" >&2
  screenshot "$output/menu-missing.png"
  return 1
}
close_menus() {
  for _ in 1 2 3; do
    open_menu >/dev/null || break
    xdotool key Escape
    sleep 0.2
  done
  # Escape leaves the bar itself selected; one more takes the focus back.
  xdotool key Escape
}

for key in f e v b a t w h; do
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers "alt+$key"
  menu=$(wait_for_menu) || exit 1
  wait_until_painted "$menu" || exit 1
  window_shot "$menu" "$output/menu-$key.png"
  close_menus
done

# Help → バージョン情報(&A): the About box, closed with Return (OK).
menu_path "$window" h a || { screenshot "$output/menu-missing.png"; exit 1; }
about=$(wait_for_window_titled "$app_pid" "タルボのバージョン情報" "$work/app.log") || exit 1
wait_until_painted "$about" || exit 1
window_shot "$about" "$output/menu-about.png"
press_key_in "$about" Return
deadline=$(wait_deadline 10); while before_deadline "$deadline"; do find_window_titled "$app_pid" "タルボのバージョン情報" >/dev/null || break; sleep 0.1; done
! find_window_titled "$app_pid" "タルボのバージョン情報" >/dev/null || { echo "Return did not close the About box"; exit 1; }

# View → コントロールセンター(&G) → マーク(&M): the control center at its
# mark page (the program keeps running; the picture shows it).
menu_path "$window" v g m || { screenshot "$output/menu-missing.png"; exit 1; }
sleep 1
kill -0 "$app_pid" || { echo "the program ended after the mark page"; exit 1; }
screenshot "$output/menu-mark-page.png"

# View → コントロールセンター(&G) → メールボックス(&G) and → 予約(&R): the
# control center at its mailbox and to-do pages.
for page in g r; do
  menu_path "$window" v g "$page" || { screenshot "$output/menu-missing.png"; exit 1; }
  sleep 1
  kill -0 "$app_pid" || { echo "the program ended after the control center's page $page"; exit 1; }
  screenshot "$output/menu-page-$page.png"
done

# View → ブラウズモード(&M) → チェックモード(&C); the submenu opened again
# shows the check mark moved from 未読モード to チェックモード.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+v
wait_for_menu >/dev/null || exit 1
xdotool key m
sleep 0.5
screenshot "$output/menu-browse-before.png"
xdotool key c
sleep 0.5
close_menus
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+v
wait_for_menu >/dev/null || exit 1
xdotool key m
sleep 0.5
screenshot "$output/menu-browse-after.png"
close_menus
kill -0 "$app_pid" || { echo "the program ended after the browse-mode switch"; exit 1; }

# Tools → その他の設定(&O): Alt+T then O opens the sheet at once; had
# another item of ツール taken O too, the key would only have moved the
# highlight and no sheet would come.
menu_path "$window" t o || { screenshot "$output/menu-missing.png"; exit 1; }
other=$(wait_for_dialog_titled "$app_pid" その他の設定 "$work/app.log") || { screenshot "$output/menu-other-missing.png"; exit 1; }
wait_until_painted "$other" || exit 1
window_shot "$other" "$output/menu-other-settings.png"
press_key_in "$other" Escape
wait_until_gone "$other" || { echo "Escape did not close その他の設定"; exit 1; }

# View → メールウィンドウ下段のフォント(&D): the four fonts in a menu of
# their own, whose keys 1 to 4 no longer meet 戻る(&1) and 進む(&2).
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+v
wait_for_menu >/dev/null || exit 1
xdotool key d
sleep 0.5
screenshot "$output/menu-lower-pane-fonts.png"
close_menus
kill -0 "$app_pid" || { echo "the program ended after the fonts menu"; exit 1; }

# File → すべてを保存(&S): the frame's placement and the window list are written.
rm -f "$data"/FRAMES.DAT* "$data"/WORKSPAC.DAT*
menu_path "$window" f s || { screenshot "$output/menu-missing.png"; exit 1; }
deadline=$(wait_deadline 10); while before_deadline "$deadline"; do
  ls "$data"/FRAMES.DAT* "$data"/WORKSPAC.DAT* >/dev/null 2>&1 && break
  sleep 0.1
done
ls "$data"/FRAMES.DAT* >/dev/null 2>&1 || { echo "すべてを保存 wrote no FRAMES.DAT"; ls "$data"; exit 1; }
ls "$data"/WORKSPAC.DAT* >/dev/null 2>&1 || { echo "すべてを保存 wrote no WORKSPAC.DAT"; ls "$data"; exit 1; }

# File → タルボの終了(&X): the program ends by itself, cleanly.
menu_path "$window" f x || { screenshot "$output/menu-missing.png"; exit 1; }
status=0
deadline=$(wait_deadline 30); while before_deadline "$deadline"; do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && { echo "タルボの終了 did not end the program"; exit 1; }
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || { echo "the program ended with status $status"; cat "$work/app.log"; exit 1; }
echo "screenshots: $output/menu-*.png"
