#!/usr/bin/env bash
# The control center's to-do page in the running program, under its own
# Xvfb: a data folder with one account and a reservation whose draft an
# earlier run left open (tests/app/ComposeProbe.cpp). Start-up offers the
# draft again (answered Yes); in the compose window a subject is typed, the
# attach-files dialog is opened with Ctrl+T (bound in EDITKEY.DAB),
# photographed and cancelled, and the draft is reserved with Ctrl+Enter.
# Then 表示 > コントロールセンター > 予約 shows the to-do page, which must list
# the reservation under its account: its row is selected with the keyboard
# and shows the reservation's kind whole at the page's first width;
# 予約実行しない理由 asks for the Access dialog in a message box while it is
# closed, and with it open gives the reasons against its ticks (all ticked,
# 予約 cleared, the account unticked), copied from the screen through the
# clipboard; then the row is deleted (Delete, the question answered OK). TODOLIST.DAT must then hold
# no reservation at once, and UPLOAD/ no draft once the program has ended.
# Screenshots stay in OUTPUT_DIR.
# Usage: xvfb-todo.sh PROGRAM PROBE OUTPUT_DIR
set -euo pipefail
program=${1:?program}
probe=${2:?probe}
output=${3:?output folder}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwd xwdtopnm pamdepth pnmtopng ppmhist xclip || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"
rm -f "$output"/todo-*.png

data="$work/data"
"$probe" prepare-account "$data"
draft="$data/UPLOAD/26121511300001.STX"
copy="$data/UPLOAD/26121511300001.CC\$"
[ -s "$copy" ] || { echo "no autosave copy was prepared"; exit 1; }

draft_saved() { [ ! -e "$copy" ] && [ "$draft" -nt "$work/typed" ]; }
activate() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null || true; }

use_leak_suppressions
QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=generic "$program" -N "$data" >>"$work/app.log" 2>&1 &
app_pid=$!
# The resume question is answered with Return (Yes); the main frame shows
# with the compose window on the draft.
window=$(wait_for_main_frame "$app_pid" "$work/app.log" "$output/todo") || exit 1
activate "$window"
sleep 1

# A subject on the Subject: line (typed in ASCII, see xvfb-compose.sh).
xdotool key --clearmodifiers Up Up End
xdotool type --delay 60 'To-do page subject'
sleep 0.5

# The reservation's attach-files dialog, photographed and cancelled.
xdotool key --clearmodifiers ctrl+t
attach=$(wait_for_dialog_titled "$app_pid" "添付ファイル" "$work/app.log") || { screenshot "$output/todo-no-attach.png"; exit 1; }
activate "$attach"
wait_until_painted "$attach" || exit 1
window_shot "$attach" "$output/todo-attach-dialog.png"
press_key_in "$attach" Escape
wait_until_gone "$attach" || exit 1
activate "$window"

# Reserved with Ctrl+Enter; the run kind is taken as offered.
touch "$work/typed"
sleep 1.1
xdotool key --clearmodifiers ctrl+Return
if dialog=$(wait_until 10 visible_dialog "$app_pid"); then
  activate "$dialog"
  wait_until_painted "$dialog" || true
  press_key_in "$dialog" Return
fi
wait_until 60 draft_saved || { echo "the draft was not reserved"; ls -la "$data/UPLOAD"; cat "$work/app.log"; exit 1; }
sleep 0.5
screenshot "$output/todo-reserved.png"

# The to-do page through the menu bar.
show_todo_page "$window"
screenshot "$output/todo-page.png"
# The page's rows: the root, the account's heading, then the reservation
# under it.
select_todo_row 2
screenshot "$output/todo-selected.png"
# At the control center's first width the selected reservation's text
# shows beside its marks for five full-width characters or more
# ("メール送信", 12 pixels each at the page's font), not two.
label_shown() {
  screen_picture | pamdepth 255 >"$work/selected.ppm"
  read -r left right _ < <(python3 "$(dirname "$0")/xvfb-pixels.py" selection "$work/selected.ppm")
  [ -n "${left:-}" ] && [ $((right - left + 1)) -ge 60 ]
}
wait_until 10 label_shown ||
  { echo "the selected reservation shows $(( ${right:-0} - ${left:-0} + 1 )) pixels of its text"; exit 1; }

