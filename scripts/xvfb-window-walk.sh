#!/usr/bin/env bash
# The window walk: the real program under its own Xvfb with openbox, on a
# data folder with two accounts, mail sorted into a mailbox of each and a
# reservation, driven through the window commands a person uses (a mailbox
# opened by a double-click in the tree and by Ctrl+Shift+I, ウィンドウ →
# 新しいウィンドウを開く, 重ねて表示, 並べて表示, すべてのウィンドウを閉じる,
# a child window maximised by a double-click on its title bar and restored
# by the button in the menu bar, an editor opened for a new mail, a reply
# and テキスト修正, ファイル → タルボの終了 answered いいえ, and the quit
# answered はい and a new start on the saved workspace), first in a fixed
# order, or, given a seed, in a random order of TARUVO_WALK_STEPS (60)
# steps. After every step every open window is checked against what a
# person needs of it (scripts/xvfb-window-report.py check): wholly inside
# the area and on the screen, at least its usable size, each of its panes
# (list, text, tree) a few rows high and wide, its title the mailbox's or
# the mail's and never an internal file name, every dialog's buttons on the
# screen. The child windows live inside the main frame, where the X tools
# do not see them: the program reports them itself (TARUVO_WINDOW_REPORT,
# app/frames/WindowReport.h). A failure names the seed, the step and the
# window's geometry and leaves a screenshot of the screen in OUTPUT_DIR;
# with TARUVO_WALK_KEEP_GOING=1 the walk goes on after a failed step (to
# see every fault at once) and fails at its end.
# Usage: xvfb-window-walk.sh PROGRAM PROBE CORPUS_DIR OUTPUT_DIR WIDTHxHEIGHT fixed|SEED
#   PROBE: the compose probe, which writes the accounts and the reservation;
#   CORPUS_DIR: the shared mail corpus, whose Japanese mail joins the first
#   account's.
set -euo pipefail
program=${1:?program}
probe=${2:?probe}
corpus=${3:?corpus folder}
# The shared folder may live elsewhere, as the other tests allow.
[ -n "${TARUVO_SHARED:-}" ] && corpus="$TARUVO_SHARED/corpus/mail-fixtures"
output=${4:?output folder}
xvfb_screen=${5:?screen size}
order=${6:?fixed or a seed}
here=$(cd "$(dirname "$0")" && pwd)
japanese="$corpus/multi_charset/japanese_iso_2022.eml"
[ -r "$japanese" ] || { echo "no corpus mail at $japanese"; exit 1; }

# shellcheck source=xvfb-dialogs.sh
. "$here/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwininfo xwd xwdtopnm pnmtopng openbox python3 || exit 1
start_xvfb "$work" || exit 1
start_window_manager "$work" || exit 1
mkdir -p "$output"
label="window-walk-$xvfb_screen-$order"
rm -f "$output/$label"-*.png

# Two accounts (Probe, me@example.com; Second, you@example.com), a
# reservation of the first, and mail of each in the queue, which the start
# imports and the sort puts into a mailbox per account.
data="$work/data"
"$probe" prepare-accounts "$data"
n=0
for account in me@example.com you@example.com; do
  for _ in 1 2 3 4 5 6; do
    n=$((n + 1))
    printf 'From: Sender %d <sender%d@example.com>\nTo: %s\nDate: Mon, 5 Jun 2023 10:%02d:00 +0900\nMessage-ID: <walk%d@example.com>\nSubject: walk mail %d\nMIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\n\nbody of mail %d\n' \
      "$n" "$n" "$account" "$n" "$n" "$n" "$n" | queue_received "$data" "$n" "$account" "U$n" $((1700000000 + n))
  done
done
# The corpus's Japanese mail among the first account's.
queue_received "$data" 20 me@example.com U20 1600000000 <"$japanese"

