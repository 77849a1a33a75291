#!/usr/bin/env bash
# Starts the taruvo program under its own Xvfb on a data folder whose
# account mailbox holds 2,000 mails, and runs ファイル → 保守 with the cache
# check and its re-creation ticked; stops the cache phase with its 中止 as
# soon as the Uキャッシュ dialog shows. After the program ended: caches are
# still missing (the phase was broken off) and SETTING.DAT holds no pending
# cache work, so the next start does not run the rebuild: an abort leaves
# the mark as it was. Photographs the cache dialog.
# Usage: xvfb-maintenance-abort.sh PROGRAM STORE_PROBE OUTPUT_DIR
set -euo pipefail
program=${1:?program}
probe=${2:?store probe}
output=${3:?output folder}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwininfo xwd xwdtopnm pnmtopng || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"

data="$work/data"
mails=2000
for n in $(seq 1 $mails); do
  printf 'From: sender%d@example.com\nTo: me@example.com\nDate: Mon, 5 Jun 2023 10:%02d:00 +0900\nMessage-ID: <%d@example.com>\nSubject: mail %d\nMIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n\nbody of mail %d\nメールの本文です。\n' \
    "$n" $((n % 60)) "$n" "$n" "$n" | queue_received "$data" "$n" me@example.com "U$n" $((1700000000 + n))
done
use_leak_suppressions
shot() { screenshot "$output/maintenance-abort-$1.png"; }

# The first start files the queue into the account's mailbox (id 2) before
# the main frame takes its role, so that start is given a minute (as an idle
# machine needs it) for the 2,000 mails.
start_seconds=60 start_program
queue_filed() { [ -s "$data/LOG/L0000002.IDX" ] && [ -z "$(ls -A "$data/NEW" 2>/dev/null | grep -v '^\.' || true)" ]; }
queue_filed || { echo "start-up ended with the queue not filed"; ls "$data/NEW" | head; exit 1; }
end_program_patiently "$output/maintenance-abort-end-failed.png" || exit 1
[ "$("$probe" pending "$data")" -eq 0 ] || { echo "cache work is pending before the maintenance"; exit 1; }

start_program
# ファイル → 保守 (access key M): freeing space (Alt+F) ticks the cache
# check, which enables its re-creation (Alt+Q, indented below it).
menu_path "$window" f m || { shot failed; exit 1; }
dialog=$(wait_for_dialog_titled "$app_pid" "ファイル保守" "$work/app.log") || exit 1
wait_until_painted "$dialog" || exit 1
# box_is TEXT STATE: the maintenance dialog's check box whose text begins
# with TEXT is in STATE (a key of the report's button entry).
box_is() { report_says "any(b['text'].startswith('$1') and b.get('$2') for b in (dialog('ファイル保守') or {}).get('buttons', []))"; }
press_key_in "$dialog" alt+f
wait_until 10 box_is Uキャッシュのチェック checked ||
  { echo "Alt+F did not tick the cache check"; shot failed; exit 1; }
wait_until 10 box_is Uキャッシュの再作成 enabled ||
  { echo "the ticked cache check left its re-creation disabled"; shot failed; exit 1; }
press_key_in "$dialog" alt+q
wait_until 10 box_is Uキャッシュの再作成 checked ||
  { echo "Alt+Q did not tick the cache re-creation"; shot failed; exit 1; }
window_shot "$dialog" "$output/maintenance-abort-1-options.png"
press_key_in "$dialog" Return
wait_until_gone "$dialog" || exit 1
cache_dialog() { find_window_titled "$app_pid" "Uキャッシュ"; }
cache_gone() { ! cache_dialog >/dev/null; }
wait_until 30 cache_dialog >/dev/null || { echo "the cache dialog did not show"; shot failed; exit 1; }
cache=$(cache_dialog)
window_shot "$cache" "$output/maintenance-abort-2-cache.png"
# 中止, its only button, clicked where the window report puts it.
request_window_report || { echo "no window report while the cache phase ran"; shot failed; exit 1; }
point=$(dialog_button 中止) || { echo "the cache dialog shows no 中止 (its buttons: $(report_value "[b['text'] for d in r.get('dialogs', []) for b in d['buttons']]"))"; shot failed; exit 1; }
read -r x y _ <<<"$point"
xdotool mousemove "$x" "$y" click 1
wait_until 30 cache_gone || { echo "the cache phase did not stop at 中止"; shot failed; exit 1; }
# The maintenance's command has returned once the program answers a report
# with no dialog shown.
wait_until 30 report_says "not r.get('dialogs')" ||
  { echo "a dialog stayed after the cache phase stopped: $(report_value "[d['title'] for d in r.get('dialogs', [])]")"; shot failed; exit 1; }
end_program_patiently "$output/maintenance-abort-end-failed.png" || exit 1

faults=$("$probe" cachefaults "$data" 2)
[ "$faults" -gt 0 ] || { echo "the cache phase ran to its end before 中止 reached it"; exit 1; }
[ "$("$probe" pending "$data")" -eq 0 ] || { echo "the aborted cache phase left cache work pending"; exit 1; }
echo "screenshots: $output/maintenance-abort-*.png"
