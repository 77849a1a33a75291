#!/usr/bin/env bash
# The general and sending option sheets in the real program under its own
# Xvfb, with the keyboard only, in a throw-away home. ツール → その他の設定,
# its last page's "既定のメーラーに設定" and the dialog's OK: afterwards
# `xdg-mime query default x-scheme-handler/mailto` names the program's
# desktop file, whose Exec= line names the program and the data folder.
# ツール → メール送信設定, the forward page's start line changed: SETTING.DAT
# and FWDLINES.DAT hold it, and the next forward of a received mail (its
# send dialog's two steps accepted with Return) opens a draft that starts
# the forwarded text with it. Screenshots stay in OUTPUT_DIR.
# Usage: xvfb-options.sh PROGRAM PROBE OUTPUT_DIR
#   PROBE: the compose probe, which writes the data folder's one account.
set -euo pipefail
program=${1:?program}
probe=${2:?probe}
output=${3:?output folder}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwd xwdtopnm pnmtopng xdg-mime python3 || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"
rm -f "$output"/options-*.png

# The desktop's defaults live in the throw-away home only.
export HOME="$work/home"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config"
unset XDG_CURRENT_DESKTOP
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"

data="$work/data"
# The account the send dialog needs; the probe's open reservation is not
# part of this test.
"$probe" prepare-account "$data"
rm -rf "$data/UPLOAD" "$data"/TODOLIST.DAT*
printf 'From: Sender <sender@example.com>\nTo: me@example.com\nDate: Mon, 5 Jun 2023 10:00:00 +0900\nMessage-ID: <fwd1@example.com>\nSubject: forward me\nMIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\n\nthe forwarded body\n' |
  queue_received "$data" 1 me@example.com U1 1700000001
start_line='*** forwarded by the test 77 ***'

use_leak_suppressions
# Qt's generic theme, as in the other tests that press Return in dialogs;
# the window report tells where the mail to choose is listed.
export TARUVO_WINDOW_REPORT=$work/report.json
QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=generic "$program" -N "$data" >>"$work/app.log" 2>&1 &
app_pid=$!
window=$(wait_for_main_frame "$app_pid" "$work/app.log") || exit 1
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 1

open_sheet() {  # TITLE KEYS...
  local title=$1
  shift
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers alt+t
  sleep 0.5
  xdotool key "$@"
  sheet=$(wait_for_dialog_titled "$app_pid" "$title" "$work/app.log") || exit 1
  xdotool windowfocus --sync "$sheet" 2>/dev/null || true
  sleep 0.5
}

# その他の設定: the last page (child windows, file, folder, sounds,
# hyperlink, external editor, confirmations, misc) and its default-mailer
# button.
open_sheet その他の設定 o
for _ in 1 2 3 4 5 6 7; do xdotool key --clearmodifiers ctrl+Tab; sleep 0.2; done
xdotool key --clearmodifiers alt+d
mailer=$(wait_for_dialog_titled "$app_pid" 既定のメーラー "$work/app.log") || exit 1
wait_until_painted "$mailer" || exit 1
window_shot "$mailer" "$output/options-default-mailer.png"
press_key_in "$mailer" Return
wait_until_gone "$mailer" || { echo "the default-mailer dialog stayed open"; exit 1; }
xdotool windowfocus --sync "$sheet" 2>/dev/null || true
sleep 0.5
window_shot "$sheet" "$output/options-other-page.png"
# Return in the thread-count box is the sheet's OK.
xdotool key --clearmodifiers alt+n Return
wait_until_gone "$sheet" || { echo "the general sheet stayed open"; exit 1; }
handler=$(xdg-mime query default x-scheme-handler/mailto)
case "$handler" in
  taruvo-*.desktop) ;;
  *) echo "the mailto: handler is '$handler', not the program's desktop file"; exit 1 ;;
