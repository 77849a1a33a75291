#!/usr/bin/env bash
# Starts the taruvo program under its own Xvfb, three times, on a data
# folder with one send reservation whose draft (a web link at the start of
# its body) an earlier run left open in the built-in editor
# (tests/app/ComposeProbe.cpp); each start resumes it in a compose window,
# and each end (SIGTERM) keeps it for the next start.
#  1. The links (the web link, the address of To:) are drawn in the link
#     blue; Ctrl+F12 (bound in EDITKEY.DAB)
#     switches automatic formatting off, and SETTING.DAT holds
#     MesEditFormMode=0 once the program has ended.
#  2. The window starts with it off: Ctrl+F12 switches it on again
#     (MesEditFormMode=1). Then ツール → その他の設定, ハイパーリンク: both
#     kinds ("URLをクリッカブル表示する", "メールアドレスをクリッカブル表示する")
#     cleared, OK: the open compose window draws no link, and SETTING.DAT
#     holds Clickable=0.
#  3. After the restart it still draws none.
# Screenshots stay in OUTPUT_DIR.
# Usage: xvfb-editor-settings.sh PROGRAM PROBE OUTPUT_DIR
set -euo pipefail
program=${1:?program}
probe=${2:?probe}
output=${3:?output folder}
pixels="$(dirname "$0")/xvfb-pixels.py"

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwd xwdtopnm pamdepth pnmtopng || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"
rm -f "$output"/editor-settings-*.png

data="$work/data"
"$probe" prepare-link "$data"
use_leak_suppressions

# links_shown NAME: whether the main frame, photographed as NAME, shows a
# line with letters in the link blue.
links_shown() {
  xwd -id "$window" -silent | xwdtopnm 2>/dev/null | pamdepth 255 >"$work/$1.ppm"
  screenshot "$output/editor-settings-$1.png"
  python3 "$pixels" lines "$work/$1.ppm" | grep -q '^link '
}
kept_for_next_start() {
  [ -s "$data/UPLOAD/26121511300001.CC\$" ] || { echo "the $1 run did not keep the draft"; exit 1; }
}
# clear_links: ツール → その他の設定 (its O), four pages on to ハイパーリンク,
# its URL (Alt+U) and address (Alt+M) boxes cleared, Return as OK.
clear_links() {
  local sheet
  sheet=$(open_other_settings 4) || { screenshot "$output/editor-settings-sheet-failed.png"; exit 1; }
  xdotool key --clearmodifiers alt+u
  sleep 0.2
  xdotool key --clearmodifiers alt+m
  sleep 0.3
  window_shot "$sheet" "$output/editor-settings-hyperlink-page.png"
  press_key_in "$sheet" Return
  wait_until_gone "$sheet" || { echo "the general sheet stayed open"; exit 1; }
  sleep 0.5
}

start_program
# The main frame shows before start-up has reopened the draft: its links are
# waited for.
wait_until 20 links_shown first-start || { echo "the draft's links are not drawn as links"; exit 1; }
xdotool key --clearmodifiers ctrl+F12
sleep 0.5
stop_program
setting_is MesEditFormMode=0 "after the first run"
kept_for_next_start first

start_program
xdotool key --clearmodifiers ctrl+F12
sleep 0.5
clear_links
! links_shown second-cleared || { echo "the open compose window still draws links"; exit 1; }
stop_program
setting_is MesEditFormMode=1 "after the second run"
setting_is Clickable=0 "after the second run"
kept_for_next_start second

start_program
! links_shown third-start || { echo "links are drawn again after the restart"; exit 1; }
stop_program
echo "automatic formatting and the link kinds act in the open compose window and after a restart"
