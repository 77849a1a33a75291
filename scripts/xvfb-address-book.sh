#!/usr/bin/env bash
# The address book in the running program, under its own Xvfb, with the
# keyboard only. The data folder's NEW/ queue holds three mails, which
# start-up imports and the sort files in a mailbox of their own: one from a
# plain address, one from sender@example.com without a name, one from
# "Hanako Zed <named@example.com>". That mailbox is opened; the Rid'o Zed
# list is opened from the ツール menu (Alt+T, O, Return), 追加(&A) (Alt+A)
# adds "Hanako Zed" for sender@example.com in the entry dialog, and the
# dialog is closed with Escape. The mail window's title list must then show
# the name for that sender: its sender cell, which showed the address and
# differed from the named mail's, is drawn pixel for pixel like the named
# mail's cell. WHOSWHO.DAB must hold the entry at once, and after a restart
# the name must still be shown. Then the command given with the first mail
# chosen offers its sender to add, and the entry typed for it reaches
# WHOSWHO.DAB. Screenshots stay in OUTPUT_DIR.
# Usage: xvfb-address-book.sh PROGRAM OUTPUT_DIR
set -euo pipefail
program=${1:?program}
output=${2:?output folder}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwininfo xwd xwdtopnm pnmtopng pngtopnm pnmcut ppmhist || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"
rm -f "$output"/address-book-*.png

data="$work/data"
queue_mail() {  # NUMBER FROM SUBJECT
  printf 'From: %s\r\nTo: me@example.com\r\nDate: Mon, 5 Jun 2023 10:%02d:00 +0900\r\nMessage-ID: <ab%d@example.com>\r\nSubject: %s\r\n\r\nbody %d\r\n' \
    "$2" "$1" "$1" "$3" "$1" | queue_received "$data" "$1" me@example.com "U$1" $((1700000000 + $1))
}
# The first row carries the list's focus; the two compared rows are plain.
queue_mail 1 'first@example.com' 'first mail'
queue_mail 2 'sender@example.com' 'mail to be named'
queue_mail 3 'Hanako Zed <named@example.com>' 'mail named already'

use_leak_suppressions
# Qt's generic theme, as in the other Xvfb tests: Return reaches a dialog's
# default button whatever desktop the session names.
start_program() {
  QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=generic "$program" -N "$data" >>"$work/app.log" 2>&1 &
  app_pid=$!
  window=$(wait_for_main_frame "$app_pid" "$work/app.log") || return 1
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
  eval "$(xdotool getwindowgeometry --shell "$window")"
}
running() { [ -n "$(ps -o stat= -p "$app_pid" 2>/dev/null | grep -v '^Z')" ]; }
end_program() {
  local status=0
  kill -TERM "$app_pid"
  local deadline=$(wait_deadline 120); while before_deadline "$deadline"; do running || break; sleep 0.1; done
  running && { echo "the program did not end on SIGTERM"; return 1; }
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || { echo "the program ended with status $status"; cat "$work/app.log"; return 1; }
}

# The sender cells of rows 2 and 3 of the mail window (the MDI child the
# mailbox opens in, at its place below the toolbar), as PNM bytes.
cell() {  # PNG ROW
  pngtopnm "$1" 2>/dev/null | pnmcut -left $((X + 282)) -top $((Y + 79 + 21 * ($2 - 1))) -width 140 -height 19 2>/dev/null
}
same_cells() { cmp -s <(cell "$1" 2) <(cell "$1" 3); }
# shows_name PNG: polls (20 s) until the unnamed sender's cell is drawn like
# the named one's, keeping the last picture in PNG.
shows_name() {
  local deadline=$(wait_deadline 20); while before_deadline "$deadline"; do
    screenshot "$1"
    same_cells "$1" && return 0
    sleep 0.2
  done
  return 1
}
rows_painted() {  # PNG: the three rows show text
  local colours
  colours=$(cell "$1" 3 | ppmhist -noheader 2>/dev/null | wc -l)
  [ "${colours:-0}" -gt 2 ]
}
open_mailbox() {
  # The sort after the import files the account's mail in a mailbox of its
  # own (id 2): opened by its id.
  xdotool key --clearmodifiers ctrl+shift+o
  local number
  number=$(wait_for_any_dialog "$app_pid") || return 1
  xdotool windowfocus --sync "$number" 2>/dev/null || true
  xdotool type 2
  xdotool key Return
  local deadline=$(wait_deadline 20); while before_deadline "$deadline"; do
    screenshot "$1"
    rows_painted "$1" && return 0
    sleep 0.2
  done
  echo "the mailbox's rows did not show"
  return 1
}

