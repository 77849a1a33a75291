#!/usr/bin/env bash
# Windows, sounds and keys of the real program under its own Xvfb with
# openbox at 1024x768, read from the program's window report and the X
# server: the status window (アクセス → オートパイロットステータス) opens at
# the screen's top left corner, whole on the screen; a new header viewer
# (編集 → アーティクル → メールヘッダ) opens with its frame at the top left
# corner, its title bar on the screen, its client area 400 by 400, and is the
# active window; the immediate next article (Alt+Down) moves down the rows
# and past the last one plays the no-more-article sound and shows its message;
# the editor sheet keeps its 整形 page in front while 1行のカラム数 holds 31
# and lets it go once it holds 72; and on its キーカスタマイズ page the
# labels' access keys reach their lists. Screenshots stay in OUTPUT_DIR.
# Usage: xvfb-window-items.sh PROGRAM OUTPUT_DIR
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
rm -f "$output"/window-items-*.png

data="$work/data"
queue_plain_mails "$data" w item
use_leak_suppressions
shot() { screenshot "$output/window-items-$1.png"; }

# close_by_window_manager WINDOW: openbox's Alt+F4, the window's own close.
close_by_window_manager() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key --clearmodifiers alt+F4
}

# The first start files the queue into the account's mailbox (id 2).
start_program
wait_until 60 test -s "$data/LOG/L0000002.IDX" || { echo "the mail was not filed"; exit 1; }

# The status window, never placed before: at (0, 0), 400 by 400, its frame
# whole on the screen.
menu_path "$window" a o || { shot status-failed; exit 1; }
status=$(wait_for_window_titled "$app_pid" オートパイロットステータス "$work/app.log") || exit 1
wait_until 20 report_says "(lambda d: d is not None and d['frame'][0] == 0 and d['frame'][1] == 0)(dialog('オートパイロットステータス'))" ||
  { echo "the status window is not at the top left corner:" \
      "$(report_value "(dialog('オートパイロットステータス') or {}).get('frame')")"; shot status-failed; exit 1; }
report_says "(lambda d: d['rect'][2] == 400 and d['rect'][3] == 400 and d['frame'][1] + d['frame'][3] <= r['screen'][3])(dialog('オートパイロットステータス'))" ||
  { echo "the status window is not 400 by 400 on the screen:" \
      "$(report_value "dialog('オートパイロットステータス')")"; shot status-failed; exit 1; }
shot status-window
close_by_window_manager "$status"
wait_until 20 report_says "dialog('オートパイロットステータス') is None" || { echo "the status window stayed"; exit 1; }

# The mailbox window, its first row chosen and shown.
show_first_mail_of_room 2 || { shot open-failed; exit 1; }

