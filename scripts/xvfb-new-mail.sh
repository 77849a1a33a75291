#!/usr/bin/env bash
# New mails in the running program, under its own Xvfb, from the send dialog
# to their delivery by a private Postfix (tests/app/AccessServers.cpp, its
# serve-new-mails). The first is a forward: the corpus mail that encloses
# another mail (message/rfc822) is received at the start and shown, and
# 転送予約 on the アクセス menu opens the send dialog on it; for the second
# 新規送信予約 does. The recipient and a subject are typed, Return goes to step 2 and Return
# again accepts it; a line is typed into the compose window (for the second
# mail a line on the empty line after the header lines too) and Ctrl+Enter
# (bound in EDITKEY.DAB) reserves it. With ReservationMessage on (the first
# mail) the run-kind dialog opens and Return accepts the kind it proposes;
# with it off (the second mail, after a restart) nothing is asked. Each time
# TODOLIST.DAT must hold the mails for the next access. One access then
# sends both, and once the program has quit Postfix must have delivered each
# once with the lines typed into it and TODOLIST.DAT must mark them sent. (Where Postfix cannot run,
# nothing is sent and the test says so.) The forward must arrive with the
# enclosed mail as a message/rfc822 part, as Python's email package reads it.
# Usage: xvfb-new-mail.sh PROGRAM SERVERS CORPUS_DIR OUTPUT_DIR
set -euo pipefail
program=${1:?program}
servers=${2:?server program}
corpus=${3:?corpus folder}
[ -n "${TARUVO_SHARED:-}" ] && corpus="$TARUVO_SHARED/corpus/mail-fixtures"
output=${4:?output folder}
enclosing="$corpus/attachment_emails/attachment_message_rfc822.eml"
[ -r "$enclosing" ] || { echo "no corpus mail at $enclosing"; exit 1; }

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
# The private servers run as other users and read their files below it.
chmod 755 "$work"
require_tools Xvfb xdotool xprop xwd xwdtopnm pnmtopng ppmhist || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"
rm -f "$output"/new-mail-*.png

data="$work/data"
start_keyring_servers serve-new-mails || exit 1
use_leak_suppressions
# The mail to forward, filed into the account's mailbox (id 2) at the start.
queue_received "$data" 1 me@example.com F1 1600000000 <"$enclosing"

# The recipient Postfix knows (the reply test's).
recipient=raasdnil@gmail.com

wait_for_window() {  # TITLE-START
  wait_for_window_titled "$app_pid" "$1" "$work/app.log" || { screenshot "$output/new-mail-missing.png"; return 1; }
}
activate() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null || true; }

start_program() { start_program_in_keyring; }
end_program() { end_program_patiently "$output/new-mail-hung.png"; }

autosave_copy() { ls "$data/UPLOAD/"*.CC\$ >/dev/null 2>&1; }
reserved() { ! autosave_copy && [ -n "$(find "$data/UPLOAD" -name '*.STX' -newer "$work/typed")" ]; }