export TARUVO_WINDOW_REPORT=$work/report.json
report_file=$TARUVO_WINDOW_REPORT
# The system's Python, called a few times a step: a version manager's shim
# in front of it can take most of a second a call.
walk_python=/usr/bin/python3
[ -x "$walk_python" ] || walk_python=python3
report() { "$walk_python" "$here/xvfb-window-report.py" "$1" "$report_file" "${@:2}"; }

# take_report: asks the program for its window report, waits for it and
# reads what the walk steers by into variables (xvfb-window-report.py
# state): all (the child windows), editors, mailboxes, kind, title, base
# (the title without a further window's ":n") and maximized of the active
# window, open (the open mailboxes' names), page (the control center's),
# dialogs and menus (how many are shown).
take_report() {
  fetch_report || return 1
  eval "$(report state)"
}
# fetch_report: the report alone.
fetch_report() {
  rm -f "$report_file"
  : >"$report_file.request"
  local deadline=$(wait_deadline 10); while before_deadline "$deadline"; do
    [ ! -e "$report_file.request" ] && [ -s "$report_file" ] && return 0
    kill -0 "$app_pid" 2>/dev/null || { echo "the program ended" >&2; return 1; }
    sleep 0.03
  done
  echo "the program wrote no window report" >&2
  return 1
}

# settle: reports until two in a row are the same (a step's placements may
# follow it through the event queue).
settle() {
  fetch_report || return 1
  cp "$report_file" "$work/previous.json"
  local deadline=$(wait_deadline 10); while before_deadline "$deadline"; do
    sleep 0.1
    fetch_report || return 1
    if cmp -s "$report_file" "$work/previous.json"; then
      eval "$(report state)"
      return 0
    fi
    cp "$report_file" "$work/previous.json"
  done
  eval "$(report state)"
}

