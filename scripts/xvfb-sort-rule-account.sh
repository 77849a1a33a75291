#!/usr/bin/env bash
# The sorting-rule editor's account picker in the real program under its
# own Xvfb, with the keyboard only: the test servers write an account
# (me@example.com) into the data folder; ツール → 振り分け設定 → 追加, the
# own-account condition switched on, "選択(X)..." opens the account picker,
# whose line is chosen; the condition then holds the quoted address, the
# destination is a new mailbox "sorted",
# and after OK and the end of the program MLFILTER.DAB keeps the rule.
# Then the rule's address under a second domain of the same service: a
# mail received for me@example.org stays out of "sorted"; once SETTING.DAT
# names @example.com and @example.org as equivalent service domains (no
# option page shows the key), the next start sorts such a mail into it.
# Usage: xvfb-sort-rule-account.sh PROGRAM SERVERS PROBE WRITER OUTPUT_DIR
# (inside scripts/with-test-keyring.sh, which keeps the account's
# password).
#   PROBE: the store probe (tests/app/StoreProbe.cpp); WRITER: the
#   customisation writer (tests/app/CustomizeWriter.cpp).
set -euo pipefail
program=${1:?program}
servers=${2:?server program}
probe=${3:?store probe}
writer=${4:?customize writer}
output=${5:?output folder}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
chmod 755 "$work"
require_tools Xvfb xdotool xprop xwd xwdtopnm pnmtopng || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"
rm -f "$output"/sort-rule-*.png

data="$work/data"
start_servers "$work" "$servers" serve-reply "$work/servers" "$data" || exit 1
touch "$work/servers/stop"
wait "$servers_pid" || true
servers_pid=""

use_leak_suppressions
start_program

xdotool key --clearmodifiers alt+t
sleep 0.5
xdotool key s
list=$(wait_for_dialog_titled "$app_pid" メール振り分け "$work/app.log") || exit 1
xdotool windowfocus --sync "$list" 2>/dev/null || true
sleep 0.5
xdotool key --clearmodifiers alt+a
editor=$(wait_for_dialog_titled "$app_pid" 振り分け条件 "$work/app.log") || exit 1
xdotool windowfocus --sync "$editor" 2>/dev/null || true
sleep 0.5
# The own-account switch, then Tab over its text to "選択(X)...".
xdotool key --clearmodifiers alt+m
sleep 0.3
xdotool key Tab Tab space
picker=$(wait_for_dialog_titled "$app_pid" アカウント選択 "$work/app.log") || exit 1
xdotool windowfocus --sync "$picker" 2>/dev/null || true
sleep 0.5
# Ctrl+A chooses every line (the one account); Return in the list is OK.
xdotool key --clearmodifiers ctrl+a
sleep 0.3
window_shot "$picker" "$output/sort-rule-picker.png"
xdotool key Return
wait_until_gone "$picker" || { echo "the account picker stayed open"; exit 1; }
xdotool windowfocus --sync "$editor" 2>/dev/null || true
sleep 0.5
xdotool key --clearmodifiers alt+b
xdotool type sorted
sleep 0.3
window_shot "$editor" "$output/sort-rule-editor.png"
# Return in the destination box (a new mailbox's name) is the editor's OK.
xdotool key Return
wait_until_gone "$editor" || { echo "the rule editor stayed open"; exit 1; }
xdotool windowfocus --sync "$list" 2>/dev/null || true
sleep 0.5
window_shot "$list" "$output/sort-rule-list.png"
xdotool key Return
wait_until_gone "$list" || { echo "the rule list stayed open"; exit 1; }
sleep 0.5
stop_program

# The rule keeps the quoted address as its own-account condition (the
# archive holds its texts as UTF-16).
python3 - "$data" <<'PY' || { echo "MLFILTER.DAB lacks the picked account"; exit 1; }
import pathlib, sys
wanted = '"me@example.com"'
forms = [wanted.encode('utf-16-le'), wanted.encode('ascii')]
files = sorted(pathlib.Path(sys.argv[1]).glob('MLFILTER.DAB*'))
sys.exit(0 if any(f in p.read_bytes() for p in files for f in forms) else 1)
PY

# sorted_titles: the titles in the mailbox the rule sorts into, found by
# its name (it is made when the first mail goes there); none without it.
sorted_titles() {
  local room
  room=$("$probe" rooms "$data" | sed -n 's/^\([0-9]*\) sorted$/\1/p')
  [ -z "$room" ] || "$probe" titles "$data" "$room"
}
# receive_under_second_domain NUMBER: a mail received for me@example.org
# filed by a run of the program.
receive_under_second_domain() {
  printf 'From: Peer <peer@example.net>\nTo: me@example.org\nDate: Mon, 5 Jun 2023 10:0%d:00 +0900\nMessage-ID: <equivalent%d@example.org>\nSubject: equivalent %d\n\nbody\n' \
    "$1" "$1" "$1" | queue_received "$data" "$1" me@example.org "E$1" $((1700000100 + $1))
  start_program
  wait_until 60 test ! -e "$data/NEW/$(printf '%010d.ne$' "$1")" || { echo "the mail was not filed"; exit 1; }
  stop_program
}
receive_under_second_domain 1
sorted=$(sorted_titles)
[[ $sorted != *"equivalent 1"* ]] || { echo "without equivalent domains the mail was sorted: $sorted"; exit 1; }
"$writer" settings "$data" "EquivalentServiceDomains=@example.com @example.org"
receive_under_second_domain 2
sorted=$(sorted_titles)
[[ $sorted == *"equivalent 2"* ]] || { echo "with equivalent domains the mail was not sorted: $sorted"; exit 1; }
echo "screenshots: $output/sort-rule-*.png"
