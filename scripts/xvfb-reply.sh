#!/usr/bin/env bash
# A reply in the running program, under its own Xvfb: the data folder has
# one account and, in its NEW/ queue, the corpus's ISO-2022-JP mail (with a
# Message-ID and References added), which start-up imports. The mail's
# mailbox is opened and the mail shown; Ctrl+U starts a reply, the send
# dialog is photographed, Return goes to step 2 and Return again accepts it.
# Once the draft is in UPLOAD/ the program is ended and the checker reads
# the reservation and its draft: headers, threading, quote marks and the
# Japanese text.
# Usage: xvfb-reply.sh PROGRAM CHECKER CORPUS_DIR OUTPUT_DIR
set -euo pipefail
program=${1:?program}
checker=${2:?checker}
corpus=${3:?corpus folder}
[ -n "${TARUVO_SHARED:-}" ] && corpus="$TARUVO_SHARED/corpus/mail-fixtures"
output=${4:?output folder}
japanese="$corpus/multi_charset/japanese_iso_2022.eml"
[ -r "$japanese" ] || { echo "no corpus mail at $japanese"; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  local status=$?
  ! declare -F show_logs_on_failure >/dev/null || show_logs_on_failure "$status" "$work"
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
require_tools Xvfb xdotool xprop xwd xwdtopnm pnmtopng ppmhist || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"
rm -f "$output"/reply-*.png

data="$work/data"
mkdir -p "$data/NEW"
"$checker" prepare "$data"
{
  printf 'Type: Received-Mail;New\r\nMy-Account: me@example.com\r\nPOP3-UIDL: U1\r\nTaruvo-Time: 1600000000\r\n\r\n'
  printf 'Message-ID: <jp1@example.com>\r\nReferences: <jp0@example.com>\r\nDate: Mon, 5 Jun 2023 10:00:00 +0900\r\n'
  sed 's/\r$//; s/$/\r/' "$japanese"
} >"$data/NEW/0000000001.ne\$"

use_leak_suppressions
QT_QPA_PLATFORM=xcb "$program" -N "$data" >>"$work/app.log" 2>&1 &
app_pid=$!
window=$(wait_for_main_frame "$app_pid" "$work/app.log") || exit 1
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true

window_titled() { find_window_titled "$app_pid" "$1"; }
wait_for_window() {  # TITLE-START
  wait_for_window_titled "$app_pid" "$1" "$work/app.log" || { screenshot "$output/reply-missing.png"; return 1; }
}

wait_for_dialog() {
  local w
  for _ in $(seq 300); do
    for w in $(xdotool search --onlyvisible --pid "$app_pid" --name '.' 2>/dev/null || true); do
      case $(xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null || true) in
        *_NET_WM_WINDOW_TYPE_DIALOG*) echo "$w"; return 0 ;;
      esac
    done
    sleep 0.1
  done
  echo "no dialog appeared" >&2
  return 1
}

# The sort after the import files the account's mail in a mailbox of its
# own (id 2): open it by its id and show its one mail.
xdotool key --clearmodifiers ctrl+shift+o
number=$(wait_for_dialog) || exit 1
xdotool windowfocus --sync "$number" 2>/dev/null || true
xdotool type 2
xdotool key Return
# The window opens and paints its rows; the first row is the mail.
sleep 2
xdotool mousemove 300 65 click 1
sleep 2
screenshot "$output/reply-mail.png"

# Ctrl+U: the send dialog of the reply.
xdotool key --clearmodifiers ctrl+u
dialog=$(wait_for_window "メール送信（１／２）") || exit 1
xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog" 2>/dev/null || true
wait_until_painted "$dialog" || exit 1
window_shot "$dialog" "$output/reply-dialog.png"
press_key_in "$dialog" Return
wizard=$(wait_for_window "メール送信（２／２）") || exit 1
xdotool windowactivate --sync "$wizard" 2>/dev/null || xdotool windowfocus --sync "$wizard" 2>/dev/null || true
wait_until_painted "$wizard" || exit 1
window_shot "$wizard" "$output/reply-step2.png"
press_key_in "$wizard" Return

for _ in $(seq 300); do
  [ -s "$data/TODOLIST.DAT" ] && ls "$data/UPLOAD/"*.STX >/dev/null 2>&1 && break
  sleep 0.1
done
kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || { echo "the program ended with status $status"; cat "$work/app.log"; exit 1; }
grep -aq 'WaitingDraftEditor' "$work/app.log" || { echo "the draft never reached the draft editor"; cat "$work/app.log"; exit 1; }
"$checker" check "$data"
echo "screenshots: $output/reply-dialog.png $output/reply-step2.png"
