#!/usr/bin/env bash
# Starts the taruvo program under its own Xvfb, twice, on a data folder
# with one send reservation, for the next access of the one account, whose
# draft an earlier run left open in the built-in editor
# (tests/app/ComposeProbe.cpp, prepare-kinds): an address on its To: line,
# a web link, a quoted line, a line of half-width katakana (marked) and a
# paragraph of 72 "x" and a "Q". Each start resumes it in a compose window;
# the first end (SIGTERM) keeps it for the second start. The desktop's
# opener first on PATH records what it is handed and fails, as a desktop
# with nothing to open a link does.
#  1. An access started from the Access dialog first asks about the open
#     compose window (No keeps it from starting). No pixel of the window
#     has any of the three backgrounds chosen below. A click on the web
#     link reports that it cannot be opened; a click on the address opens
#     the send dialog. Then ツール → その他の設定, with the keyboard only:
#     on ハイパーリンク the left click's action set to Rid'o Zed; on
#     確認メッセージ the report of the desktop's errors and the warning
#     about open compose windows at an access switched off; on その他 the
#     disabled action for opening files left as it is by its keys; OK. Now
#     the web link goes to the opener and fails without a report, and the
#     address opens Rid'o Zed. Ctrl+A and Ctrl+F11 (the format command,
#     bound in EDITKEY.DAB) break the paragraph with its "Q" on a row of
#     its own. ツール → 内蔵エディタ設定: on フォント・色 the background of
#     "3. エディタ チェックにかかった文字", "4. エディタ クリッカブル" and
#     "5. エディタ 引用行" each chosen in the colour dialog (its HTML
#     field), and 行間 typed as "1x" (read as 1), OK: the open window
#     draws the marked, the link and the quoted text on them. Again the sheet: on 整形 a "Q" added to the
#     characters that may not begin a row, OK: the format command now lets
#     the "Q" hang at the end of the row above. An access now starts
#     without the question. SETTING.DAT holds every value once the program
#     has ended.
#  2. After the restart the backgrounds are drawn again, the web link fails
#     without a report, the address opens Rid'o Zed, the format command
#     still keeps the "Q" off a row of its own, and an access starts
#     without the question.
# Screenshots stay in OUTPUT_DIR.
# Usage: xvfb-editor-sheet-settings.sh PROGRAM PROBE OUTPUT_DIR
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
rm -f "$output"/editor-sheet-*.png

# The desktop's opener: records its argument and finds nothing to open it.
bin="$work/bin"
mkdir -p "$bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\nexit 3\n' "$work/opened" >"$bin/xdg-open"
chmod 755 "$bin/xdg-open"
export PATH="$bin:$PATH"

data="$work/data"
"$probe" prepare-kinds "$data"
use_leak_suppressions

# The backgrounds chosen for the marked, the link and the quoted text, as
# the colour dialog's HTML field takes them and SETTING.DAT writes them.
marked=ff80ff
link=ffff80
quoted=80ffff
marked_rgb=255,128,255
link_rgb=255,255,128
quoted_rgb=128,255,255

