#!/usr/bin/env bash
# A reply in the running program, under its own Xvfb, from the received mail
# to its delivery: a private Dovecot and Postfix stand behind the data
# folder's one account (tests/app/AccessServers.cpp), whose NEW/ queue holds
# the corpus's ISO-2022-JP mail (with a Message-ID and References added, and
# a line of 137 characters after its text), which start-up imports. The mail's
# mailbox is opened and the mail shown; Ctrl+U starts a reply, the send
# dialog is photographed, Return goes to step 2 and Return again accepts it.
# The compose window opens on the reply (the checker reads its autosave
# copy); a line is typed and the program is ended by SIGTERM with the window
# open: it must end without asking and keep the text. The next start offers
# the draft again (answered Yes), Ctrl+Enter (bound in EDITKEY.DAB) reserves
# it, and the checker reads the reservation and its draft: headers,
# threading, the quote with its header lines and the long line re-wrapped,
# the typed line and the Japanese text. Then the
# toolbar's access button runs an access, while the server does not know
# the recipient yet: the reply is refused and given up. Once the address is
# set up at the server, 再送信する on the control center's to-do page (its
# run kind asked) and a second access send it; once the program has quit, Postfix must have
# delivered the reply once, threaded, with its Japanese subject and an
# ISO-2022-JP body, and TODOLIST.DAT must mark it sent. (Where Postfix
# cannot run, nothing is sent and the test says so.)
# Usage: xvfb-reply.sh PROGRAM CHECKER SERVERS CORPUS_DIR OUTPUT_DIR
#   SERVERS: the server and check program of the access tests.
set -euo pipefail
program=${1:?program}
checker=${2:?checker}
servers=${3:?server program}
corpus=${4:?corpus folder}
[ -n "${TARUVO_SHARED:-}" ] && corpus="$TARUVO_SHARED/corpus/mail-fixtures"
output=${5:?output folder}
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
rm -f "$output"/reply-*.png

# The servers write the account (me@example.com), its toolbar and the key
# map into the data folder.
data="$work/data"
start_keyring_servers serve-reply-refused || exit 1
{
  printf 'Message-ID: <jp1@example.com>\r\nReferences: <jp0@example.com>\r\nDate: Mon, 5 Jun 2023 10:00:00 +0900\r\n'
  cat "$japanese"
  printf "Please read the minutes of Monday's meeting before Friday, because every decision we took and every question still open is listed there.\r\n"
} | queue_received "$data" 1 me@example.com U1 1600000000

use_leak_suppressions

window_titled() { find_window_titled "$app_pid" "$1"; }
wait_for_window() {  # TITLE-START
  wait_for_window_titled "$app_pid" "$1" "$work/app.log" || { screenshot "$output/reply-missing.png"; return 1; }
}

wait_for_dialog() { wait_for_any_dialog "$app_pid"; }

start_program() { start_program_in_keyring; }
end_program() { end_program_patiently "$output/reply-hung.png"; }

autosave_copy() { ls "$data/UPLOAD/"*.CC\$ >/dev/null 2>&1; }
reserved() { ! autosave_copy && [ -n "$(find "$data/UPLOAD" -name '*.STX' -newer "$work/typed")" ]; }

start_program || exit 1

# The sort after the import files the account's mail in a mailbox of its
# own (id 2): open it by its id and show its one mail.
xdotool key --clearmodifiers ctrl+shift+o
number=$(wait_for_dialog) || exit 1
xdotool windowfocus --sync "$number" 2>/dev/null || true
xdotool type 2
xdotool key Return
# The window opens and paints its rows; the first row (below the
# window's title bar) is the mail: a click chooses and shows it.
sleep 2
xdotool mousemove 300 88 click 1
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

# The compose window opens on the reply with the caret in the body and
# writes its first autosave copy.
wait_until 60 autosave_copy || { echo "no compose window opened on the reply"; ls -la "$data/UPLOAD"; cat "$work/app.log"; exit 1; }
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 1
screenshot "$output/reply-compose.png"
"$checker" open "$data" || { cat "$work/app.log"; exit 1; }
# Typed in ASCII (see xvfb-compose.sh).
typed='typed reply line'
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 60 "$typed"
sleep 0.5
screenshot "$output/reply-typed.png"

# Ended with the window open: nothing is asked, the text is kept.
end_program || exit 1
grep -aq 'WaitingDraftEditor' "$work/app.log" && { echo "the draft went to the waiting draft editor"; exit 1; }
"$checker" open "$data" "$typed" || { cat "$work/app.log"; exit 1; }

