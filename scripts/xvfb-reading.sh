#!/usr/bin/env bash
# Starts the taruvo program under its own Xvfb on a data folder whose NEW/
# queue holds 200 mails (one of them the corpus's ISO-2022-JP mail, the
# oldest), which start-up imports and sorts into the account's mailbox.
# Opens that mailbox (Ctrl+Shift+O), presses the keys a reader would (Down,
# Space, Enter, then Ctrl+Down for the next unread article), keeps a
# screenshot of the Japanese mail in the lower pane, ends the program with
# SIGTERM, and starts it again to see the mail window come back. Between
# the two, a string search from the mail window (Ctrl+F) for "taruvo" finds
# the four mails whose bodies spell it in full-width capitals, as the store
# records after the program ends. A second window on the mailbox opens
# from the window menu, and only one comes back at the next start.
# Usage: xvfb-reading.sh PROGRAM CORPUS_DIR OUTPUT_DIR STORE_PROBE
set -euo pipefail
program=${1:?program}
corpus=${2:?corpus folder}
# The shared folder may live elsewhere, as the other tests allow.
[ -n "${TARUVO_SHARED:-}" ] && corpus="$TARUVO_SHARED/corpus/mail-fixtures"
output=${3:?output folder}
probe=${4:?store probe}
japanese="$corpus/multi_charset/japanese_iso_2022.eml"
[ -r "$japanese" ] || { echo "no corpus mail at $japanese"; exit 1; }

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwininfo xwd xwdtopnm pnmtopng || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"

# The queue files as an access writes them: the type line, the internal
# lines, a blank line, the mail with CR LF line ends.
data="$work/data"
queue_file() {  # NUMBER TIME MAIL-FILE
  queue_received "$data" "$1" me@example.com "U$1" "$2" <"$3"
}
queue_file 1 1600000000 "$japanese"
for n in $(seq 2 200); do
  word=""
  [ $((n % 50)) -eq 0 ] && word=" from Ｔａｒｕｖｏ"
  printf 'From: sender%d@example.com\nTo: me@example.com\nDate: Mon, 5 Jun 2023 10:%02d:00 +0900\nMessage-ID: <%d@example.com>\nSubject: plain mail %d\nMIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n\nbody of mail %d%s\n' \
    "$n" $((n % 60)) "$n" "$n" "$n" "$word" >"$work/mail.txt"
  queue_file "$n" $((1700000000 + n)) "$work/mail.txt"
done

use_leak_suppressions

start_program
[ -z "$(ls -A "$data/NEW" | grep -v '^\$\$' || true)" ] || { echo "start-up left mail in NEW/"; ls "$data/NEW"; exit 1; }
# With no rules, the sort after the import moves the mail of the queue's
# account out of the receiving room into a mailbox of its own, the first
# room it creates (id 2): open that one by its id, as a person would from
# the tree once it is built.
xdotool key --clearmodifiers ctrl+shift+o
sleep 1.5
xdotool type 2
xdotool key Return
sleep 2
for key in Down space Return; do xdotool key --clearmodifiers "$key"; sleep 0.3; done
xdotool key --clearmodifiers ctrl+Down
sleep 1
# The first row is the Japanese mail (its Date is the oldest); clicking it
# shows it in the lower pane.
xdotool mousemove 300 65 click 1
sleep 3
screenshot "$output/reading-japanese.png"
[ -s "$output/reading-japanese.png" ] || { echo "no screenshot written"; exit 1; }
# The string search over this mailbox: the word typed in ASCII finds the
# full-width one (case and width are folded by default); the window that
# reports the count is photographed and closed, and the mail window shows
# the first hit.
# (The whole-screen picture leaves dialogs black: they are taken alone.)
window_shot() {  # TITLE-PREFIX FILE
  local window
  local deadline=$(wait_deadline 5); while before_deadline "$deadline"; do
    for window in $(xdotool search --onlyvisible --pid "$app_pid" --name '.' 2>/dev/null || true); do
      case $(xdotool getwindowname "$window" 2>/dev/null || true) in
        "$1"*)
          xwd -id "$window" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$2"
          return 0
          ;;
      esac
    done
    sleep 0.1
  done
  echo "no window titled $1 appeared"
  exit 1
}
xdotool key --clearmodifiers ctrl+f
sleep 1.5
xdotool type --delay 50 taruvo
sleep 0.3
window_shot 文字列検索 "$output/reading-search-dialog.png"
xdotool key Return
sleep 1
window_shot 検索終了 "$output/reading-search-found.png"
xdotool key Return
sleep 1.5
screenshot "$output/reading-search-hit.png"
# A second window on the mailbox from the window menu (ウィンドウ →
# 新しいウィンドウを開く): the main frame's title names the active window,
# "…:2"; Ctrl+Tab goes back to the first, "…:1".
# (the window system's title may add the program's name after it).
main_titled() {  # PATTERN: whether the main frame's title matches the glob
  # shellcheck disable=SC2053
  [[ $(xdotool getwindowname "$window" 2>/dev/null || true) == $1 ]]
}
# The search left the keyboard in the control center, whose commands then
# come first: a click in the text pane gives it back to the mail window.
xdotool mousemove 400 400 click 1
sleep 0.5
xdotool key --clearmodifiers alt+w
wait_for_popup || exit 1
xdotool key n
wait_until 30 main_titled 'タルボ - *:2*' || { echo "no second window: $(xdotool getwindowname "$window")"; exit 1; }
xdotool key --clearmodifiers ctrl+Tab
wait_until 30 main_titled 'タルボ - *:1*' || { echo "no first window: $(xdotool getwindowname "$window")"; exit 1; }
stop_program
hits=$("$probe" hits "$data")
[ "$hits" = 4 ] || { echo "the search marked $hits mails, not 4"; cat "$work/app.log"; exit 1; }

[ -s "$data/WORKSPAC.DAT0" ] || { echo "the window list was not saved"; ls -la "$data"; exit 1; }
# The one-key bindings were loaded (the defaults) and saved with the rest.
[ -s "$data/BROWSKEY.DAB0" ] || { echo "the one-key bindings were not saved"; ls -la "$data"; exit 1; }

# The next start brings the mail window back, once.
start_program
wait_until 30 main_titled 'タルボ - *' || { echo "no mail window came back"; exit 1; }
! main_titled '*:[12]*' || { echo "the mailbox came back in two windows: $(xdotool getwindowname "$window")"; exit 1; }
screenshot "$output/reading-restored.png"
stop_program
echo "screenshots: $output/reading-*.png"