start_program || exit 1
open_mailbox "$output/address-book-before.png" || exit 1
if same_cells "$output/address-book-before.png"; then
  echo "the unnamed sender is drawn like the named one before anything was added"
  exit 1
fi

# 表示(&V) → Rid'o Zed(&O)...: O is the item's own key and opens it.
menu_path "$window" v o || { screenshot "$output/address-book-missing.png"; exit 1; }
dialog=$(wait_for_window_titled "$app_pid" "Rid'o Zed" "$work/app.log") || { screenshot "$output/address-book-missing.png"; exit 1; }
wait_until_painted "$dialog" || exit 1
window_shot "$dialog" "$output/address-book-dialog.png"

# 追加(&A): the entry dialog; the name and the address typed into their
# fields by their mnemonics, Return accepts.
press_key_in "$dialog" alt+a
entry=$(wait_for_window_titled "$app_pid" "Rid'o Zedメンバー情報" "$work/app.log") || exit 1
xdotool windowfocus --sync "$entry" 2>/dev/null || true
xdotool key alt+n
xdotool type --delay 40 'Hanako Zed'
xdotool key alt+i
xdotool type --delay 40 'sender@example.com'
press_key_in "$entry" Return
wait_until_gone "$entry" || exit 1
sleep 0.5
window_shot "$dialog" "$output/address-book-added.png"

# Escape closes the list; WHOSWHO.DAB is written as it closes.
press_key_in "$dialog" Escape
wait_until_gone "$dialog" || exit 1
shows_name "$output/address-book-after.png" || { echo "the title list does not show the name for sender@example.com"; exit 1; }
ls "$data"/WHOSWHO.DAB* >/dev/null 2>&1 || { echo "closing the list wrote no WHOSWHO.DAB"; ls "$data"; exit 1; }
# The name and the address as UTF-16 in the file (compared as hex: the
# shell drops the zero bytes of a UTF-16 text).
hex() { od -An -tx1 -v | tr -d ' \n'; }
saved_texts() {  # TEXT...: all of them are in WHOSWHO.DAB
  local saved text
  saved=$(hex <"$data/WHOSWHO.DAB0")
  for text in "$@"; do
    case $saved in
      *"$(printf '%s' "$text" | iconv -f UTF-8 -t UTF-16LE | hex)"*) ;;
      *) return 1 ;;
    esac
  done
}
saved_texts 'Hanako Zed' 'sender@example.com' || { echo "WHOSWHO.DAB lacks the entry"; exit 1; }
end_program || exit 1

# The next start reads WHOSWHO.DAB: the name is shown again.
start_program || exit 1
open_mailbox "$output/address-book-restarted.png" || exit 1
shows_name "$output/address-book-restarted.png" || { echo "after a restart the title list does not show the name"; exit 1; }

# In the mail window the command offers the chosen mail's sender: the first
# mail is chosen with the mouse, the command asks whether to add its
# unknown address (Alt+Y: Yes), the entry dialog comes with the address
# filled in, the name is typed and Return accepts; Escape closes the list,
# which is written at once.
xdotool mousemove $((X + 300)) $((Y + 89)) click 1
sleep 0.5
menu_path "$window" v o || exit 1
question=$(wait_for_dialog_titled "$app_pid" "Rid'o Zed" "$work/app.log") || exit 1
wait_until_painted "$question" || true
window_shot "$question" "$output/address-book-auto-add.png"
press_key_in "$question" alt+y
entry=$(wait_for_window_titled "$app_pid" "Rid'o Zedメンバー情報" "$work/app.log") || exit 1
xdotool windowfocus --sync "$entry" 2>/dev/null || true
xdotool key alt+n
xdotool type --delay 40 'Taro First'
press_key_in "$entry" Return
wait_until_gone "$entry" || exit 1
dialog=$(wait_for_window_titled "$app_pid" "Rid'o Zed" "$work/app.log") || exit 1
wait_until_painted "$dialog" || exit 1
window_shot "$dialog" "$output/address-book-auto-added.png"
press_key_in "$dialog" Escape
wait_until_gone "$dialog" || exit 1
deadline=$(wait_deadline 10); while before_deadline "$deadline"; do saved_texts 'Taro First' 'first@example.com' && break; sleep 0.2; done
saved_texts 'Taro First' 'first@example.com' || { echo "the sender added from the mail window is not in WHOSWHO.DAB"; exit 1; }
end_program || exit 1
echo "screenshots: $output/address-book-*.png"
