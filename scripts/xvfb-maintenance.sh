#!/usr/bin/env bash
# Starts the taruvo program under its own Xvfb on a data folder whose
# account mailbox holds 25 mails, one of them a second download of another,
# with six deleted (taken out of the index, their text left in the log) and
# its Unicode cache missing or damaged. With the mailbox's window open, runs
# ファイル → 保守 with every box ticked and waits for it to end: its end is
# not told by a box and the window still shows its mailbox (the main frame's
# title names it, as before); in the mailbox's window runs the duplicate
# detection and deletes what it found; selects every article and writes them
# out through the EML wizard. After the program ended: the log is smaller,
# the cache sound and no cache work left pending, the planted copy gone, and
# every EML file equals one of the kept mails as queued, byte for byte, each
# once. Photographs each step.
# Usage: xvfb-maintenance.sh PROGRAM STORE_PROBE OUTPUT_DIR
set -euo pipefail
program=${1:?program}
probe=${2:?store probe}
output=${3:?output folder}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwininfo xwd xwdtopnm pnmtopng sha256sum || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"

data="$work/data"
expected="$work/expected"
out="$work/eml"
mkdir -p "$expected" "$out"
# Mail n; every fourth one's subject says it is to be deleted.
write_mail() {  # N
  local word=keep
  [ $(($1 % 4)) -eq 0 ] && word=drop
  printf 'From: sender%d@example.com\nTo: me@example.com\nDate: Mon, 5 Jun 2023 10:%02d:00 +0900\nMessage-ID: <%d@example.com>\nSubject: %s mail %d\nMIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n\nbody of mail %d\nメールの本文です。\n' \
    "$1" "$1" "$1" "$word" "$1" "$1" >"$work/mail.txt"
}
for n in $(seq 1 24); do
  write_mail "$n"
  queue_received "$data" "$n" me@example.com "U$n" $((1700000000 + n)) <"$work/mail.txt"
  # The mail as stored after the internal lines: CR LF line ends.
  [ $((n % 4)) -eq 0 ] || sed 's/\r$//; s/$/\r/' "$work/mail.txt" >"$expected/$n.eml"
done
# Mail 5 downloaded once more.
write_mail 5
queue_received "$data" 25 me@example.com U5 1700000025 <"$work/mail.txt"

use_leak_suppressions
shot() { screenshot "$output/maintenance-$1.png"; }
# article_menu: opens 編集 → アーティクル (access keys E, I).
article_menu() {
  menu_open "$window" e i || { shot "$1-failed"; exit 1; }
}
articles() { "$probe" titles "$data" 2 | wc -l; }

# The first start files the queue; the sort moves the account's mail into
# the first mailbox it makes (id 2).
start_program
# (The store is read only while the program is not running: a reader beside
# it holds the files it writes.)
room_filled() { [ "$(articles 2>/dev/null || echo 0)" -eq 25 ]; }
wait_until 60 test -s "$data/LOG/L0000002.IDX" || true
sleep 2
stop_program
room_filled || { echo "the mailbox holds:"; "$probe" titles "$data" 2 || true; exit 1; }
left=$("$probe" drop "$data" 2 drop) || { echo "the articles could not be deleted"; exit 1; }
[ "$left" -eq 19 ] || { echo "$left articles left after the deletion"; exit 1; }
log="$data/LOG/L0000002.DAT"
cache="$data/LOG/L0000002.TARUVOUC"
log_before=$(stat -c %s "$log")
# A cache written at the import gets a damaged first record.
[ -f "$cache" ] && printf 'ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ' | dd of="$cache" bs=1 seek=0 conv=notrunc status=none
faults=$("$probe" cachefaults "$data" 2)
[ "$faults" -gt 0 ] || { echo "the cache is sound before the maintenance"; exit 1; }
# The check above repaired nothing: it only forgot the broken references,
# which the maintenance then finds missing.

start_program
# The mailbox's window open (by its id): the main frame's title names it.
open_room_by_number 2
sleep 1
title_before=$(xdotool getwindowname "$window")
case $title_before in
  "タルボ - "?*) ;;
  *) echo "the main frame's title does not name the mailbox: $title_before"; shot 1-failed; exit 1 ;;
esac
# ファイル → 保守 (its access key M); every box ticked by a click (freeing
# space ticks the cache check, which enables its re-creation).
menu_path "$window" f m || { shot 1-failed; exit 1; }
dialog=$(wait_for_dialog_titled "$app_pid" "ファイル保守" "$work/app.log") || exit 1
wait_until_painted "$dialog" || exit 1
for row in 66 118 282 311; do
  xdotool mousemove --window "$dialog" $((row == 282 ? 37 : 17)) "$row" click 1
  sleep 0.3