# photograph NAME: the main frame (the compose window inside it) as
# $work/NAME.ppm and as a screenshot. A dialog just closed can leave its
# picture there until the frame has painted anew: the checks below wait
# for what they look for, or for two photographs that agree.
photograph() {
  xwd -id "$window" -silent | xwdtopnm 2>/dev/null | pamdepth 255 >"$work/$1.ppm"
  pnmtopng <"$work/$1.ppm" >"$output/editor-sheet-$1.png"
}
# backgrounds NAME: "MARKED LINK QUOTED", how many pixels of the photograph
# NAME show each chosen background.
backgrounds() {
  python3 "$pixels" colours "$work/$1.ppm" "$marked" "$link" "$quoted" | awk '{printf "%s ", $2}'
}
# all_drawn NAME: the main frame, photographed as NAME, shows every chosen
# background over at least a letter's area.
all_drawn() {
  local counts
  photograph "$1"
  read -ra counts <<<"$(backgrounds "$1")"
  [ "${counts[0]}" -ge 30 ] && [ "${counts[1]}" -ge 30 ] && [ "${counts[2]}" -ge 30 ]
}
# depth_after_format NAME: the whole text selected and formatted, the caret
# to the start (no selection left), photographed as NAME; prints how far
# the window's text runs down from the link (a row fewer: a line pitch
# less).
depth_after_format() {
  xdotool key --clearmodifiers ctrl+a
  sleep 0.3
  xdotool key --clearmodifiers ctrl+F11
  sleep 0.3
  xdotool key --clearmodifiers ctrl+Home
  local depth="" last="none"
  local deadline=$(wait_deadline 10); while before_deadline "$deadline"; do
    sleep 0.3
    photograph "$1"
    depth=$(python3 "$pixels" depth "$work/$1.ppm")
    [ "$depth" = "$last" ] && break
    last=$depth
  done
  echo "$depth"
}
# choose_background ROW COLOUR: on the fonts page of the open sheet, the
# target list's ROW (from 0) selected, 背景色 (Alt+B), and in the colour
# dialog COLOUR typed into its HTML field (Alt+H), Return as OK.
choose_background() {
  local chooser
  xdotool windowfocus --sync "$sheet" 2>/dev/null || true
  xdotool key --clearmodifiers alt+t
  sleep 0.2
  xdotool key --clearmodifiers Home
  for _ in $(seq "$1"); do xdotool key --clearmodifiers Down; done
  sleep 0.2
  xdotool key --clearmodifiers alt+b
  chooser=$(wait_for_dialog_titled "$app_pid" 色を選択 "$work/app.log") || exit 1
  xdotool windowfocus --sync "$chooser" 2>/dev/null || true
  sleep 0.3
  xdotool key --clearmodifiers alt+h
  sleep 0.2
  xdotool key --clearmodifiers ctrl+a
  xdotool type "#$2"
  sleep 0.3
  window_shot "$chooser" "$output/editor-sheet-colour-$1.png"
  press_key_in "$chooser" Return
  wait_until_gone "$chooser" || { echo "the colour dialog stayed open"; exit 1; }
}
# click_link N NAME: the main frame photographed as NAME; a click on the
# Nth line with a link (1: the address of To:, 2: the web link).
link_point() {  # N NAME
  photograph "$2"
  point=$(python3 "$pixels" links "$work/$2.ppm" | sed -n "${1}p")
  [ -n "$point" ]
}
click_link() {
  local point=""
  wait_until 10 link_point "$1" "$2" || { echo "$2: no link on line $1"; exit 1; }
  # shellcheck disable=SC2086
  xdotool mousemove --window "$window" $point click 1
}
handed_to_opener() { [ "$(wc -l <"$work/opened" 2>/dev/null || echo 0)" -ge "$1" ]; }
opener_ended() { ! pgrep -f "$bin/xdg-open" >/dev/null; }
# web_link_reported NAME: a click on the web link; its failure is reported
# ("…を開けません"), and Return closes the report.
web_link_reported() {
  local report
  click_link 2 "$1"
  report=$(wait_for_dialog_titled "$app_pid" タルボ "$work/app.log") || { echo "$1: the failed web link was not reported"; exit 1; }
  window_shot "$report" "$output/editor-sheet-$1-report.png"
  press_key_in "$report" Return
  wait_until_gone "$report" || exit 1
}
# web_link_silent NAME CALLS: a click on the web link reaches the opener (its
# CALLS-th call), which fails and has ended; the caller's next dialog shows
# whether a report came.
web_link_silent() {
  click_link 2 "$1"
  wait_until 30 handed_to_opener "$2" || { echo "$1: the web link did not reach the opener"; exit 1; }
  wait_until 30 opener_ended || { echo "the opener did not end"; exit 1; }
}
# address_opens NAME TITLE: a click on the address of To: opens the dialog
# TITLE, and no report of a failure shows beside it; Escape closes it.
address_opens() {
  local dialog w
  click_link 1 "$1"
  dialog=$(wait_for_any_dialog "$app_pid") || { echo "$1: the address opened nothing"; exit 1; }
  sleep 0.5
  window_shot "$dialog" "$output/editor-sheet-$1-dialog.png"
  case $(xdotool getwindowname "$dialog") in
    "$2"*) ;;
    タルボ) echo "$1: a failure of the opener was reported"; exit 1 ;;
    *) echo "$1: the address opened $(xdotool getwindowname "$dialog"), not $2"; exit 1 ;;
  esac
  for w in $(xdotool search --onlyvisible --pid "$app_pid" --name '.' 2>/dev/null || true); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = タルボ ] && { echo "$1: a failure was reported"; exit 1; }
  done
  press_key_in "$dialog" Escape
  wait_until_gone "$dialog" || exit 1
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.3
}
# shown_titled TITLE: a window of the program titled exactly TITLE (the
# main frame's title only starts with the program's name); fails at once
# when there is none.
shown_titled() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$app_pid" --name '.' 2>/dev/null || true); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && { echo "$w"; return 0; }
  done
  return 1
}
# access_start NAME: アクセス → アクセス (A, A), Return in the Access dialog;
# prints "asked" when the question about the open compose window came
# (Return answers its default, No, and Escape closes the Access dialog),
# "started" when the dialog closed without it and the access began.
access_start() {
  local access question
  menu_path "$window" a a || { screenshot "$output/editor-sheet-$1-no-access.png"; exit 1; }
  access=$(wait_for_dialog_titled "$app_pid" アクセス "$work/app.log") || exit 1
  press_key_in "$access" Return
  local deadline=$(wait_deadline 30); while before_deadline "$deadline"; do
    if question=$(shown_titled タルボ); then
      window_shot "$question" "$output/editor-sheet-$1-question.png"
      press_key_in "$question" Return
      wait_until_gone "$question" || exit 1
      press_key_in "$access" Escape
      wait_until_gone "$access" || exit 1
      echo asked
      return 0
    fi
    xwininfo -id "$access" 2>/dev/null | grep -q 'IsViewable' || { echo started; return 0; }
    sleep 0.1
  done
  echo "$1: the Access dialog neither asked nor closed"
  exit 1
}
# change_other_settings: ツール → その他の設定 (its O), four pages on to
# ハイパーリンク, the left click's action (Alt+L) one to the right (Rid'o
# Zed); two pages on to 確認メッセージ, the report of the desktop's errors
# (Alt+U) and the warning about open compose windows at an access (Alt+E)
# cleared; one page on to その他, whose action for opening files
# (Alt+C, shown disabled: the desktop opens a file one way only) a Left
# does not move off OPEN; Return (in its アクセス中 field) as OK.
change_other_settings() {
  local other
  other=$(open_other_settings 4) || { screenshot "$output/editor-sheet-other-failed.png"; exit 1; }
  xdotool key --clearmodifiers alt+l
  sleep 0.2
  xdotool key --clearmodifiers Right
  sleep 0.3
  window_shot "$other" "$output/editor-sheet-hyperlink-page.png"
  for _ in 1 2; do xdotool key --clearmodifiers ctrl+Tab; sleep 0.2; done
  xdotool key --clearmodifiers alt+u
  sleep 0.2
  xdotool key --clearmodifiers alt+e
  sleep 0.3
  window_shot "$other" "$output/editor-sheet-confirm-page.png"
  xdotool key --clearmodifiers ctrl+Tab
  sleep 0.2
  xdotool key --clearmodifiers alt+c
  sleep 0.2
  xdotool key --clearmodifiers Left
  sleep 0.3
  window_shot "$other" "$output/editor-sheet-other-page.png"
  # The focus to a field, where Return is the sheet's OK.
  xdotool key --clearmodifiers alt+n
  sleep 0.2
  press_key_in "$other" Return
  wait_until_gone "$other" || { echo "the general sheet stayed open"; exit 1; }
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.5
}
# open_sheet: ツール → 内蔵エディタ設定 (its E); the sheet opens with the
# focus on its tabs.
open_sheet() {
  menu_path "$window" t e || { screenshot "$output/editor-sheet-menu-failed.png"; exit 1; }
  sheet=$(wait_for_dialog_titled "$app_pid" 内蔵エディタ設定 "$work/app.log") || exit 1
  xdotool windowfocus --sync "$sheet" 2>/dev/null || true
  sleep 0.5
}
# close_sheet NAME: the sheet photographed as NAME, Return as OK.
close_sheet() {
  window_shot "$sheet" "$output/editor-sheet-$1.png"
  press_key_in "$sheet" Return
  wait_until_gone "$sheet" || { echo "the editor sheet stayed open"; exit 1; }
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.5
}
# choose_backgrounds: Right to フォント・色, the three backgrounds, the
# line spacing typed as "1x", OK.
choose_backgrounds() {
  open_sheet
  xdotool key --clearmodifiers Right
  sleep 0.3
  choose_background 2 "$marked"
  choose_background 3 "$link"
  choose_background 4 "$quoted"
  xdotool windowfocus --sync "$sheet" 2>/dev/null || true
  # 行間 (Alt+S) takes the number its text begins with: "1x" is one line.
  xdotool key --clearmodifiers alt+s
  sleep 0.2
  xdotool key --clearmodifiers ctrl+a
  xdotool type 1x
  sleep 0.3
  close_sheet fonts-page
}
# forbid_q_at_row_start: Right four times to 整形, its 禁則・行頭不可の文字
# (Alt+H) gets a "Q" at its end, OK.
forbid_q_at_row_start() {
  open_sheet
  for _ in 1 2 3 4; do xdotool key --clearmodifiers Right; sleep 0.2; done
  xdotool key --clearmodifiers alt+h
  sleep 0.2
  xdotool key --clearmodifiers End
  xdotool type Q
  sleep 0.3
  close_sheet form-page
}

