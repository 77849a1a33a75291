#!/usr/bin/env bash
# The reading pane and the article list of the running program, under its
# own Xvfb, as a reader meets them. The data folder holds one account, a
# reservation whose draft an earlier run left open, and two received mails;
# the newer one carries a web address and a mail address, each on a line of
# its own, and two quoted lines. A recording xdg-open is first on PATH.
#  - The resumed draft's compose window: a click on the address of its To:
#    line opens the send dialog addressed to it.
#  - The mailbox opened from the ベストテン menu shows that mail: its quoted
#    lines are painted in the quote grey (read from a screenshot).
#  - A click on the web address hands exactly that address to xdg-open.
#  - The link menu of the mail address (right click), "メール送信": the send
#    dialog addressed to the link.
#  - A string search for a word of that mail draws its hits in the hit red;
#    the key bound to "next hit" moves the caret to each in turn.
#  - The mail's last line is wider than the pane: End on it scrolls the
#    pane sideways to the link at its end; Home scrolls back.
#  - Both articles selected, a right click on them opens the article list's
#    popup of fifteen commands in five groups.
#  - The reply to both (Ctrl+U) makes a draft to both senders, with the
#    first one's subject, quoting nothing and referring to neither.
# Screenshots stay in OUTPUT_DIR (reading-pane-*.png).
# Usage: xvfb-reading-pane.sh PROGRAM PROBE WRITER OUTPUT_DIR
#   PROBE: tests/app/ComposeProbe.cpp; WRITER: tests/app/CustomizeWriter.cpp.
set -euo pipefail
program=${1:?program}
probe=${2:?probe}
writer=${3:?customisation writer}
output=${4:?output folder}
pixels="$(dirname "$0")/xvfb-pixels.py"

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwd xwdtopnm pamdepth pnmtopng xclip xwininfo || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"
rm -f "$output"/reading-pane-*.png

# The desktop's opener: records what it was handed.
bin="$work/bin"
mkdir -p "$bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$work/opened" >"$bin/xdg-open"
chmod 755 "$bin/xdg-open"

url='https://taruvo.example/page?id=7'
address='friend@example.org'
# Wider than the pane at the window's first size; its link starts past the
# pane's right edge.
far_line="Past the pane's right edge, at the very far end of this line, see http://f.jp/"
data="$work/data"
"$probe" prepare-account "$data"
# J: the reading pane's "next hit" (one-key code 20300).
"$writer" keys "$data" J 20300
printf 'From: Other <other@example.com>\nTo: me@example.com\nDate: Mon, 5 Jun 2023 10:01:00 +0900\nMessage-ID: <rp1@example.com>\nSubject: first\n\nfirst body\n' |
  queue_received "$data" 1 me@example.com U1 1700000001
printf 'From: Sender <sender@example.com>\nTo: me@example.com\nDate: Mon, 5 Jun 2023 11:01:00 +0900\nMessage-ID: <rp2@example.com>\nSubject: second\n\nHello reader,\n%s\n%s\n> quoted line one of the earlier mail\n> quoted line two of the earlier mail\nThe needle is here, and the needle is there.\n%s\n' \
  "$url" "$address" "$far_line" | queue_received "$data" 2 me@example.com U2 1700000002