# report_until PREDICATE ARGS...: reports until the predicate holds, for up
# to SECONDS_TO_WAIT (15); fails when it never does.
report_until() {
  local deadline=$(wait_deadline "${SECONDS_TO_WAIT:-15}"); while before_deadline "$deadline"; do
    take_report || return 1
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Predicates on the last report.
dialog_shown() { [ "$dialogs" -gt 0 ]; }
no_dialog_shown() { [ "$dialogs" -eq 0 ]; }
page_is() { [ "$page" = "$1" ]; }
active_is_mailbox() { [ "$kind" = mailbox ] && [ "$base" = "$1" ]; }
active_is_editor() { [ "$kind" = editor ]; }
mailboxes_are() { [ "$mailboxes" -eq "$1" ]; }
none_open() { [ "$all" -eq 0 ]; }
is_maximized() { [ "$maximized" = 1 ]; }
not_maximized() { [ -n "$kind" ] && [ "$maximized" = 0 ]; }
# With a report of their own, for wait_until.
menus_at_least() { take_report && [ "$menus" -ge "$1" ]; }
# (A quit without questions ends the program with its menu.)
no_menu_shown() { kill -0 "$app_pid" 2>/dev/null || return 0; take_report && [ "$menus" -eq 0 ]; }

# Failures: the step, the seed, the faults with the windows' geometry, the
# report and a screenshot; the walk ends unless told to go on.
failures=0
step=0
step_name=start
fail_step() {
  failures=$((failures + 1))
  local shot="$output/$label-step$step.png"
  screenshot "$shot" || true
  {
    echo "FAILED: screen $xvfb_screen, order $order, step $step ($step_name):"
    printf '  %s\n' "$@"
    echo "  the child windows (kind, active, maximised, x y w h, title):"
    report windows 2>/dev/null | sed 's/^/    /' || true
    echo "  the report: $(cat "$report_file" 2>/dev/null || true)"
    echo "  screenshot: $shot"
  } >&2
  [ "${TARUVO_WALK_KEEP_GOING:-0}" = 1 ] || exit 1
}
# check_windows: the invariants over every open window, on a settled report.
check_windows() {
  settle || { fail_step "no report of the windows"; return; }
  local faults
  local how=()
  [ "$tiled" = 1 ] && how=(--tiled)
  if ! faults=$(report check "${how[@]}"); then
    local lines=()
    mapfile -t lines <<<"$faults"
    fail_step "${lines[@]}"
  fi
}

focus_frame() { xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true; }
# menu KEY ITEM...: the frame's menu by its access key, then the items'
# keys, each submenu waited for; the menus are gone when it returns.
menu() {
  local key=$1 depth=1
  shift
  focus_frame
  xdotool key --clearmodifiers "alt+$key"
  wait_until 10 menus_at_least 1 || { fail_step "Alt+$key opened no menu"; return 1; }
  while [ $# -gt 1 ]; do
    xdotool key "$1"
    depth=$((depth + 1))
    wait_until 10 menus_at_least "$depth" || { fail_step "the key $1 opened no submenu"; return 1; }
    shift
  done
  xdotool key "$1"
  wait_until 10 no_menu_shown || { fail_step "the menu stayed open after the key $1"; return 1; }
}
# click_at X Y [COUNT] [BUTTON]: a person's click (two: a double-click).
click_at() {
  xdotool mousemove "$1" "$2"
  sleep 0.1
  xdotool click --repeat "${3:-1}" --delay 60 "${4:-1}"
}
# answer TEXT: clicks the shown dialog's button TEXT (はい, いいえ).
answer() {
  report_until dialog_shown || { fail_step "no question was asked"; return 1; }
  local point
  point=$(report button "$1") || { fail_step "the question has no button $1: $(report dialogs)"; return 1; }
  # The question as it is asked: every window and its buttons checked.
  check_windows
  # shellcheck disable=SC2086
  click_at $point
}

# The steps. Each waits for what it did to show, then the walk checks.
mailbox_page() {
  take_report
  page_is mailboxes && return 0
  menu v g g
  report_until page_is mailboxes || fail_step "the control center did not show its mailbox page"
}
open_in_tree() {  # NAME
  local point tries
  mailbox_page
  for tries in 1 2; do
    take_report
    point=$(report tree-row "$1") || { fail_step "the tree shows no mailbox $1: $(report tree-names | tr '\n' ',')"; return; }
    # shellcheck disable=SC2086
    click_at $point 2
    SECONDS_TO_WAIT=10 report_until active_is_mailbox "$1" && return 0
  done
  fail_step "a double-click on $1 in the tree opened no window titled $1 (the active one: $title)"
}
open_receiving() {
  focus_frame
  xdotool key --clearmodifiers ctrl+shift+i
  report_until active_is_mailbox "$receiving" ||
    fail_step "Ctrl+Shift+I opened no window titled $receiving (the active one: $title)"
}
new_window() {
  local before
  take_report
  before=$mailboxes
  menu w n
  report_until mailboxes_are $((before + 1)) || fail_step "新しいウィンドウを開く opened no further window"
}
maximize() {
  local point
  take_report
  point=$(report title-bar) || { fail_step "no active window to maximise"; return; }
  # shellcheck disable=SC2086
  click_at $point 2
  report_until is_maximized || fail_step "a double-click on the title bar did not maximise the window"
}
restore() {
  take_report
  local corner
  corner=$("$walk_python" -c 'import json,sys; r=json.load(open(sys.argv[1])).get("controls"); print(*(r or []))' "$report_file")
  [ -n "$corner" ] || { fail_step "the menu bar shows no buttons of a maximised window"; return; }
  read -r cx cy cw ch <<<"$corner"
  # The middle of the three buttons (minimise, restore, close).
  click_at $((cx + cw / 2)) $((cy + ch / 2))
  report_until not_maximized || fail_step "the restore button did not restore the window"
}
# After 並べて表示 the windows share the area by their number, until they
# are arranged anew: an editor's button row may then be cut short.
tiled=0
cascade() { menu w c; tiled=0; }
tile() { menu w t; tiled=1; }
close_all() {
  tiled=0
  menu w x
  # An editor asks before it closes: はい.
  local deadline=$(wait_deadline 30); while before_deadline "$deadline"; do
    take_report
    none_open && return 0
    if dialog_shown; then answer はい || return; fi
    sleep 0.1
  done
  fail_step "すべてのウィンドウを閉じる left windows open"
}
# The send dialog's two steps, each checked as it shows, accepted with Return.
send_dialog() {  # SUBJECT (empty: as offered)
  local dialog
  dialog=$(wait_for_window_titled "$app_pid" "メール送信（１／２）" "$work/app.log") || { fail_step "no send dialog"; return 1; }
  xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  check_windows
  if [ -n "$1" ]; then
    xdotool key --clearmodifiers alt+o
    xdotool type 'friend@example.com'
    xdotool key --clearmodifiers alt+t
    xdotool type "$1"
  fi
  press_key_in "$dialog" Return
  dialog=$(wait_for_window_titled "$app_pid" "メール送信（２／２）" "$work/app.log") || { fail_step "no second step of the send dialog"; return 1; }
  xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  check_windows
  press_key_in "$dialog" Return
  wait_until_gone "$dialog" || true
  report_until active_is_editor || fail_step "the send dialog opened no editor"
}
editor_new() {
  menu a n
  send_dialog "walk $step"
}
editor_reply() {
  local point
  take_report
  point=$(report list-row) || { fail_step "the mailbox window lists no mail to reply to"; return; }
  # shellcheck disable=SC2086
  click_at $point
  xdotool key --clearmodifiers ctrl+u
  send_dialog ""
}
editor_text() {
  local point
  take_report
  page_is todo || { menu v g r; report_until page_is todo || { fail_step "the control center did not show its to-do page"; return; }; }
  # Row 0 is the root, 1 the first account, 2 its first reservation.
  point=$(report page-row 2) || { fail_step "the to-do page lists no reservation"; return; }
  # shellcheck disable=SC2086
  click_at $point 1 3
  wait_until 10 menus_at_least 1 || { fail_step "the reservation's menu did not open"; return; }
  xdotool key g
  report_until active_is_editor || fail_step "テキスト修正 opened no editor"
}
# The windows as a cancelled quit must leave them: each one's title, kind,
# state and geometry (the window that asked may come to the front).
arrangement() { report layout | sed 's/ ; /\n/g; s/|[01]|\([01]|[01]|\)/|\1/g' | sort | tr '\n' ';'; }
quit_cancel() {
  local before after
  settle
  before=$(arrangement)
  menu f x
  answer いいえ || return
  report_until no_dialog_shown || { fail_step "the question stayed after いいえ"; return; }
  settle
  after=$(arrangement)
  [ "$before" = "$after" ] || fail_step "the cancelled quit changed the windows" "before: $before" "after:  $after"
}
restart() {
  local before after status=0
  settle
  before=$open
  tiled=0
  menu f x
  # Each question (an open editor's) answered はい, until the program ends.
  local deadline=$(wait_deadline 60); while before_deadline "$deadline"; do
    kill -0 "$app_pid" 2>/dev/null || break
    if take_report 2>/dev/null && dialog_shown; then answer はい || true; fi
    sleep 0.2
  done
  kill -0 "$app_pid" 2>/dev/null && { fail_step "the program did not end"; return; }
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || { echo "the program ended with status $status"; cat "$work/app.log"; exit 1; }
  start_program
  settle
  after=$open
  [ "$before" = "$after" ] || fail_step "the saved workspace came back with other mailbox windows" \
    "before the quit: $before" "after the start: $after"
}

# run STEP ARGS...: one step of the walk, numbered and checked.
run() {
  local began=${EPOCHREALTIME/./} tenths
  step=$((step + 1))
  step_name="$*"
  echo "step $step: $*"
  "$@"
  check_windows
  tenths=$(((${EPOCHREALTIME/./} - began) / 100000))
  echo "  step $step took $((tenths / 10)).$((tenths % 10)) s"
}

use_leak_suppressions
walk_began=$EPOCHSECONDS
start_program
take_report
check_windows
# The mailboxes of the tree: the sort made one for each account's mail.
# Ctrl+Shift+I opens the first account's, where its mail is received.
mapfile -t mailboxes < <(report tree-names)
[ "${#mailboxes[@]}" -ge 2 ] || { echo "the tree shows ${#mailboxes[@]} mailboxes: ${mailboxes[*]}"; exit 1; }
receiving=me@example.com
first=${mailboxes[0]}
second=${mailboxes[1]}
[ "$first" = "$receiving" ] || { echo "the tree's first mailbox is $first, not $receiving"; exit 1; }
echo "screen $xvfb_screen; mailboxes: ${mailboxes[*]}; the receiving one: $receiving"

if [ "$order" = fixed ]; then
  run open_receiving
  run open_in_tree "$second"
  run new_window
  run open_in_tree "$first"
  run tile
  run cascade
  run maximize
  run restore
  run close_all
  run open_in_tree "$second"
  run maximize
  run editor_new
  run restore
  run quit_cancel
  run open_in_tree "$first"
  run editor_reply
  run quit_cancel
  run close_all
  run editor_text
  run open_in_tree "$second"
  run cascade
  run quit_cancel
  run restart
  run tile
  run restart
else
  [[ $order =~ ^[0-9]+$ ]] || { echo "the order is fixed or a seed, not $order"; exit 1; }
  steps=${TARUVO_WALK_STEPS:-60}
  echo "seed $order, $steps steps"
  RANDOM=$order
  while [ "$step" -lt "$steps" ]; do
    take_report
    # The steps that make sense now, some of them weighted.
    choices=()
    # At most four windows: tiled, each keeps a usable size on the small screen.
    if [ "$all" -lt 4 ]; then choices+=(open-first open-second open-receiving open-first); fi
    [ "$kind" = mailbox ] && [ "$all" -lt 4 ] && choices+=(new-window)
    if [ -n "$kind" ]; then
      if [ "$maximized" = 1 ]; then choices+=(restore restore); else choices+=(maximize); fi
    fi
    [ "$all" -gt 0 ] && choices+=(cascade tile cascade tile close-all)
    if [ "$editors" -lt 2 ] && [ "$all" -lt 4 ]; then
      choices+=(editor-text)
      # A new mail and a reply start from a mailbox window.
      [ "$kind" = mailbox ] && choices+=(editor-new editor-reply)
    fi
    [ "$editors" -gt 0 ] && choices+=(quit-cancel quit-cancel)
    # A new start takes as long as several steps: now and then.
    [ $((RANDOM % 3)) -eq 0 ] && choices+=(restart)
    choice=${choices[$((RANDOM % ${#choices[@]}))]}
    case $choice in
      open-first) run open_in_tree "$first" ;;
      open-second) run open_in_tree "$second" ;;
      open-receiving) run open_receiving ;;
      new-window) run new_window ;;
      maximize) run maximize ;;
      restore) run restore ;;
      cascade) run cascade ;;
      tile) run tile ;;
      close-all) run close_all ;;
      editor-new) run editor_new ;;
      editor-text) run editor_text ;;
      editor-reply) run editor_reply ;;
      quit-cancel) run quit_cancel ;;
      restart) run restart ;;
    esac
  done
fi

stop_program
[ "$failures" -eq 0 ] || { echo "$failures step(s) failed (order $order, screen $xvfb_screen)"; exit 1; }
echo "the window walk passed: order $order, $step steps, screen $xvfb_screen, $((EPOCHSECONDS - walk_began)) s"