start_program
photograph first-start
[ "$(backgrounds first-start)" = "0 0 0 " ] || { echo "the chosen backgrounds show before they were chosen: $(backgrounds first-start)"; exit 1; }
[ "$(access_start first-access)" = asked ] || { echo "an access began without the question about the open compose window"; exit 1; }
web_link_reported first-web
address_opens first-address "メール送信（１／２）"
change_other_settings
web_link_silent first-web-changed 2
address_opens first-address-changed "Rid'o Zed"
choose_backgrounds
wait_until 10 all_drawn first-changed || { echo "the open compose window does not draw every chosen background (pixels marked link quoted: $(backgrounds first-changed))"; exit 1; }
depth_before=$(depth_after_format first-formatted)
forbid_q_at_row_start
depth_changed=$(depth_after_format first-reformatted)
[ "$depth_changed" -lt "$depth_before" ] || {
  echo "formatted after the sheet's OK the open window's text runs $depth_changed pixels down, as before ($depth_before): the Q still begins a row"
  exit 1
}
[ "$(access_start first-access-changed)" = started ] || { echo "the warning switched off, the access still asked about the open compose window"; exit 1; }
stop_program
setting_is "MesChkColor=255,0,0;$marked_rgb;255,0,0;0,120,215" "after the first run"
setting_is "MesEditClickableColor=0,0,255;$link_rgb;255,255,255;0,120,215" "after the first run"
setting_is "MesEditIncludedColor=128,128,128;$quoted_rgb;255,255,255;0,120,215" "after the first run"
setting_is ClickedEMailAddress=1 "after the first run"
setting_is ShowShellExecuteError=0 "after the first run"
setting_is ShellExecuteActionOpen=1 "after the first run"
setting_is EditorOpenWarning=0 "after the first run"
setting_is MesEditSpacing=1.000000 "after the first run"
"$probe" print-setting "$data" MesEditBadForBegin | grep -q 'Q$' || { echo "SETTING.DAT's MesEditBadForBegin has no Q"; exit 1; }
[ -s "$data/UPLOAD/26121511300001.CC\$" ] || { echo "the first run did not keep the draft"; exit 1; }

start_program
wait_until 10 all_drawn second-start || { echo "after the restart not every chosen background is drawn (pixels marked link quoted: $(backgrounds second-start))"; exit 1; }
web_link_silent second-web 3
address_opens second-address "Rid'o Zed"
depth_restarted=$(depth_after_format second-formatted)
[ "$depth_restarted" -eq "$depth_changed" ] || {
  echo "formatted after the restart the window's text runs $depth_restarted pixels down, not $depth_changed: the Q begins a row again"
  exit 1
}
[ "$(access_start second-access)" = started ] || { echo "after the restart the access asked about the open compose window again"; exit 1; }
stop_program
echo "the editor's backgrounds, line-break characters, link settings and the open-editor warning act with a compose window open and after a restart"
