#!/usr/bin/env bash
# The mail-window settings sheet in the real program under its own Xvfb,
# with the keyboard only: a mailbox of a few mails is opened and its first
# mail shown, ツール → メールウィンドウ設定 opens the sheet, the layout
# page stops showing links, the fold page's smallest and largest widths
# become 200 and the title-line page shows the own address too; after OK
# the open mail, chosen no further, is laid out again at once (no links,
# its long line on one line at 200 columns, by the window report), the
# open mail window is photographed, BROWSE.DAT holds all three, and it
# still does after the program was ended and started again. A fold width
# of 50 is refused with its message and the sheet stays open. Then F7 is
# bound on the keys page to the check mode and pressed in the mail window:
# the browse mode BROWSE.DAT keeps at the end is the check mode.
# Usage: xvfb-mail-window-settings.sh PROGRAM OUTPUT_DIR
set -euo pipefail
program=${1:?program}
output=${2:?output folder}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwd xwdtopnm pnmtopng || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"

data="$work/data"
for n in 1 2 3; do
  printf 'From: Sender %d <sender%d@example.com>\nTo: me@example.com\nDate: Mon, 5 Jun 2023 10:0%d:00 +0900\nMessage-ID: <%d@example.com>\nSubject: settings mail %d\nMIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\n\nbody of mail %d, see http://example.com/x here\n%s\n' \
    "$n" "$n" "$n" "$n" "$n" "$n" "$(printf 'w%.0s' $(seq 150))" | queue_received "$data" "$n" me@example.com "U$n" $((1700000000 + n))
done

use_leak_suppressions
# Whether BROWSE.DAT holds the line.
browse_has() {  # LINE
  settings_file_has_line "$data/BROWSE.DAT" "^$(python3 -c 'import re, sys; print(re.escape(sys.argv[1]))' "$1")\$"
}

# shown_text: "ARTICLE LINES WRAP LINKS" of the active mail window's text
# pane, from a fresh window report.
shown_text() {
  request_window_report && python3 "$(dirname "$0")/xvfb-window-report.py" shown-text "$TARUVO_WINDOW_REPORT"
}
# shown_text_is ARTICLE LINES WRAP LINKS: the text pane is laid out so.
shown_text_is() { [ "$(shown_text)" = "$*" ]; }
# The shown mail's header and body are laid out (its links found).
mail_laid_out() { local a l w k; read -r a l w k < <(shown_text) && [ "$a" != 0 ] && [ "$k" -gt 0 ]; }

start_program
# The sort after the import gave the account's mail a mailbox of its own
# (id 2): it is opened by its id.
show_first_mail_of_room 2 || exit 1
wait_until 10 mail_laid_out || { echo "the shown mail has no links: $(shown_text)"; exit 1; }
read -r article lines wrap links < <(shown_text)
# The 150 columns of w wrap in two lines at the width of 80 the pane
# leaves (the largest width), 75 at the least.
[ "$wrap" -ge 75 ] && [ "$wrap" -le 80 ] || { echo "the text wraps at $wrap columns before the change"; exit 1; }
screenshot "$output/mail-window-settings-before.png"

xdotool key --clearmodifiers alt+t
sleep 0.5
xdotool key b
sheet=$(wait_for_dialog_titled "$app_pid" メールウィンドウ設定 "$work/app.log") || exit 1
xdotool windowfocus --sync "$sheet" 2>/dev/null || true
sleep 0.5
# The layout page is in front: クリッカブル文字列を表示 goes off; Ctrl+Tab
# goes to the fold page.
xdotool key --clearmodifiers alt+l
sleep 0.3
xdotool key --clearmodifiers ctrl+Tab
sleep 0.5
xdotool key --clearmodifiers alt+x ctrl+a
xdotool type 50
# Leaving the page with a largest width below 80 is refused.
xdotool key --clearmodifiers ctrl+Tab
refusal=""
deadline=$(wait_deadline 10); while before_deadline "$deadline"; do
  for w in $(xdotool search --onlyvisible --pid "$app_pid" --name '.' 2>/dev/null || true); do
    [ "$w" = "$sheet" ] && continue
    case $(xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null || true) in
      *_NET_WM_WINDOW_TYPE_DIALOG*) refusal=$w ;;
    esac
  done
  [ -n "$refusal" ] && break
  sleep 0.1