# new_mail N SUBJECT LINE ASKED [HEAD_LINE [COMMAND]]: the N-th new mail,
# written and reserved; ASKED (yes or no) is whether the run kind is asked;
# HEAD_LINE is typed on the empty line after the draft's three header lines;
# COMMAND is the アクセス menu's key of the command that opens the send
# dialog (n, 新規送信予約, by default; f, 転送予約, on the mail shown).
new_mail() {
  local n=$1 subject=$2 line=$3 asked=$4 head_line=${5:-} command=${6:-n} dialog wizard
  menu_path "$window" a "$command" || exit 1
  dialog=$(wait_for_window "メール送信（１／２）") || exit 1
  activate "$dialog"
  wait_until_painted "$dialog" || exit 1
  press_key_in "$dialog" alt+o
  xdotool type --delay 40 "$recipient"
  press_key_in "$dialog" alt+t
  xdotool type --delay 40 "$subject"
  sleep 0.3
  window_shot "$dialog" "$output/new-mail-$n-dialog.png"
  # Return in the title field is the dialog's default button.
  press_key_in "$dialog" Return
  wizard=$(wait_for_window "メール送信（２／２）") || exit 1
  activate "$wizard"
  wait_until_painted "$wizard" || exit 1
  press_key_in "$wizard" Return
  wait_until 60 autosave_copy || { echo "no compose window opened on mail $n"; ls -la "$data/UPLOAD"; cat "$work/app.log"; exit 1; }
  activate "$window"
  sleep 1
  # The body's last line; typed in ASCII (see xvfb-compose.sh).
  xdotool key --clearmodifiers ctrl+End
  xdotool type --delay 60 "$line"
  if [ -n "$head_line" ]; then
    xdotool key --clearmodifiers ctrl+Home Down Down Down
    xdotool type --delay 60 "$head_line"
  fi
  sleep 0.5
  screenshot "$output/new-mail-$n-compose.png"
  touch "$work/typed"
  sleep 1.1
  xdotool key --clearmodifiers ctrl+Return
  if [ "$asked" = yes ]; then
    # The run-kind dialog; OK takes the kind it proposes.
    dialog=$(wait_until 30 visible_dialog "$app_pid") || { echo "the run kind of mail $n was not asked"; screenshot "$output/new-mail-$n-not-asked.png"; exit 1; }
    activate "$dialog"
    wait_until_painted "$dialog" || true
    window_shot "$dialog" "$output/new-mail-$n-run-kind.png" || true
    press_key_in "$dialog" Return
    wait_until_gone "$dialog" || exit 1
  fi
  # Unasked, the reservation is made at once; a dialog would keep it waiting.
  wait_until 60 reserved || { echo "mail $n was not reserved"; screenshot "$output/new-mail-$n-unreserved.png"; ls -la --time-style=full-iso "$data/UPLOAD"; cat "$work/app.log"; exit 1; }
  "$servers" check-next-access "$data" "$n" || { echo "mail $n is not reserved for the next access"; exit 1; }
}

start_program || exit 1
show_first_mail_of_room 2
new_mail 1 "asked first" "first new mail line" yes "" f

# The run kind is no longer asked.
end_program || exit 1
"$servers" set-reservation-message "$data" 0 || { echo "SETTING.DAT could not be changed"; exit 1; }
start_program || exit 1
new_mail 2 "not asked" "second new mail line" no "typed where the empty line stood"

if [ "$(cat "$work/servers/sending")" = 1 ]; then
  access_ends() { grep -c -a '終了' "$data/ERRORLOG.TXT" 2>/dev/null || true; }
  ended_before=$(access_ends)
  access_ended() { local now; now=$(access_ends); [ "${now:-0}" -gt "${ended_before:-0}" ]; }
  press_access_button "$app_pid" "$window" || exit 1
  wait_until 120 access_ended || { echo "the access did not end"; screenshot "$output/new-mail-access-hung.png"; exit 1; }
  sleep 2
  screenshot "$output/new-mail-sent.png"
fi
end_program || exit 1
touch "$work/servers/stop"
wait "$servers_pid" || true
servers_pid=""
"$servers" check-new-mails "$data" "$work/servers" "first new mail line" "second new mail line" \
  "typed where the empty line stood"
if [ "$(cat "$work/servers/sending")" = 1 ]; then
  python3 - "$work/servers" <<'PY' || exit 1
import email, glob, sys
from email import policy
for path in sorted(glob.glob(sys.argv[1] + '/delivered-*.eml')):
    with open(path, 'rb') as f:
        mail = email.message_from_binary_file(f, policy=policy.default)
    if 'first new mail line' not in mail.as_string():
        continue
    types = [part.get_content_type() for part in mail.walk()]
    enclosed = [part for part in mail.walk() if part.get_content_type() == 'message/rfc822']
    if not enclosed or 'Delivered-To: xxxx@xxxx.com' not in enclosed[0].as_string():
        print('the forward arrived without the enclosed mail as message/rfc822:', types)
        sys.exit(1)
    print('the forward arrived with the enclosed mail as message/rfc822:', types)
    sys.exit(0)
print('no delivered mail is the forward')
sys.exit(1)
PY
fi
echo "screenshots: $output/new-mail-1-dialog.png $output/new-mail-1-run-kind.png $output/new-mail-2-compose.png"