# shot NAME: the screen as OUTPUT/reading-pane-NAME.png and as
# WORK/NAME.ppm for the pixel reader.
shot() {
  xwd -root -silent | xwdtopnm 2>/dev/null | pamdepth 255 >"$work/$1.ppm"
  pnmtopng "$work/$1.ppm" >"$output/reading-pane-$1.png"
}
# popup_shot WINDOW NAME: the popup menu alone, the same way (the whole
# screen shows it black).
popup_shot() {
  xwd -id "$1" -silent | xwdtopnm 2>/dev/null | pamdepth 255 >"$work/$2.ppm"
  pnmtopng "$work/$2.ppm" >"$output/reading-pane-$2.png"
}
copied_text() { timeout 5 xclip -o -selection clipboard 2>/dev/null | tr -d '\r' || true; }
# send_dialog_to ADDRESS: the send dialog shows, addressed to ADDRESS alone
# (its To box copied out), and is cancelled.
send_dialog_to() {
  local dialog to
  dialog=$(wait_for_dialog_titled "$app_pid" "メール送信（１／２）" "$work/app.log") || return 1
  wait_until_painted "$dialog" || return 1
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key --clearmodifiers alt+o
  xdotool key --clearmodifiers ctrl+a ctrl+c
  to=$(copied_text | tr -d ' <>\n')
  [ "$to" = "$1" ] || { echo "the send dialog is addressed to '$to', not $1"; return 1; }
  press_key_in "$dialog" Escape
  wait_until_gone "$dialog"
}
# lines_of NAME: the reading pane's lines in the screenshot NAME.
lines_of() { python3 "$pixels" lines "$work/$1.ppm"; }

use_leak_suppressions
PATH="$bin:$PATH" QT_QPA_PLATFORM=xcb "$program" -N "$data" >>"$work/app.log" 2>&1 &
app_pid=$!
# The resume question is answered Yes with the start's other questions.
frame=$(wait_for_main_frame "$app_pid" "$work/app.log" "$work/start") || exit 1
xdotool windowfocus --sync "$frame" 2>/dev/null || true

# The compose window shows the draft's To: line with its address as a link.
compose_link() {
  shot compose
  lines_of compose | grep -m1 '^link ' >"$work/compose-link"
}
wait_until 30 compose_link || { echo "the resumed draft shows no address link"; exit 1; }
read -r _ x y <"$work/compose-link"
xdotool mousemove "$x" "$y" click 1
send_dialog_to to@example.jp || exit 1

# ベストテン(&B) → 1: the mailbox the import filed both mails in. The next
# unread article (Ctrl+Down), pressed until the mail shows, ends on the
# last unread one, the mail with the links.
xdotool windowfocus --sync "$frame" 2>/dev/null || true
xdotool key --clearmodifiers alt+b
sleep 0.3
xdotool key 1
# It is shown once its two links start lines of their own (its leftmost
# links).
shown() {
  xdotool key --clearmodifiers ctrl+Down
  sleep 0.3
  shot mail
  lines_of mail >"$work/mail-lines"
  python3 - "$work/mail-lines" <<'PY'
import sys
lines = [line.split() for line in open(sys.argv[1])]
left = min((int(x) for kind, x, _ in lines if kind == 'link'), default=None)
kinds = [(kind, int(x)) for kind, x, _ in lines]
for i in range(len(kinds) - 3):
    if kinds[i] == ('link', left) and kinds[i + 1] == ('link', left):
        sys.exit(0)
sys.exit(1)
PY
}
wait_until 30 shown || { echo "the mail with the links was not shown"; cat "$work/mail-lines"; exit 1; }
# The two lines that start with a link: the web address, then the mail
# address; the quoted lines follow in the quote grey, then a line in black.
read -r url_x url_y address_x address_y < <(python3 - "$work/mail-lines" <<'PY'
import sys
lines = [line.split() for line in open(sys.argv[1])]
left = min(int(x) for kind, x, _ in lines if kind == 'link')
at = next(i for i in range(len(lines) - 1) if lines[i][:2] == lines[i + 1][:2] == ['link', str(left)])
following = [kind for kind, _, _ in lines[at + 2:at + 5]]
if following != ['quote', 'quote', 'text']:
    print(f'the lines after the links are {following}, not two quoted lines in grey and a line in black',
          file=sys.stderr)
    sys.exit(1)
print(lines[at][1], lines[at][2], lines[at + 1][1], lines[at + 1][2])
PY
) || { cat "$work/mail-lines"; exit 1; }

