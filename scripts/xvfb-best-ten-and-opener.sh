#!/usr/bin/env bash
# The running program under its own Xvfb, reached as a new user would:
# the ベストテン menu's first item opens the first mailbox of the tree (the
# mail it shows is copied out of the text pane), and the Help menu's FAQ
# page goes to the desktop's opener, a recording xdg-open first on PATH
# that finds nothing to open it with: the program says so with the open
# failure message. Then it ends cleanly, and no stand-in announced itself
# for start-up's steps or the store's notices. Screenshots stay in
# OUTPUT_DIR.
# Usage: xvfb-best-ten-and-opener.sh PROGRAM OUTPUT_DIR
set -euo pipefail
program=${1:?program}
output=${2:?output folder}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwd xwdtopnm pnmtopng xclip || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"
rm -f "$output"/best-ten-*.png

# The desktop's opener: records what it was handed and fails as xdg-open
# does when no application takes the link.
bin="$work/bin"
mkdir -p "$bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\nexit 3\n' "$work/opened" >"$bin/xdg-open"
chmod 755 "$bin/xdg-open"

data="$work/data"
printf 'From: Sender <sender@example.com>\nTo: me@example.com\nDate: Mon, 5 Jun 2023 10:01:00 +0900\nMessage-ID: <bt1@example.com>\nSubject: first\n\nbest ten body line\n' |
  queue_received "$data" 1 me@example.com U1 1700000001

use_leak_suppressions
PATH="$bin:$PATH" QT_QPA_PLATFORM=xcb "$program" -N "$data" >>"$work/app.log" 2>&1 &
app_pid=$!
frame=$(wait_for_main_frame "$app_pid" "$work/app.log" "$output/best-ten") || exit 1
xdotool windowactivate --sync "$frame" 2>/dev/null || xdotool windowfocus --sync "$frame" 2>/dev/null || true
copied_text() { timeout 5 xclip -o -selection clipboard 2>/dev/null | tr -d '\r' || true; }

# ベストテン(&B) → 1: the mailbox the import filed the mail in.
menu_open "$frame" b || exit 1
screenshot "$output/best-ten-menu.png"
xdotool key 1
shown() {
  xdotool key --clearmodifiers ctrl+Down
  sleep 0.3
  xdotool key --clearmodifiers ctrl+a ctrl+c
  copied_text | grep -qF 'best ten body line'
}
wait_until 30 shown || { echo "ベストテン-1 opened no mailbox showing the mail"; screenshot "$output/best-ten-none.png"; exit 1; }
screenshot "$output/best-ten-window.png"

# ヘルプ(&H) → FAQページ(&Q): the opener is asked, fails, and that is told.
xdotool key --clearmodifiers Escape
menu_path "$frame" h q || exit 1
told=$(wait_for_dialog_titled "$app_pid" タルボ "$work/app.log") || { echo "the opener's failure was not told"; exit 1; }
wait_until_painted "$told" || exit 1
window_shot "$told" "$output/best-ten-open-failed.png"
[ "$(cat "$work/opened")" = "https://taruvo.example/faq/" ] || { echo "the opener was handed: $(cat "$work/opened")"; exit 1; }
press_key_in "$told" Return
wait_until_gone "$told" || exit 1

kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || { echo "the program ended with status $status"; cat "$work/app.log"; exit 1; }
if grep -a -E 'not built yet: (WaitingStartupSubsystems|WaitingStoreNotices)' "$work/app.log"; then exit 1; fi
echo "screenshots: $output/best-ten-*.png"
