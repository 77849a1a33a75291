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

# The first start files the queue into the account's mailbox (id 2).
start_program
queue_filed() { [ -s "$data/LOG/L0000002.IDX" ] && [ -z "$(ls -A "$data/NEW" 2>/dev/null | grep -v '^\.' || true)" ]; }
wait_until 240 queue_filed || { echo "the queue was not filed"; ls "$data/NEW" | head; exit 1; }
sleep 2
stop_program
[ "$("$probe" pending "$data")" -eq 0 ] || { echo "cache work is pending before the maintenance"; exit 1; }

start_program
# ファイル → 保守 (access key M): freeing space ticks the cache check, which
# enables its re-creation (indented below it); both ticked by a click.
menu_path "$window" f m || { shot failed; exit 1; }
dialog=$(wait_for_dialog_titled "$app_pid" "ファイル保守" "$work/app.log") || exit 1
wait_until_painted "$dialog" || exit 1
xdotool mousemove --window "$dialog" 17 118 click 1
sleep 0.3
xdotool mousemove --window "$dialog" 37 282 click 1
sleep 0.3
window_shot "$dialog" "$output/maintenance-abort-1-options.png"
press_key_in "$dialog" Return
wait_until_gone "$dialog" || exit 1
cache_dialog() { find_window_titled "$app_pid" "Uキャッシュ"; }
cache_gone() { ! cache_dialog >/dev/null; }
wait_until 120 cache_dialog >/dev/null || { echo "the cache dialog did not show"; shot failed; exit 1; }
cache=$(cache_dialog)
window_shot "$cache" "$output/maintenance-abort-2-cache.png"
# 中止, its only button, at its lower right corner, by a click.
geometry=$(xdotool getwindowgeometry "$cache" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
read -r width height <<<"$geometry"
xdotool mousemove --window "$cache" $((width - 50)) $((height - 24)) click 1
wait_until 120 cache_gone || { echo "the cache phase did not stop"; shot failed; exit 1; }
sleep 1
stop_program

faults=$("$probe" cachefaults "$data" 2)
[ "$faults" -gt 0 ] || { echo "the cache phase ran to its end before 中止 reached it"; exit 1; }
[ "$("$probe" pending "$data")" -eq 0 ] || { echo "the aborted cache phase left cache work pending"; exit 1; }
echo "screenshots: $output/maintenance-abort-*.png"