# The next start offers the draft (Return answers Yes) and reopens it.
start_program || exit 1
sleep 1
screenshot "$output/reply-resumed.png"
touch "$work/typed"
sleep 1.1
xdotool key --clearmodifiers ctrl+Return
# The run kind of the reservation is asked (it offers the next access,
# which Alt+G picks again).
if dialog=$(wait_until 10 visible_dialog "$app_pid"); then
  xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  wait_until_painted "$dialog" || true
  press_key_in "$dialog" alt+g
  sleep 0.3
  window_shot "$dialog" "$output/reply-run-kind.png" || true
  press_key_in "$dialog" Return
fi
wait_until 60 reserved || { echo "the reply was not reserved"; ls -la --time-style=full-iso "$data/UPLOAD"; cat "$work/app.log"; exit 1; }
"$checker" check "$data" "$typed" || { cat "$work/app.log"; exit 1; }

if [ "$(cat "$work/servers/sending")" = 1 ]; then
  # The toolbar's access button (through the Access dialog) sends the reply;
  # the access's end is written to ERRORLOG.TXT.
  access_ends() { grep -c -a '終了' "$data/ERRORLOG.TXT" 2>/dev/null || true; }
  ended_before=$(access_ends)
  access_ended() { local now; now=$(access_ends); [ "${now:-0}" -gt "${ended_before:-0}" ]; }
  press_access_button "$app_pid" "$window" "$output/reply-access-dialog.png" || exit 1
  wait_until 120 access_ended || { echo "the access did not end"; screenshot "$output/reply-access-hung.png"; exit 1; }
  # The server does not know the recipient yet: the reply is refused and
  # given up, and the status window said so.
  sleep 1
  screenshot "$output/reply-refused.png"
  "$servers" check-given-up "$data" || { echo "the refused reply was not given up"; cat "$work/app.log"; exit 1; }
  grep -q -a '送信できませんでした' "$data/ERRORLOG.TXT" || { echo "the refusal was not told"; cat "$data/ERRORLOG.TXT"; exit 1; }

  # The address is set up at the server (a Postfix that knows it takes the
  # place of the first), then 再送信する on the to-do page sends it again.
  touch "$work/servers/fix"
  postfix_fixed() { [ -e "$work/servers/fixed" ]; }
  wait_until 120 postfix_fixed || { echo "the second Postfix did not start"; cat "$work/servers.log"; exit 1; }
  # The status window stays open after an error, over the to-do page: it
  # is moved aside.
  if status=$(find_window_titled "$app_pid" "オートパイロットステータス"); then
    xdotool windowmove "$status" 600 400
    sleep 0.5
  fi
  # The to-do page; its rows are the root, the account's heading and the
  # given-up reply.
  show_todo_page "$window"
  select_todo_row 2
  screenshot "$output/reply-given-up.png"
  # The page's menu on the selected row (right-click: the row is the third
  # of the page at the frame's left), then 再送信する(&R).
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + 170)) $((Y + 150)) click 3
  wait_for_popup || { screenshot "$output/reply-no-menu.png"; exit 1; }
  sleep 0.3
  screenshot "$output/reply-resend-menu.png"
  xdotool key r
  question=$(wait_for_any_dialog "$app_pid") || { screenshot "$output/reply-no-question.png"; exit 1; }
  xdotool windowactivate --sync "$question" 2>/dev/null || xdotool windowfocus --sync "$question" 2>/dev/null || true
  wait_until_painted "$question" || true
  window_shot "$question" "$output/reply-resend-question.png" || true
  press_key_in "$question" Return
  wait_until_gone "$question" || exit 1
  # The run kind is asked, as for any reservation: the next access.
  dialog=$(wait_until 10 visible_dialog "$app_pid") || { echo "再送信する did not ask the run kind"; screenshot "$output/reply-no-run-kind.png"; exit 1; }
  xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  wait_until_painted "$dialog" || true
  window_shot "$dialog" "$output/reply-resend-run-kind.png" || true
  press_key_in "$dialog" alt+g
  sleep 0.3
  press_key_in "$dialog" Return
  wait_until_gone "$dialog" || exit 1
  not_given_up() { ! "$servers" check-given-up "$data" >/dev/null 2>&1; }
  wait_until 30 not_given_up || { echo "再送信する left the reply given up"; screenshot "$output/reply-not-resent.png"; exit 1; }
  ended_before=$(access_ends)
  press_access_button "$app_pid" "$window" || exit 1
  wait_until 120 access_ended || { echo "the access did not end"; screenshot "$output/reply-access-hung.png"; exit 1; }
  # The sent copy is imported at the next idle pass.
  sleep 2
  screenshot "$output/reply-sent.png"
fi
end_program || exit 1
touch "$work/servers/stop"
wait "$servers_pid" || true
servers_pid=""
"$servers" check-reply "$data" "$work/servers" "$typed"
echo "screenshots: $output/reply-dialog.png $output/reply-step2.png $output/reply-compose.png $output/reply-typed.png"