# 予約実行しない理由 from the page's menu ("&?"): with the Access dialog closed
# it asks for the dialog in a message box (its exact text is the unit
# test's); with the dialog open it opens the reasons' dialog, whose text,
# copied through the clipboard with its line breaks left out, is printed.
# The dialog that shows is photographed as SHOT.
why_not_done() {  # TITLE SHOT
  local dialog
  press_key_in "$window" Menu
  wait_for_popup || return 1
  xdotool key question
  dialog=$(wait_for_dialog_titled "$app_pid" "$1" "$work/app.log") || {
    screenshot "$output/$2-missing.png"
    echo "no dialog titled $1; shown: $(xdotool getwindowname "$(visible_dialog "$app_pid")" 2>/dev/null)" >&2
    return 1
  }
  activate "$dialog"
  wait_until_painted "$dialog" || true
  window_shot "$dialog" "$output/$2.png"
  local copied=""
  if [ "$1" = "予約実行しない理由" ]; then
    printf '' | xclip -selection clipboard
    # Into the reasons' edit box, then all of it.
    xdotool mousemove --window "$dialog" 60 40 click 1
    xdotool key --clearmodifiers ctrl+a ctrl+c
    local deadline=$(wait_deadline 5); while before_deadline "$deadline"; do
      copied=$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r\n') && [ -n "$copied" ] && break
      sleep 0.1
    done
  fi
  press_key_in "$dialog" Escape
  wait_until_gone "$dialog" || return 1
  activate "$window"
  sleep 0.3
  printf '%s' "$copied"
}
expect_text() {  # WHAT SHOWN EXPECTED
  [ "$2" = "$3" ] || { printf '%s: shown\n  %s\nexpected\n  %s\n' "$1" "$2" "$3"; cat "$work/app.log"; exit 1; }
}
# The program's message boxes carry its name as their title.
why_not_done "タルボ" todo-why-closed >/dev/null || { echo "the Access dialog closed: no message box asked for it"; exit 1; }

# アクセス(&A) > アクセス(&A)...: the dialog opens from the defaults (all
# ticked) and keeps the focus in its account list.
activate "$window"
xdotool key --clearmodifiers alt+a
sleep 0.3
xdotool key a
access=$(wait_for_dialog_titled "$app_pid" "アクセス" "$work/app.log") || exit 1
wait_until_painted "$access" || true
shown=$(why_not_done "予約実行しない理由" todo-why-open) || exit 1
expect_text "the Access dialog open, all ticked" "$shown" "予約実行しない要因はみつかりませんでした。"
# 予約実行(&R) cleared in the open dialog.
activate "$access"
press_key_in "$access" alt+r
sleep 0.5
shown=$(why_not_done "予約実行しない理由" todo-why-unticked) || exit 1
expect_text "予約 cleared in the open Access dialog" "$shown" \
  "アクセスのダイアログボックスの「予約」のチェックが外れています。予約実行するにはこの項目のチェックをつけてください。"
# 予約 ticked again, and the account's line unticked (Space on the current line).
activate "$access"
press_key_in "$access" alt+r
sleep 0.3
xdotool key --clearmodifiers alt+a
sleep 0.3
xdotool key --clearmodifiers space
sleep 0.5
shown=$(why_not_done "予約実行しない理由" todo-why-account) || exit 1
expect_text "the account unticked in the open Access dialog" "$shown" \
  "この項目を実行するアカウントがアクセスのダイアログボックスで選ばれていません。アカウント欄でチェックをつけてください。"
# Closed again (キャンセル): the command asks for the dialog once more.
activate "$access"
press_key_in "$access" Escape
wait_until_gone "$access" || exit 1
activate "$window"
sleep 0.3
why_not_done "タルボ" todo-why-closed-again >/dev/null || { echo "the Access dialog closed again: no message box"; exit 1; }
select_todo_row 2
xdotool key --clearmodifiers Delete
question=$(wait_for_any_dialog "$app_pid") || { screenshot "$output/todo-no-question.png"; exit 1; }
activate "$question"
wait_until_painted "$question" || true
window_shot "$question" "$output/todo-delete-question.png"
press_key_in "$question" Return
# The list is saved at once; the draft, which nothing refers to any more,
# goes with the sweep of UPLOAD/ at the end (DeleteStxFile is on in a new
# installation).
unlisted() { "$probe" check-unlisted "$data" >/dev/null 2>&1; }
wait_until 30 unlisted || { echo "TODOLIST.DAT still lists the reservation"; screenshot "$output/todo-not-deleted.png"; "$probe" check-unlisted "$data"; exit 1; }
sleep 0.5
screenshot "$output/todo-deleted.png"

kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=""
if [ "$status" -ne 0 ]; then echo "the program ended with status $status"; cat "$work/app.log"; exit 1; fi
"$probe" check-deleted "$data" || { cat "$work/app.log"; exit 1; }
echo "screenshots: $output/todo-attach-dialog.png $output/todo-page.png $output/todo-selected.png $output/todo-deleted.png"
