#!/usr/bin/env bash
# The reply page's quoted header lines in the real program under its own
# Xvfb, with the keyboard only: ツール → メール送信設定, its 返信 page's
# "全文引用時のメールヘッダの引用" turned from the chosen fields to every header
# line, OK; then, without a restart, a reply to a received mail (アクセス →
# 返信予約, both steps of the send dialog accepted with Return) opens a draft
# whose quote holds the mail's Message-ID line, which the chosen fields
# leave out. Screenshots stay in OUTPUT_DIR.
# Usage: xvfb-reply-header-setting.sh PROGRAM PROBE OUTPUT_DIR
#   PROBE: the compose probe, which writes the data folder's one account.
set -euo pipefail
program=${1:?program}
probe=${2:?probe}
output=${3:?output folder}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwd xwdtopnm pnmtopng python3 || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"
rm -f "$output"/reply-header-*.png

data="$work/data"
# The account the send dialog needs; the probe's open reservation is not
# part of this test.
"$probe" prepare-account "$data"
rm -rf "$data/UPLOAD" "$data"/TODOLIST.DAT*
printf 'From: Sender <sender@example.com>\nTo: me@example.com\nDate: Mon, 5 Jun 2023 10:00:00 +0900\nMessage-ID: <quoted1@example.com>\nSubject: reply to me\nMIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\n\nthe replied body\n' |
  queue_received "$data" 1 me@example.com U1 1700000001

use_leak_suppressions
# Qt's generic theme, as in the other tests that press Return in dialogs;
# the window report tells where the mail to choose is listed.
export TARUVO_WINDOW_REPORT=$work/report.json
QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=generic "$program" -N "$data" >>"$work/app.log" 2>&1 &
app_pid=$!
window=$(wait_for_main_frame "$app_pid" "$work/app.log") || exit 1
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 1

# メール送信設定, its second page (返信), the header quoting box (Alt+H)
# moved up from the chosen fields to every line; Return is the sheet's OK.
xdotool key --clearmodifiers alt+t
sleep 0.5
xdotool key w
sheet=$(wait_for_dialog_titled "$app_pid" メール送信設定 "$work/app.log") || exit 1
xdotool windowfocus --sync "$sheet" 2>/dev/null || true
sleep 0.5
xdotool key --clearmodifiers ctrl+Tab
sleep 0.3
xdotool key --clearmodifiers alt+h
sleep 0.2
xdotool key Up
sleep 0.3
window_shot "$sheet" "$output/reply-header-page.png"
xdotool key Return
wait_until_gone "$sheet" || { echo "the sending sheet stayed open"; exit 1; }

# The mail's own mailbox (id 2 after the sort) opened by its id, the mail
# chosen, アクセス → 返信予約, both steps of the send dialog accepted.
xdotool windowactivate --sync "$window" 2>/dev/null || true
show_first_mail_of_room 2
xdotool key --clearmodifiers alt+a
sleep 0.5
xdotool key u
dialog=$(wait_for_window_titled "$app_pid" "メール送信（１／２）" "$work/app.log") || { screenshot "$output/reply-header-no-reply.png"; exit 1; }
xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog" 2>/dev/null || true
wait_until_painted "$dialog" || exit 1
window_shot "$dialog" "$output/reply-header-dialog.png"
press_key_in "$dialog" Return
accept_second_send_step || exit 1
quotes_message_id() {
  local copy
  for copy in "$data"/UPLOAD/*.CC\$ "$data"/UPLOAD/*.STX; do
    [ -f "$copy" ] || continue
    python3 - "$copy" <<'PY' && return 0
import sys
raw = open(sys.argv[1], 'rb').read()
for codec in ('utf-8', 'cp932', 'utf-16-le'):
    for line in raw.decode(codec, 'replace').splitlines():
        if 'Message-ID: <quoted1@example.com>' in line and not line.startswith('Message-ID'):
            sys.exit(0)
sys.exit(1)
PY
  done
  return 1
}
wait_until 60 quotes_message_id || {
  screenshot "$output/reply-header-missing.png"
  echo "the reply's draft does not quote the mail's Message-ID line"
  ls -la "$data/UPLOAD" || true
  exit 1
}
screenshot "$output/reply-header-draft.png"

kill -TERM "$app_pid"
status=0
deadline=$(wait_deadline 60); while before_deadline "$deadline"; do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || { echo "the program ended with status $status"; cat "$work/app.log"; exit 1; }
echo "screenshots: $output/reply-header-*.png"