done
window_shot "$dialog" "$output/maintenance-1-options.png"
press_key_in "$dialog" Return
wait_until_gone "$dialog" || exit 1
maintenance_over() {
  ! find_window_titled "$app_pid" "スキャン中" >/dev/null && ! find_window_titled "$app_pid" "Uキャッシュ" >/dev/null &&
    [ "$(stat -c %s "$log")" -lt "$log_before" ]
}
wait_until 120 maintenance_over || { echo "the maintenance did not end"; shot 2-failed; exit 1; }
# The end is not told by a box of its own; the window still shows its
# mailbox.
sleep 1
shot 2-maintained
title_after=$(xdotool getwindowname "$window")
[ "$title_after" = "$title_before" ] || {
  echo "the mailbox window changed from \"$title_before\" to \"$title_after\""
  exit 1
}

# The mailbox's window (by its id), the duplicate detection from 編集 →
# アーティクル (access keys E, I, $), and its delete button. Until the
# maintenance's last step (saving everything) is over, commands are refused:
# the key is given again until its dialog opens.
number_dialog_opened() {
  xdotool key --clearmodifiers ctrl+shift+o
  sleep 0.5
  dialog=$(visible_dialog "$app_pid")
}
wait_until 30 number_dialog_opened || { echo "番号でメールボックスを開く did not open"; shot 3-failed; exit 1; }
press_key_in "$dialog" ctrl+a
xdotool type 2
xdotool key Return
wait_until_gone "$dialog" || exit 1
sleep 1
# The window was open already: a click on its caption gives it the keyboard.
xdotool mousemove --window "$window" 400 64 click 1
sleep 0.5
shot 3-window
menu_path "$window" e i dollar || { shot 3-failed; exit 1; }
dialog=$(wait_for_dialog_titled "$app_pid" "重複検出" "$work/app.log") || exit 1
wait_until_painted "$dialog" || exit 1
sleep 1
window_shot "$dialog" "$output/maintenance-3-duplicates.png"
press_key_in "$dialog" alt+d
wait_until_gone "$dialog" || { echo "the duplicate was not offered for deletion"; shot 3-failed; exit 1; }
one_deleted() { [ "$(articles)" -eq 18 ]; }

# Every article selected (編集 → アーティクル → すべてのアーティクルを選択,
# the second item of the submenu), then the EML wizard from 編集 → アーティクル (access
# keys E, I, F): Next, the folder and the prefix typed, Next, Finish; the
# closing message answered.
sleep 1
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
# A click on the mail window's caption makes it the active window again.
xdotool mousemove --window "$window" 400 64 click 1
sleep 0.5
article_menu 4
xdotool key Home Down Return
sleep 0.5
shot 4-selected
article_menu 4
shot 4-menu
xdotool key f
wizard=$(wait_for_dialog_titled "$app_pid" "EMLファイル出力" "$work/app.log") || { shot 4-failed; exit 1; }
wait_until_painted "$wizard" || exit 1
window_shot "$wizard" "$output/maintenance-4-start.png"
press_key_in "$wizard" alt+n
sleep 1
xdotool key ctrl+a
xdotool type --delay 20 "$out"
xdotool key Tab Tab
xdotool type --delay 20 mail
window_shot "$wizard" "$output/maintenance-5-path.png"
press_key_in "$wizard" alt+n
sleep 1
window_shot "$wizard" "$output/maintenance-6-confirm.png"
press_key_in "$wizard" Return
wait_until_gone "$wizard" || exit 1
done_message=$(wait_for_dialog_titled "$app_pid" "タルボ" "$work/app.log") || { shot 7-failed; exit 1; }
wait_until_painted "$done_message" || exit 1
window_shot "$done_message" "$output/maintenance-7-done.png"
press_key_in "$done_message" Return
wait_until_gone "$done_message" || exit 1
stop_program

one_deleted || { echo "the mailbox holds $(articles) articles after the duplicate's deletion"; exit 1; }
[ "$(stat -c %s "$log")" -lt "$log_before" ] || { echo "the log did not shrink"; exit 1; }
[ "$("$probe" cachefaults "$data" 2)" -eq 0 ] || { echo "the cache still has faults"; exit 1; }
[ "$("$probe" pending "$data")" -eq 0 ] || { echo "the cache work is left pending"; exit 1; }
(cd "$expected" && sha256sum -- *.eml | cut -d' ' -f1 | sort) >"$work/expected.txt"
(cd "$out" && sha256sum -- *.eml | cut -d' ' -f1 | sort) >"$work/written.txt"
[ "$(ls "$out" | wc -l)" -eq 18 ] || { echo "EML files written:"; ls "$out"; exit 1; }
diff "$work/expected.txt" "$work/written.txt" || { echo "the EML files are not the stored mails"; exit 1; }
echo "screenshots: $output/maintenance-*.png"