# The header viewer opens in front, the active window.
menu_path "$window" e i h || { shot header-failed; exit 1; }
viewer=$(wait_for_window_titled "$app_pid" ヘッダ "$work/app.log") || exit 1
viewer_active() { [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$viewer" ]; }
wait_until 20 viewer_active ||
  { echo "the header viewer is not the active window (the active one: $(xdotool getactivewindow getwindowname 2>/dev/null || true))"
    shot header-failed; exit 1; }
# Never placed before, its frame lies at (0, 0), the title bar above the
# client area and on the screen, the client area 400 by 400.
wait_until 20 report_says "(lambda d: d is not None and d['frame'][0] == 0 and d['frame'][1] == 0 and d['rect'][1] > 0 and d['rect'][2] == 400 and d['rect'][3] == 400)(dialog('ヘッダ'))" ||
  { echo "the header viewer's frame is not at the top left corner, its title bar on the screen, its client area 400 by 400:" \
      "$(report_value "dialog('ヘッダ')")"; shot header-failed; exit 1; }
shot header-viewer
close_by_window_manager "$viewer"
wait_until 20 report_says "dialog('ヘッダ') is None" || { echo "the header viewer stayed"; exit 1; }

# Alt+Down from the first of the three rows: each press moves the list's
# current row one down, and the press on the last row plays the
# no-more-article sound (the beep, BeepOnNoMoreArticle being on by default)
# and shows the message (NoArticleMessage being on by default), which
# Return closes.
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
before=$(report_value "r['sounds']['noMoreArticle']")
sounded() { report_says "r['sounds']['noMoreArticle'] > $before"; }
for _ in 1 2 3; do
  row=$(report_value "box['panes']['list']['current']")
  xdotool key --clearmodifiers alt+Down
  wait_until 20 report_says "box['panes']['list']['current'] != $row or r['sounds']['noMoreArticle'] > $before" ||
    { echo "Alt+Down on row $row neither moved the current row nor played the sound"; shot sound-failed; exit 1; }
  sounded && break
done
sounded || { echo "no sound past the last row (the current row: $(report_value "box['panes']['list']['current']"))"; shot sound-failed; exit 1; }
[ "$row" = 2 ] || { echo "the sound played on row $row, not on the last row 2"; shot sound-failed; exit 1; }
wait_until 10 report_says "'次のアーティクルはありません。' in texts" ||
  { echo "the no-more-article message did not show (the dialogs: $(report_value "[d['title'] for d in r.get('dialogs', [])]"))"
    shot sound-failed; exit 1; }
shot no-more-article
note=$(visible_dialog "$app_pid") || { echo "the no-more-article message is no dialog window"; exit 1; }
press_key_in "$note" Return
wait_until_gone "$note" || { echo "the no-more-article message stayed"; exit 1; }

# The editor sheet: ツール → 内蔵エディタ設定; Ctrl+Tab four times to 整形.
xdotool windowfocus --sync "$window" 2>/dev/null || true
menu_path "$window" t e || { shot sheet-failed; exit 1; }
sheet=$(wait_for_dialog_titled "$app_pid" 内蔵エディタ設定 "$work/app.log") || exit 1
xdotool windowfocus --sync "$sheet" 2>/dev/null || true
sheet_page() { report_value "dialog('内蔵エディタ設定')['keyboard']['tabs'][0]['current']"; }
page_is() { [ "$(sheet_page)" = "$1" ]; }
columns_focused() { report_says "focus('内蔵エディタ設定') == '1568'"; }
for page in 1 2 3 4; do
  xdotool key --clearmodifiers ctrl+Tab
  wait_until 20 page_is "$page" || { echo "Ctrl+Tab did not turn the sheet to page $page (at $(sheet_page))"; shot sheet-failed; exit 1; }
done
# 1行のカラム数 (Alt+W) at 31: leaving the page is refused with a message.
xdotool key --clearmodifiers alt+w
wait_until 20 columns_focused || { echo "Alt+W did not reach 1行のカラム数"; shot sheet-failed; exit 1; }
xdotool key --clearmodifiers ctrl+a
xdotool type 31
xdotool key --clearmodifiers ctrl+shift+Tab
refusal=$(wait_for_dialog_titled "$app_pid" タルボ "$work/app.log") ||
  { echo "leaving 整形 with 31 columns said nothing"; shot sheet-failed; exit 1; }
shot form-page-refused
[ "$(sheet_page)" = 4 ] || { echo "the sheet left 整形 with 31 columns (at $(sheet_page))"; shot sheet-failed; exit 1; }
press_key_in "$refusal" Return
wait_until_gone "$refusal" || { echo "the refusal stayed"; exit 1; }
xdotool windowfocus --sync "$sheet" 2>/dev/null || true
xdotool key --clearmodifiers alt+w
wait_until 20 columns_focused || { echo "Alt+W did not reach 1行のカラム数"; shot sheet-failed; exit 1; }
xdotool key --clearmodifiers ctrl+a
xdotool type 72
xdotool key --clearmodifiers ctrl+shift+Tab
wait_until 20 page_is 3 || { echo "the sheet kept 整形 with 72 columns"; shot sheet-failed; exit 1; }
# キーカスタマイズ: each label's access key gives its list the focus.
for pair in k:842 l:1005 f:1006 g:1011; do
  xdotool key --clearmodifiers "alt+${pair%%:*}"
  wait_until 20 report_says "focus('内蔵エディタ設定') == '${pair#*:}'" ||
    { echo "Alt+${pair%%:*} did not reach list ${pair#*:} (the focus: $(report_value "focus('内蔵エディタ設定')"))"
      shot keys-failed; exit 1; }
done
window_shot "$sheet" "$output/window-items-keys-page.png"
xdotool key --clearmodifiers ctrl+shift+Tab
wait_until 20 page_is 2 || { echo "the sheet did not turn to 入力"; shot sheet-failed; exit 1; }
window_shot "$sheet" "$output/window-items-input-page.png"
press_key_in "$sheet" Escape
wait_until_gone "$sheet" || { echo "the editor sheet stayed open"; exit 1; }

stop_program
echo "ok"
