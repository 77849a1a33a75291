#!/usr/bin/env bash
# A reply written in an external editor, in the running program under its
# own Xvfb, from the received mail to its delivery: the servers of the reply
# test (tests/app/AccessServers.cpp, serve-reply) stand behind the data
# folder's one account, and SETTING.DAT turns the external editor on with a
# script as its program and UTF-8 as the drafts' encoding. Ctrl+U starts a
# reply and Return accepts both steps of the send dialog; the script gets
# the draft (which must be UTF-8 with its mark and must not be in the to-do
# list yet), appends a line (Japanese text with a backslash and a tilde
# after it) and saves. That first save brings the run-kind dialog, which
# may not be cancelled, as the draft has left the editor's keeping: its
# キャンセル must be disabled, and a click on it and Escape leave it open;
# Return then takes the next access it proposes. The checker finds the
# reply reserved for the next access and no longer being edited, with the
# line in its draft. The toolbar's access button then sends it, and once
# the program has quit Postfix must have delivered it once with the line and
# TODOLIST.DAT must mark it sent; Python's email package, reading the
# delivered ISO-2022-JP body, must find the backslash and the tilde as typed
# (not as a yen sign and an overline). (Where Postfix cannot run, nothing
# is sent and the test says so.)
# Usage: xvfb-external-editor.sh PROGRAM CHECKER SERVERS SETTINGS CORPUS_DIR OUTPUT_DIR
#   SETTINGS: the program that turns the external editor on in SETTING.DAT.
set -euo pipefail
program=${1:?program}
checker=${2:?checker}
servers=${3:?server program}
settings=${4:?settings program}
corpus=${5:?corpus folder}
[ -n "${TARUVO_SHARED:-}" ] && corpus="$TARUVO_SHARED/corpus/mail-fixtures"
output=${6:?output folder}
japanese="$corpus/multi_charset/japanese_iso_2022.eml"
[ -r "$japanese" ] || { echo "no corpus mail at $japanese"; exit 1; }

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
# The private servers run as other users and read their files below it.
chmod 755 "$work"
require_tools Xvfb xdotool xprop xwd xwdtopnm pnmtopng ppmhist || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"
rm -f "$output"/external-*.png

data="$work/data"
start_servers "$work" "$servers" serve-reply "$work/servers" "$data" || exit 1
SSL_CERT_FILE=$(cat "$work/servers/ca-file")
export SSL_CERT_FILE
{
  printf 'Message-ID: <jp1@example.com>\r\nReferences: <jp0@example.com>\r\nDate: Mon, 5 Jun 2023 10:00:00 +0900\r\n'
  cat "$japanese"
  printf "Please read the minutes of Monday's meeting before Friday, because every decision we took and every question still open is listed there.\r\n"
} | queue_received "$data" 1 me@example.com U1 1600000000

# The editor: keeps a copy of what it was given, then saves one line more.
typed='外部エディタで書いた C:\tmp と ~/path'
editor="$work/editor.sh"
cat >"$editor" <<EOF
#!/bin/sh
cp "\$1" "$work/given"
printf '%s\r\n' '$typed' >> "\$1"
printf '%s' "\$1" > "$work/saved"
EOF
chmod 700 "$editor"
"$settings" "$data" "$editor" 1 || exit 1

use_leak_suppressions
export TARUVO_WINDOW_REPORT=$work/report.json
wait_for_window() {  # TITLE-START
  wait_for_window_titled "$app_pid" "$1" "$work/app.log" || { screenshot "$output/external-missing.png"; return 1; }
}
activate() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null || true; }

QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=generic "$program" -N "$data" >>"$work/app.log" 2>&1 &
app_pid=$!
window=$(wait_for_main_frame "$app_pid" "$work/app.log") || exit 1
activate "$window"

# The imported mail's mailbox (id 2) opened by its id, its one mail shown.
show_first_mail_of_room 2

xdotool key --clearmodifiers ctrl+u
dialog=$(wait_for_window "メール送信（１／２）") || exit 1
activate "$dialog"
wait_until_painted "$dialog" || exit 1
press_key_in "$dialog" Return
wizard=$(wait_for_window "メール送信（２／２）") || exit 1
activate "$wizard"
wait_until_painted "$wizard" || exit 1
press_key_in "$wizard" Return

# The editor saves at once; the first save brings the run-kind dialog.
saved() { [ -s "$work/saved" ]; }
wait_until 60 saved || { echo "the external editor was not started"; ls -la "$data/UPLOAD"; cat "$work/app.log"; exit 1; }
head -c 3 "$work/given" | od -An -tx1 | grep -q 'ef bb bf' || { echo "the draft was not given as UTF-8 with its mark"; od -c "$work/given" | head; exit 1; }
dialog=$(wait_until 60 visible_dialog "$app_pid") || { echo "the first save brought no run-kind dialog"; screenshot "$output/external-not-asked.png"; cat "$work/app.log"; exit 1; }
activate "$dialog"
wait_until_painted "$dialog" || true
window_shot "$dialog" "$output/external-run-kind.png" || true
# キャンセル: disabled, and neither a click on it nor Escape lets the draft go.
request_window_report || { echo "no window report"; exit 1; }
cancel=$(dialog_button キャンセル) || { echo "the run-kind dialog shows no キャンセル"; exit 1; }
[ "${cancel##* }" = disabled ] || { echo "the run-kind dialog's キャンセル can be pressed"; exit 1; }
# shellcheck disable=SC2086
xdotool mousemove ${cancel% *} click 1
press_key_in "$dialog" Escape
# The program writes the report after it has taken the click and the key
# in: the dialog must still be in it before Return answers it.
report_says "any(d.get('window') == $dialog for d in r.get('dialogs', []))" ||
  { echo "a click on the disabled キャンセル and Escape closed the run-kind dialog"; screenshot "$output/external-run-kind-gone.png"; exit 1; }
press_key_in "$dialog" Return
wait_until_gone "$dialog" || exit 1
listed() { "$checker" check "$data" "$typed" >/dev/null 2>&1; }
wait_until 30 listed || { "$checker" check "$data" "$typed"; cat "$work/app.log"; exit 1; }

if [ "$(cat "$work/servers/sending")" = 1 ]; then
  access_ends() { grep -c -a '終了' "$data/ERRORLOG.TXT" 2>/dev/null || true; }
  ended_before=$(access_ends)
  access_ended() { local now; now=$(access_ends); [ "${now:-0}" -gt "${ended_before:-0}" ]; }
  press_access_button "$app_pid" "$window" || exit 1
  wait_until 120 access_ended || { echo "the access did not end"; screenshot "$output/external-access-hung.png"; exit 1; }
  sleep 2
  screenshot "$output/external-sent.png"
fi
stop_program
touch "$work/servers/stop"
wait "$servers_pid" || true
servers_pid=""
"$servers" check-reply "$data" "$work/servers" "$typed"
if [ "$(cat "$work/servers/sending")" = 1 ]; then
  python3 - "$work/servers/delivered-1.eml" "$typed" <<'PY' || exit 1
import email, sys
from email import policy
with open(sys.argv[1], 'rb') as f:
    mail = email.message_from_binary_file(f, policy=policy.default)
body = mail.get_body(('plain',))
text = body.get_payload(decode=True).decode(body.get_content_charset())
if sys.argv[2] not in text:
    print('Python reads the delivered body without the typed line:', ascii(text))
    sys.exit(1)
print('Python reads the typed line with its backslash and tilde')
PY
fi
echo "screenshots: $output/external-run-kind.png $output/external-sent.png"
