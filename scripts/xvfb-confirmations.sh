#!/usr/bin/env bash
# The delete confirmation of ツール → その他の設定 reaching a mail window that
# was open before the change, in the real program under its own Xvfb. The
# mailbox's window opens first; the confirmations page's "アーティクル削除時の
# 確認" switched off: Ctrl+Del deletes the chosen article without a question
# (the next sheet opens, which a question in front would keep from it);
# switched on again: Ctrl+Del asks, and No keeps the article. After the
# program ended the mailbox holds two of its three mails. Screenshots stay
# in OUTPUT_DIR.
# Usage: xvfb-confirmations.sh PROGRAM STORE_PROBE OUTPUT_DIR
set -euo pipefail
program=${1:?program}
probe=${2:?store probe}
output=${3:?output folder}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwd xwdtopnm pnmtopng || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"
rm -f "$output"/confirmations-*.png

data="$work/data"
queue_plain_mails "$data" c confirm
use_leak_suppressions
shot() { screenshot "$output/confirmations-$1.png"; }


# The first start files the queue into the account's mailbox (id 2).
start_program
wait_until 60 test -s "$data/LOG/L0000002.IDX" || { echo "the mail was not filed"; exit 1; }
sleep 1
open_room_by_number 2
sleep 1

# toggle_delete_confirmation: ツール → その他の設定 (its O), six pages on
# to 確認メッセージ, its first box, Return as OK.
toggle_delete_confirmation() {  # SHOT
  local sheet
  menu_path "$window" t o || { shot "$1-failed"; exit 1; }
  sheet=$(wait_for_dialog_titled "$app_pid" その他の設定 "$work/app.log") || { shot "$1-failed"; exit 1; }
  xdotool windowfocus --sync "$sheet" 2>/dev/null || true
  sleep 0.5
  for _ in 1 2 3 4 5 6; do xdotool key --clearmodifiers ctrl+Tab; sleep 0.2; done
  # The confirmations page is in front before its box is toggled.
  wait_until 20 report_says "(dialog('その他の設定') or {}).get('keyboard', {}).get('tabs', [{}])[0].get('current') == 6" ||
    { echo "the general sheet did not turn to its confirmations page"; shot "$1-failed"; exit 1; }
  xdotool key --clearmodifiers alt+d
  sleep 0.3
  window_shot "$sheet" "$output/confirmations-$1.png"
  press_key_in "$sheet" Return
  wait_until_gone "$sheet" || { echo "the general sheet stayed open"; exit 1; }
}
# delete_first_row: the first row of the window (at its fixed place in the
# empty workspace) chosen by a click, then Ctrl+Del once the mailbox window
# is active with that row chosen.
delete_first_row() {
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool mousemove --window "$window" 300 88 click 1
  wait_until 20 report_says "box.get('active') and box['panes']['list']['rows'][0]['selected']" ||
    { echo "the click did not choose the mailbox's first row"; shot delete-failed; exit 1; }
  xdotool key --clearmodifiers ctrl+Delete
}

toggle_delete_confirmation 1-off
delete_first_row
# No question stands in front: the row goes at once.
wait_until 20 report_says "box['panes']['list']['count'] == 2" ||
  { echo "Ctrl+Del without the confirmation did not delete the row"; shot 1-failed; exit 1; }
toggle_delete_confirmation 2-on
delete_first_row
question=$(wait_for_dialog_titled "$app_pid" "タルボ" "$work/app.log") || {
  echo "the window open before the change did not ask"
  shot 3-failed
  exit 1
}
wait_until_painted "$question" || exit 1
window_shot "$question" "$output/confirmations-3-asked.png"
press_key_in "$question" Escape
wait_until_gone "$question" || exit 1
stop_program

left=$("$probe" titles "$data" 2 | wc -l)
[ "$left" -eq 2 ] || { echo "the mailbox holds $left articles, not 2:"; "$probe" titles "$data" 2; exit 1; }
echo "screenshots: $output/confirmations-*.png"