esac
desktop="$XDG_DATA_HOME/applications/$handler"
[ -f "$desktop" ] || { echo "no desktop file $desktop"; exit 1; }
grep -q "^Exec=.*$(basename "$program")" "$desktop" || { echo "the desktop file does not start the program"; cat "$desktop"; exit 1; }
grep -qF "$(basename "$data")" "$desktop" || { echo "the desktop file does not name the data folder"; cat "$desktop"; exit 1; }

# メール送信設定: the forward page (general, reply, forward) and its start
# line; Return in the leader box is the sheet's OK.
open_sheet メール送信設定 w
xdotool key --clearmodifiers ctrl+Tab
sleep 0.2
xdotool key --clearmodifiers ctrl+Tab
sleep 0.3
xdotool key --clearmodifiers alt+s ctrl+a
xdotool type "$start_line"
sleep 0.3
window_shot "$sheet" "$output/options-forward-page.png"
xdotool key --clearmodifiers alt+i Return
wait_until_gone "$sheet" || { echo "the sending sheet stayed open"; exit 1; }

# The settings generation and FWDLINES.DAT hold the line (a generation's
# body follows its header, each byte inverted).
holds_line() {  # FILE_BASE TEXT
  python3 - "$1" "$2" <<'PY'
import os, sys
for g in (0, 1):
    path = sys.argv[1] + str(g)
    if not os.path.exists(path):
        continue
    raw = open(path, 'rb').read()
    inverted = bytes(255 - b for b in raw)
    for blob in (raw, inverted):
        for codec in ('utf-8', 'utf-16-le'):
            if sys.argv[2] in blob.decode(codec, 'replace'):
                sys.exit(0)
sys.exit(1)
PY
}
wait_until 10 holds_line "$data/SETTING.DAT" "FwdStartLine=$start_line" || { echo "SETTING.DAT lacks the start line"; exit 1; }
holds_line "$data/FWDLINES.DAT" "S=$start_line" || { echo "FWDLINES.DAT lacks the start line"; exit 1; }

# The next forward: the mail's own mailbox (id 2 after the sort) opened by
# its id, the mail chosen, アクセス → 転送予約, both steps of the send dialog
# accepted; the compose window's autosave copy holds the new line.
xdotool windowactivate --sync "$window" 2>/dev/null || true
show_first_mail_of_room 2
xdotool key --clearmodifiers alt+a
sleep 0.5
xdotool key f
dialog=$(wait_for_window_titled "$app_pid" "メール送信（１／２）" "$work/app.log") || { screenshot "$output/options-no-forward.png"; exit 1; }
xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog" 2>/dev/null || true
wait_until_painted "$dialog" || exit 1
# A forward has no recipient yet: one is typed, and Return in the title
# box goes to step 2.
xdotool key --clearmodifiers alt+o
xdotool type 'friend@example.com'
xdotool key --clearmodifiers alt+t
window_shot "$dialog" "$output/options-forward-dialog.png"
press_key_in "$dialog" Return
accept_second_send_step || exit 1
draft_starts_forward() {
  local copy
  for copy in "$data"/UPLOAD/*.CC\$ "$data"/UPLOAD/*.STX; do
    [ -f "$copy" ] || continue
    python3 - "$copy" "$start_line" <<'PY' && return 0
import sys
raw = open(sys.argv[1], 'rb').read()
for codec in ('utf-8', 'cp932', 'utf-16-le'):
    text = raw.decode(codec, 'replace')
    if sys.argv[2] in text and text.index(sys.argv[2]) < text.find('the forwarded body'):
        sys.exit(0)
sys.exit(1)
PY
  done
  return 1
}
wait_until 60 draft_starts_forward || { screenshot "$output/options-forward-missing.png"; echo "the forward's draft lacks the new start line"; ls -la "$data/UPLOAD" || true; exit 1; }
screenshot "$output/options-forward-draft.png"

kill -TERM "$app_pid"
status=0
deadline=$(wait_deadline 60); while before_deadline "$deadline"; do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || { echo "the program ended with status $status"; cat "$work/app.log"; exit 1; }
echo "screenshots: $output/options-*.png"