done
[ -n "$refusal" ] || { echo "leaving the fold page with 50 was not refused"; exit 1; }
xdotool windowfocus --sync "$refusal" 2>/dev/null || true
sleep 0.5
screenshot "$output/mail-window-settings-refused.png"
xdotool key Return
sleep 0.5
xdotool windowfocus --sync "$sheet" 2>/dev/null || true
xdotool key --clearmodifiers alt+x ctrl+a
xdotool type 200
xdotool key --clearmodifiers alt+n ctrl+a
xdotool type 200
# To the title-line page (fold, fonts, marks, title); the own address goes
# in before the first shown item.
xdotool key --clearmodifiers ctrl+Tab ctrl+Tab ctrl+Tab
sleep 0.5
xdotool key --clearmodifiers alt+i
sleep 0.3
screenshot "$output/mail-window-settings-sheet.png"
# Return in the width edit is the sheet's OK.
xdotool key --clearmodifiers alt+w Return
wait_until_gone "$sheet" || { echo "the sheet stayed open"; exit 1; }
# The open mail follows at once: the same article, one line fewer, no link.
wait_until 10 shown_text_is "$article" $((lines - 1)) 200 0 ||
  { echo "the open mail was not laid out again: $(shown_text) (before: $article $lines $wrap $links)"; exit 1; }
sleep 1
screenshot "$output/mail-window-settings-after.png"
browse_has "TextMaxCols=200" || { echo "BROWSE.DAT lacks the largest fold width"; exit 1; }
browse_has "TextMinCols=200" || { echo "BROWSE.DAT lacks the smallest fold width"; exit 1; }
browse_has "ShowClickable=0" || { echo "BROWSE.DAT still shows links"; exit 1; }
browse_has "ArrayTII=00000000 00000001 00000004 00000005" || { echo "BROWSE.DAT lacks the title items"; exit 1; }
[ -s "$data/BROWSKEY.DAB0" ] || { echo "BROWSKEY.DAB was not written"; exit 1; }

# The keys page (layout, fold, fonts, marks, title, input, keys): F7,
# eighth from the end of the key list, gets "[モード]チェックモード", the
# 48th command.
xdotool key --clearmodifiers alt+t
sleep 0.5
xdotool key b
sheet=$(wait_for_dialog_titled "$app_pid" メールウィンドウ設定 "$work/app.log") || exit 1
xdotool windowfocus --sync "$sheet" 2>/dev/null || true
sleep 0.5
for _ in 1 2 3 4 5 6; do xdotool key --clearmodifiers ctrl+Tab; sleep 0.2; done
xdotool key --clearmodifiers alt+k End
for _ in $(seq 7); do xdotool key Up; done
xdotool key --clearmodifiers alt+g Home
for _ in $(seq 47); do xdotool key Down; done
xdotool key --clearmodifiers alt+b
sleep 0.3
screenshot "$output/mail-window-settings-keys.png"
# Return in the command list is the sheet's OK.
xdotool key --clearmodifiers alt+g Return
wait_until_gone "$sheet" || { echo "the sheet stayed open"; exit 1; }
sleep 1
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers F7
sleep 1
screenshot "$output/mail-window-settings-check-mode.png"
stop_program
browse_has "ViewModeCurrent=600" || { echo "F7 did not switch to the check mode"; exit 1; }

start_program
stop_program
browse_has "TextMaxCols=200" || { echo "the fold width was lost at the restart"; exit 1; }
browse_has "ShowClickable=0" || { echo "the links setting was lost at the restart"; exit 1; }
browse_has "ArrayTII=00000000 00000001 00000004 00000005" || { echo "the title items were lost at the restart"; exit 1; }
echo "screenshots: $output/mail-window-settings-*.png"
