#!/usr/bin/env bash
# New mails in the running program, under its own Xvfb, from the send dialog
# to their delivery by a private Postfix (tests/app/AccessServers.cpp, its
# serve-new-mails). 新規送信予約 on the アクセス menu opens the send dialog;
# the recipient and a subject are typed, Return goes to step 2 and Return
# again accepts it; a line is typed into the compose window (for the second
# mail a line on the empty line after the header lines too) and Ctrl+Enter
# (bound in EDITKEY.DAB) reserves it. With ReservationMessage on (the first
# mail) the run-kind dialog opens and Return accepts the kind it proposes;
# with it off (the second mail, after a restart) nothing is asked. Each time
# TODOLIST.DAT must hold the mails for the next access. One access then
# sends both, and once the program has quit Postfix must have delivered each
# once with the lines typed into it and TODOLIST.DAT must mark them sent. (Where Postfix cannot run,
# nothing is sent and the test says so.)
# Usage: xvfb-new-mail.sh PROGRAM SERVERS OUTPUT_DIR
set -euo pipefail
program=${1:?program}
servers=${2:?server program}
output=${3:?output folder}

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

# new_mail N SUBJECT LINE ASKED [HEAD_LINE]: the N-th new mail, written
# and reserved; ASKED (yes or no) is whether the run kind is asked;
# HEAD_LINE is typed on the empty line after the draft's three header lines.
new_mail() {
  local n=$1 subject=$2 line=$3 asked=$4 head_line=${5:-} dialog wizard
  menu_path "$window" a n || exit 1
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
new_mail 1 "asked first" "first new mail line" yes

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
echo "screenshots: $output/new-mail-1-dialog.png $output/new-mail-1-run-kind.png $output/new-mail-2-compose.png"
