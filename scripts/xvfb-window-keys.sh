#!/usr/bin/env bash
# The keyboard of two windows of the running program, under its own Xvfb,
# driven with keys alone and read from the program's window report
# (TARUVO_WINDOW_REPORT, app/frames/WindowReport.h: the control with the
# focus, the current tab, the labels' texts, the buttons' states):
#  - アクセス → オートパイロットステータス between accesses: the focus starts
#    in the progress pane; Tab and Shift+Tab go between that pane and the
#    tab bar (the hidden panes and the disabled state line, check box and
#    abort button are passed over); Left and Right on the bar change the
#    tab, stop at either end and leave the focus on the bar; Ctrl+Tab and
#    Ctrl+Shift+Tab change the tab round the ends and move the focus into
#    its pane.
#  - ツール → ツールバー設定: the description line follows the list that has
#    the focus (the shown list's last entry, the available list's first
#    button, the shown list's entry again), and "ヘルプ" is there, greyed.
#  - The mail's アーティクルのプロパティ, page その他: チェック・修復 checks the
#    Unicode cache of the selected mail ("正常です"); with the cache file
#    lost on disk the check finds the record broken and repairs it
#    ("修復しました"), a check after that finds it sound again, and 削除
#    drops it ("削除しました").
# Screenshots stay in OUTPUT_DIR (window-keys-*.png).
# Usage: xvfb-window-keys.sh PROGRAM OUTPUT_DIR
set -euo pipefail
program=${1:?program}
output=${2:?output folder}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwd xwdtopnm pnmtopng python3 || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"
rm -f "$output"/window-keys-*.png

data="$work/data"
printf 'From: Sender <sender@example.com>\nTo: me@example.com\nDate: Mon, 5 Jun 2023 10:01:00 +0900\nMessage-ID: <wk1@example.com>\nSubject: keys\n\nkeys body line\n' |
  queue_received "$data" 1 me@example.com U1 1700000001

export TARUVO_WINDOW_REPORT=$work/report.json
# keyboard TITLE: "FOCUS-CLASS PAGE TABS" of the shown window titled TITLE
# (PAGE: the tab page the focus lies on, -1 off every page; TABS: each tab
# set's current page, comma-separated), then FOCUS=the focused control's
# name, its labels' texts, one a line as NAME=TEXT, and its buttons as
# BUTTON TEXT=ENABLED.
keyboard() {
  request_window_report || return 1
  python3 - "$TARUVO_WINDOW_REPORT" "$1" <<'PY'
import json, sys
report = json.load(open(sys.argv[1], encoding='utf-8'))
window = next((d for d in report.get('dialogs', []) if d['title'] == sys.argv[2]), None)
if window is None:
    sys.exit(1)
keys = window['keyboard']
focus = keys['focus']
tabs = ','.join(str(t['current']) for t in keys['tabs']) or '-'
print(focus.get('class', '-'), focus.get('page', -1), tabs)
print(f"FOCUS={focus.get('name', '')}")
for label in keys['labels']:
    print(f"{label['name']}={label['text']}")
for button in window['buttons']:
    print(f"BUTTON {button['text']}={1 if button['enabled'] else 0}")
PY
}
# keyboard_is TITLE EXPECTED: the first line of `keyboard TITLE` is EXPECTED.
keyboard_is() { [ "$(keyboard "$1" | sed -n 1p)" = "$2" ]; }
# expect_keys TITLE WHAT EXPECTED KEY...: the keys pressed in the window
# titled TITLE, its keyboard then reads EXPECTED.
expect_keys() {
  local title=$1 what=$2 expected=$3
  shift 3
  xdotool key --clearmodifiers "$@"
  wait_until 10 keyboard_is "$title" "$expected" ||
    { echo "$what: the window's keyboard reads '$(keyboard "$title" | sed -n 1p)', not '$expected'"; exit 1; }
}

use_leak_suppressions
start_program
frame=$window

# アクセス(&A) → オートパイロットステータス(&O).
status_title="オートパイロットステータス"
menu_path "$frame" a o || exit 1
status=$(wait_for_window_titled "$app_pid" "$status_title" "$work/app.log") || exit 1
wait_until_painted "$status" || exit 1
xdotool windowactivate --sync "$status" 2>/dev/null || xdotool windowfocus --sync "$status" 2>/dev/null || true
wait_until 10 keyboard_is "$status_title" "QPlainTextEdit 0 0" ||
  { echo "the status window opens with its keyboard at '$(keyboard "$status_title" | sed -n 1p)'"; exit 1; }
window_shot "$status" "$output/window-keys-status.png"
expect_keys "$status_title" "Tab from the progress pane" "QTabBar -1 0" Tab
expect_keys "$status_title" "Shift+Tab from the bar" "QPlainTextEdit 0 0" shift+Tab
expect_keys "$status_title" "Shift+Tab from the pane" "QTabBar -1 0" shift+Tab
expect_keys "$status_title" "Left on the first tab" "QTabBar -1 0" Left
expect_keys "$status_title" "Right on the bar" "QTabBar -1 1" Right
expect_keys "$status_title" "Right on the last tab" "QTabBar -1 2" Right Right
expect_keys "$status_title" "Ctrl+Tab from the last tab" "QPlainTextEdit 0 0" ctrl+Tab
expect_keys "$status_title" "Ctrl+Shift+Tab from the first tab" "QPlainTextEdit 2 2" ctrl+shift+Tab
window_shot "$status" "$output/window-keys-status-past-errors.png"