# A click on the web address: xdg-open gets exactly that address.
xdotool mousemove "$url_x" "$url_y" click 1
opened() { [ -s "$work/opened" ]; }
wait_until 30 opened || { echo "a click on the web address reached no xdg-open"; exit 1; }
sleep 0.5
[ "$(cat "$work/opened")" = "$url" ] || { echo "xdg-open was handed: $(cat "$work/opened")"; exit 1; }

# The mail address's link menu: "メール送信" is its first item.
xdotool mousemove "$address_x" "$address_y" click 3
menu=$(wait_for_popup_window) || exit 1
wait_until_painted "$menu" || exit 1
popup_shot "$menu" link-menu
python3 "$pixels" menu "$work/link-menu.ppm" >"$work/link-menu"
read -r items _ <"$work/link-menu"
[ "$items" -ge 3 ] || { echo "the link menu has $items items"; exit 1; }
read -r x y < <(sed -n 2p "$work/link-menu")
read -r left top < <(xwininfo -id "$menu" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { print x, $NF }')
xdotool mousemove $((left + x)) $((top + y)) click 1
send_dialog_to "$address" || exit 1

# The string search (Ctrl+F) for "needle": the mail's two hits are drawn
# in the hit red, and the key bound to "next hit" (J) moves the caret
# from the line's start to the first hit, again to the second: the text
# from the caret to the line's end (Shift+End, copied) shows where it is.
xdotool windowfocus --sync "$frame" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+f
search=$(wait_for_dialog_titled "$app_pid" "文字列検索" "$work/app.log") || exit 1
wait_until_painted "$search" || exit 1
xdotool windowfocus --sync "$search" 2>/dev/null || true
xdotool type --delay 50 needle
xdotool key Return
found=$(wait_for_dialog_titled "$app_pid" "検索終了" "$work/app.log") || exit 1
press_key_in "$found" Return
wait_until_gone "$found" || exit 1
highlighted() {
  shot hits
  lines_of hits | grep -m1 '^hit ' >"$work/hit-line"
}
wait_until 30 highlighted || { echo "the search's hits are not drawn in the hit red"; lines_of hits; exit 1; }
read -r _ _ hit_y <"$work/hit-line"
# The lines' start: a little left of where the link lines' first links begin.
line_x=$((address_x - 10))
# from_line_start PRESSES...: the text from where the keys leave the caret,
# having clicked the hit line's start, to the line's end.
from_line_start() {
  : | xclip -selection clipboard
  xdotool mousemove "$line_x" "$hit_y" click 1
  xdotool key --clearmodifiers "$@" shift+End ctrl+c
  sleep 0.2
  copied_text
}
hit_at() {  # hit_at TEXT PRESSES...
  local text=$1
  shift
  [ "$(from_line_start "$@")" = "$text" ]
}
wait_until 10 hit_at "needle is here, and the needle is there." J ||
  { echo "next hit from the line's start leaves the caret before: $(from_line_start J)"; exit 1; }
wait_until 10 hit_at "needle is there." J J ||
  { echo "next hit twice leaves the caret before: $(from_line_start J J)"; exit 1; }

# The line below the hits is wider than the pane, its link at its end past
# the pane's edge. End on it scrolls the pane sideways: the lines' starts
# leave the pane (the web address's line no longer starts where it did)
# and the link shows; Home brings the lines' starts back.
# links_below NAME: how many lines with link-blue letters the shot holds
# just below the hit line.
links_below() {
  python3 "$pixels" links "$work/$1.ppm" | awk -v top=$((hit_y + 6)) -v bottom=$((hit_y + 30)) \
    '$2 >= top && $2 <= bottom { n++ } END { print n + 0 }'
}
starts_at_url() { lines_of "$1" | grep -q "^link $url_x $url_y\$"; }
xdotool key --clearmodifiers Down End
far_end_shown() {
  shot far-end
  ! starts_at_url far-end && [ "$(links_below far-end)" -gt 0 ]
}
wait_until 10 far_end_shown || { echo "End on the long line does not scroll the pane to its end"; exit 1; }
xdotool key --clearmodifiers Home
starts_back() {
  shot far-home
  starts_at_url far-home
}
wait_until 10 starts_back || { echo "Home does not scroll the pane back to the lines' starts"; exit 1; }

# Both articles selected (編集 → アーティクル → すべてのアーティクルを選択);
# a right click on them opens the article list's popup.
xdotool windowfocus --sync "$frame" 2>/dev/null || true
xdotool key --clearmodifiers alt+e
sleep 0.3
xdotool key i
sleep 0.3
xdotool key exclam
# The shown article's row may be drawn selected already: the selection
# must grow.
shown_rows=$(python3 "$pixels" rows "$work/mail.ppm" | awk 'NR == 1 { print $3 }')
selected() {
  shot selected
  python3 "$pixels" rows "$work/selected.ppm" | head -n 1 >"$work/rows"
  [ -s "$work/rows" ] && [ "$(awk '{ print $3 }' "$work/rows")" -gt "${shown_rows:-0}" ]
}
wait_until 30 selected || { echo "no selected article rows showed"; exit 1; }
read -r x y _ <"$work/rows"
xdotool mousemove "$x" "$y" click 3
menu=$(wait_for_popup_window) || exit 1
wait_until_painted "$menu" || exit 1
popup_shot "$menu" list-menu
read -r items separators < <(python3 "$pixels" menu "$work/list-menu.ppm" | head -n 1)
[ "$items $separators" = "15 4" ] || { echo "the article list's popup has $items items and $separators separators"; exit 1; }
xdotool key Escape
wait_until_gone "$menu" || exit 1

# The reply to both: the send dialog's two steps accepted, the compose
# window's autosave copy is the reply's draft.
xdotool windowfocus --sync "$frame" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+u
dialog=$(wait_for_dialog_titled "$app_pid" "メール送信（１／２）" "$work/app.log") || exit 1
wait_until_painted "$dialog" || exit 1
window_shot "$dialog" "$output/reading-pane-reply-dialog.png"
press_key_in "$dialog" Return
wizard=$(wait_for_dialog_titled "$app_pid" "メール送信（２／２）" "$work/app.log") || exit 1
wait_until_painted "$wizard" || exit 1
press_key_in "$wizard" Return
# The prepared draft's copy is there from the start; the reply's joins it.
reply_copy() {
  "$probe" print-copies "$data" 2>&1 | tr -d '\r' >"$work/copies" || return 1
  [ "$(grep -c '^== ' "$work/copies")" -ge 2 ]
}
wait_until 60 reply_copy || { echo "no reply draft was written"; cat "$work/copies"; exit 1; }
python3 - "$work/copies" <<'PY' || { cat "$work/copies"; exit 1; }
import sys
drafts = open(sys.argv[1], encoding='utf-8').read().split('\n== ')
reply = next(d for d in drafts if not d.lstrip('= ').startswith('26121511300001.'))
head, _, body = reply.partition('\n\n')
problems = []
if 'Subject: Re: first' not in head.splitlines():
    problems.append('the reply does not carry the first selected mail\'s subject')
for sender in ('sender@example.com', 'other@example.com'):
    if not any(line.startswith('To:') and sender in line for line in head.splitlines()):
        problems.append(f'no To: line for {sender}')
for field in ('In-Reply-To:', 'References:'):
    if field.lower() in head.lower():
        problems.append(f'the reply to two mails has {field}')
if 'quoted line' in body or 'needle' in body or 'first body' in body:
    problems.append('the reply to two mails quotes a text')
for problem in problems:
    print(problem, file=sys.stderr)
sys.exit(1 if problems else 0)
PY
shot reply

kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || { echo "the program ended with status $status"; exit 1; }
echo "screenshots: $output/reading-pane-*.png"
