#!/usr/bin/env bash
# The window walk: the real program under its own Xvfb with openbox, on a
# data folder with two accounts, mail sorted into a mailbox of each and a
# reservation, driven through the window commands a person uses (a mailbox
# opened by a double-click in the tree and by Ctrl+Shift+I, ウィンドウ →
# 新しいウィンドウを開く, 重ねて表示, 並べて表示, すべてのウィンドウを閉じる,
# a child window maximised by a double-click on its title bar and restored
# by the button in the menu bar, an editor opened for a new mail, a reply
# and テキスト修正, ファイル → タルボの終了 answered いいえ, and the quit
# answered はい, a new start on the saved workspace, and the main frame
# dragged down smaller than its windows and back), first in a fixed
# order, or, given a seed, in a random order of TARUVO_WALK_STEPS (60)
# steps. After every step every open window is checked against what a
# person needs of it (scripts/xvfb-window-report.py): wholly inside the
# area and on the screen, at least its usable size, each of its panes
# (list, text, tree) a few rows high and wide (a mailbox's list keeps its
# height as the window gets smaller, so its two panes together), its title the mailbox's or
# the mail's and never an internal file name, every dialog's buttons on the
# screen. After 重ねて表示 and 並べて表示 no two windows lie at one place and
# every title bar shows, and after a tiling where the windows can share the
# area none lies over another; a window that opens without a saved place
# (a mailbox not shown before) does not open exactly over another. The walk also checks that the bar opens at its default
# 200 pixels at the first start. The child windows live inside the main frame, where the X tools
# do not see them: the program reports them itself (TARUVO_WINDOW_REPORT,
# app/frames/WindowReport.h). A failure names the seed, the step and the
# window's geometry and leaves a screenshot of the screen in OUTPUT_DIR;
# with TARUVO_WALK_KEEP_GOING=1 the walk goes on after a failed step (to
# see every fault at once) and fails at its end.
# This script prepares the screen and the data; the walk itself is one
# process (scripts/xvfb-window-walk.py), which gives the keys and clicks
# through xdotool's library and reads the reports in itself: a process
# started for every key and every look at a report made up most of the
# walk's time.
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

# Two accounts (Probe, me@example.com; Second, yamada.taro@example.test,
# whose mailbox's long row the control center's bar, 200 pixels at the first
# start, cuts), a reservation of the first, and mail of each in the
# queue, which the start imports and the sort puts into a mailbox per account.
data="$work/data"
"$probe" prepare-accounts "$data"
n=0
for account in me@example.com yamada.taro@example.test; do
  for _ in 1 2 3 4 5 6; do
    n=$((n + 1))
    printf 'From: Sender %d <sender%d@example.com>\nTo: %s\nDate: Mon, 5 Jun 2023 10:%02d:00 +0900\nMessage-ID: <walk%d@example.com>\nSubject: walk mail %d\nMIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\n\nbody of mail %d\n' \
      "$n" "$n" "$account" "$n" "$n" "$n" "$n" | queue_received "$data" "$n" "$account" "U$n" $((1700000000 + n))
  done
done
# The corpus's Japanese mail among the first account's.
queue_received "$data" 20 me@example.com U20 1600000000 <"$japanese"

export TARUVO_WINDOW_REPORT=$work/report.json
# The system's Python: a version manager's shim in front of it can take
# most of a second to start.
walk_python=/usr/bin/python3
[ -x "$walk_python" ] || walk_python=python3

use_leak_suppressions
status=0
"$walk_python" "$here/xvfb-window-walk.py" "$program" "$data" "$work" "$output" "$label" "$xvfb_screen" "$order" ||
  status=$?
# A program the driver could not end itself (it was killed) is ended by the clean-up.
[ -s "$work/app.pid" ] && app_pid=$(cat "$work/app.pid")
exit "$status"