# ツール(&T) → ツールバー設定(&L): the shown list (&S) at its last entry,
# then the available list (&C) at its first line, then the shown list again.
xdotool windowactivate --sync "$frame" 2>/dev/null || xdotool windowfocus --sync "$frame" 2>/dev/null || true
menu_path "$frame" t l || exit 1
toolbar_title="ツールバー設定"
dialog=$(wait_for_dialog_titled "$app_pid" "$toolbar_title" "$work/app.log") || exit 1
wait_until_painted "$dialog" || exit 1
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
# description: the description line's text.
description() { keyboard "$toolbar_title" | sed -n 's/^Description=//p'; }
described() { [ "$(description)" = "$1" ]; }
# The shown list's last line is its end line ("－リストの終わり－", no
# description); the line above it is the last entry.
xdotool key --clearmodifiers alt+s End Up
focused_on() { keyboard "$toolbar_title" | grep -qx "FOCUS=$1"; }
wait_until 10 focused_on ShownList ||
  { echo "alt+s did not reach the shown list: $(keyboard "$toolbar_title" | sed -n 1p)"; exit 1; }
shown_text=$(description)
[ -n "$shown_text" ] || { echo "the shown list's last entry has no description"; exit 1; }
xdotool key --clearmodifiers alt+c Home
described_other() { local now; now=$(description); [ -n "$now" ] && [ "$now" != "$shown_text" ]; }
wait_until 10 focused_on AvailableList || { echo "alt+c did not reach the available list"; exit 1; }
wait_until 10 described_other ||
  { echo "the description stayed '$(description)' with the available list focused"; exit 1; }
available_text=$(description)
xdotool key --clearmodifiers alt+s
wait_until 10 described "$shown_text" ||
  { echo "back in the shown list the description reads '$(description)', not '$shown_text'"; exit 1; }
keyboard "$toolbar_title" | grep -qx 'BUTTON ヘルプ=0' ||
  { echo "the toolbar dialog has no greyed ヘルプ: $(keyboard "$toolbar_title" | grep '^BUTTON ')"; exit 1; }
window_shot "$dialog" "$output/window-keys-toolbar.png"
press_key_in "$dialog" Escape
wait_until_gone "$dialog" || exit 1
echo "descriptions: shown list '$shown_text', available list '$available_text'"

# ベストテン(&B) → 1 opens the mailbox the import filed the mail in; the
# next unread article (Ctrl+Down) shows and selects it. 編集(&E) →
# アーティクル(&I) → アーティクルのプロパティ(&O); Tab until the page tabs
# have the keyboard, then Right twice to the page その他.
xdotool windowactivate --sync "$frame" 2>/dev/null || xdotool windowfocus --sync "$frame" 2>/dev/null || true
menu_path "$frame" b 1 || exit 1
sleep 1
xdotool key --clearmodifiers ctrl+Down
sleep 1
sheet_title="アーティクルのプロパティ"
menu_path "$frame" e i o || exit 1
sheet=$(wait_for_dialog_titled "$app_pid" "$sheet_title" "$work/app.log") || exit 1
wait_until_painted "$sheet" || exit 1
xdotool windowfocus --sync "$sheet" 2>/dev/null || true
for _ in 1 2 3 4 5 6 7 8 9 10 11 12; do
  [ "$(keyboard "$sheet_title" | sed -n 1p | cut -d" " -f1)" = QTabBar ] && break
  xdotool key --clearmodifiers Tab
done
xdotool key --clearmodifiers Right Right
wait_until 10 keyboard_is "$sheet_title" "QTabBar -1 2" ||
  { echo "Tab to the page tabs and Right twice did not reach the page その他: $(keyboard "$sheet_title" | sed -n 1p)"; exit 1; }
# result KEY EXPECTED: the page's button of that mnemonic pressed, its
# result line reads EXPECTED.
cache_result() { keyboard "$sheet_title" | sed -n 's/^1370=//p'; }
cache_result_is() { [ "$(cache_result)" = "$1" ]; }
result() {
  xdotool key --clearmodifiers "alt+$1"
  wait_until 10 cache_result_is "$2" ||
    { echo "Alt+$1 on the page その他 left the result '$(cache_result)', not '$2'"; exit 1; }
}
result c "正常です"
# The mailbox's cache file lost on disk: the check finds the mail's record
# broken and the repair phase writes it anew.
[ -n "$(find "$data" -name '*.TARUVOUC' -print -delete)" ] || { echo "the mailbox has no Unicode cache file"; exit 1; }
result c "修復しました"
window_shot "$sheet" "$output/window-keys-cache-repaired.png"
result c "正常です"
result d "削除しました"
press_key_in "$sheet" Escape
wait_until_gone "$sheet" || exit 1

stop_program
echo "screenshots: $output/window-keys-*.png"
