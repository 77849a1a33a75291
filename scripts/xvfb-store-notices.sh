#!/usr/bin/env bash
# The store's messages in the real program under its own Xvfb, in the order
# a person meets them. The first start files three whole mails into one
# account's mailbox and a head-only mail into another's. Before the second
# start the first mailbox's index is damaged and ROOMINFO.DAT is given
# counts far above its record count: the start shows no message about the
# counts; opening the mailbox shows "…復旧を試みます" with OK while the
# damaged index is still on disk (the rebuild has not run), then, once OK
# is pressed, the rebuild's success. Then the server-content mark of the
# head-only mail, clicked while its mailbox's log cannot be opened, says
# "テキストファイルをオープンできません。" at the click. Screenshots stay in
# OUTPUT_DIR.
# Usage: xvfb-store-notices.sh PROGRAM STORE_PROBE OUTPUT_DIR
set -euo pipefail
program=${1:?program}
probe=${2:?store probe}
output=${3:?output folder}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwd xwdtopnm pnmtopng python3 cmp || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"
rm -f "$output"/store-notices-*.png

data="$work/data"
queue_plain_mails "$data" n notice
# A mail whose body is still on the server: only its header was fetched.
{
  printf 'Type: Received-Header;New\r\nMy-Account: head@example.com\r\nPOP3-UIDL: H4\r\nTaruvo-Time: 1700000004\r\n\r\n'
  printf 'From: far@example.com\r\nTo: head@example.com\r\nDate: Mon, 5 Jun 2023 11:00:00 +0900\r\nMessage-ID: <h4@example.com>\r\nSubject: title only\r\n'
} >"$data/NEW/0000000004.ne\$"
use_leak_suppressions
shot() { screenshot "$output/store-notices-$1.png"; }

# press_in_dialog TEXT KEY: the key in the shown dialog whose labels hold TEXT.
press_in_dialog() {
  local id
  id=$(report_value "next(d['window'] for d in r.get('dialogs', []) if any('$1' in l.get('text', '') for l in d.get('keyboard', {}).get('labels', [])))") || return 1
  press_key_in "$id" "$2"
}

# The first start files the mail; the ids of the two mailboxes come from
# ROOMINFO.DAT once the program has ended.
start_program
queue_empty() { [ -z "$(ls "$data/NEW" | grep -v QUARANTINE || true)" ]; }
wait_until 60 queue_empty || { echo "the queue was not imported"; exit 1; }
stop_program
room_of() { "$probe" rooms "$data" | sed -n "s/^\([0-9]*\) $1\$/\1/p"; }
whole=$(room_of me@example.com)
head=$(room_of head@example.com)
[ -n "$whole" ] && [ -n "$head" ] || { echo "the mail was not filed:"; "$probe" rooms "$data"; exit 1; }
index=$(printf '%s/LOG/L%07d.IDX' "$data" "$whole")
[ -s "$index" ] || { echo "no index at $index"; exit 1; }

# One byte inside the record block (covered by its CRC) flipped.
python3 - "$index" <<'PY'
import sys
path = sys.argv[1]
b = bytearray(open(path, 'rb').read())
b[20] ^= 0xFF
open(path, 'wb').write(bytes(b))
PY
cp "$index" "$work/damaged.IDX"
"$probe" setcounts "$data" "$whole" 99 || { echo "the counts were not written"; exit 1; }

# Counts above the record count are read as they are: no message at start,
# neither one that start-up answered on its way (the counts are read before
# the main frame takes its role) nor one shown after it.
note_dialog() { echo "$2" >>"$work/start-dialogs"; }
dialog_look=note_dialog start_program
[ ! -s "$work/start-dialogs" ] || { echo "the start showed a message:"; cat "$work/start-dialogs"; exit 1; }
wait_until 10 report_says "r.get('frame')" || { echo "no window report"; exit 1; }
! wait_until 3 report_says "r.get('dialogs')" || { echo "the start showed a message:"; report_value "texts" || true; shot counts-failed; exit 1; }

open_room_by_number "$whole"
wait_until 30 report_says "'復旧を試みます' in texts" || { echo "the rebuild was not announced"; shot rebuild-failed; exit 1; }
# Told before the rebuild: the damaged index is still the file on disk, and
# the rebuild's outcome is not shown yet.
cmp -s "$index" "$work/damaged.IDX" || { echo "the index was rebuilt before the notice was answered"; exit 1; }
report_says "'復旧に成功しました' not in texts" || { echo "the outcome showed with the notice"; exit 1; }
shot 1-rebuilding
press_in_dialog 復旧を試みます Return || exit 1
wait_until 30 report_says "'復旧に成功しました' in texts and '復旧を試みます' not in texts" ||
  { echo "the rebuild's success did not follow"; shot rebuilt-failed; exit 1; }
! cmp -s "$index" "$work/damaged.IDX" || { echo "the index was not rebuilt"; exit 1; }
shot 2-rebuilt
press_in_dialog 復旧に成功しました Return || exit 1
wait_until 30 report_says "not r.get('dialogs') and box.get('panes', {}).get('list', {}).get('count') == 3" ||
  { echo "the rebuilt mailbox did not show its three mails"; shot 2-failed; exit 1; }

# The head-only mail's mailbox; its log taken away while the window is open.
open_room_by_number "$head"
wait_until 30 report_says "box.get('panes', {}).get('list', {}).get('count') == 1 and len(box['panes']['list']['rows'][0]['marks']) >= 3" ||
  { echo "the head-only mailbox did not open"; shot mark-failed; exit 1; }
log=$(printf '%s/LOG/L%07d.DAT' "$data" "$head")
mv "$log" "$work/aside.DAT"
point=$(report_value "' '.join(str(v) for v in box['panes']['list']['rows'][0]['marks'][2])") || exit 1
# shellcheck disable=SC2086
xdotool mousemove $point click 1
wait_until 20 report_says "'テキストファイルをオープンできません。' in texts" ||
  { echo "the mark's failure was not told at the click"; mv "$work/aside.DAT" "$log"; shot mark-failed; exit 1; }
shot 3-mark
press_in_dialog テキストファイルをオープンできません Return || exit 1
mv "$work/aside.DAT" "$log"
wait_until 20 report_says "not r.get('dialogs')" || { echo "the message stayed"; exit 1; }
stop_program
echo "screenshots: $output/store-notices-*.png"
