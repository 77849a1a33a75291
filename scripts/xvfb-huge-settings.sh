#!/usr/bin/env bash
# A sparse 3 GiB file in place of both generations of each settings file
# (BROWSE.DAT, COLORS.DAT, FWDLINES.DAT, TOOLBARS.DAT, FOLDERS.DAB,
# SETTING.DAT) of a data folder a first run made: the program starts under
# a 2 GiB memory limit, tells what it refused in its messages, shows its
# main frame with the defaults, and keeps every file it read aside, whole,
# as NAME0.damaged and NAME1.damaged; what it writes in their place is
# small. COLORS.DAT is read when a colour chooser opens (コントロールセンター
# 設定's fonts page): it tells the damage, then the chooser opens.
# FWDLINES.DAT is read by メール送信設定's forward page: it tells the damage
# too. The recovery point the exit makes copies none of them.
# The limit: without AddressSanitizer an address-space limit of 2 GiB
# (ulimit -v); with it, whose shadow memory needs terabytes of address
# space, no single allocation may exceed 2 GiB (one that would fails, as
# under the limit) and the program's peak resident memory must stay below
# 2 GiB. Screenshots of the messages and the main frame stay in ARTEFACT_DIR.
# Usage: xvfb-huge-settings.sh PROGRAM ARTEFACT_DIR
set -euo pipefail
program=${1:?program}
artefacts=${2:?artefact folder}
mkdir -p "$artefacts"

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwd xwdtopnm pnmtopng || exit 1
start_xvfb "$work" || exit 1
mkdir -m 700 "$work/run" "$work/home"
export XDG_RUNTIME_DIR=$work/run HOME=$work/home QT_QPA_PLATFORM=xcb
unset XDG_DATA_HOME XDG_CONFIG_HOME
use_leak_suppressions
fail() { echo "huge settings: $*"; exit 1; }
data=$work/data
read_files="BROWSE.DAT TOOLBARS.DAT FOLDERS.DAB SETTING.DAT COLORS.DAT FWDLINES.DAT"
limit_bytes=$((2 << 30))
huge_bytes=$((3 << 30))

stop_app() {
  kill -TERM "$app_pid"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

# A first run makes the data folder; its dialogs are answered.
"$program" -N "$data" >"$work/first.log" 2>&1 &
app_pid=$!
wait_for_main_frame "$app_pid" "$work/first.log" >/dev/null || fail "the first run showed no main frame"
stop_app

for name in $read_files; do
  for generation in 0 1; do
    rm -f "$data/$name$generation"
    truncate -s "$huge_bytes" "$data/$name$generation"
  done
done

if grep -qa __asan_init "$program"; then
  export ASAN_OPTIONS="allocator_may_return_null=1:max_allocation_size_mb=$((limit_bytes >> 20))${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  (exec "$program" -N "$data" >"$work/app.log" 2>&1) &
else
  (ulimit -v $((limit_bytes >> 10)) && exec "$program" -N "$data" >"$work/app.log" 2>&1) &
fi
app_pid=$!
frame=$(wait_for_main_frame "$app_pid" "$work/app.log" "$artefacts/huge-settings" 2>"$work/answered.log") ||
  { cat "$work/answered.log"; fail "the program showed no main frame"; }
cat "$work/answered.log"
grep -q '^answering dialog' "$work/answered.log" || fail "the program told nothing of the files it refused"
sleep 1
screenshot "$artefacts/huge-settings-main-frame.png"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended after showing its main frame"
# message_window: a visible window of the program titled as its messages
# are, other than the frame and the sheet open now; fails when there is none.
message_window() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$app_pid" --name '.' 2>/dev/null || true); do
    [ "$w" != "$sheet" ] && [ "$w" != "$frame" ] || continue
    [ "$(xdotool getwindowname "$w" 2>/dev/null || true)" = タルボ ] && { echo "$w"; return 0; }
  done
  return 1
}
# answer_message WINDOW NAME: its picture kept as NAME, then OK.
answer_message() {
  wait_until_painted "$1" || true
  window_shot "$1" "$artefacts/huge-settings-$2.png"
  press_key_in "$1" Return
  wait_until_gone "$1" || fail "the message stayed open"
}

# open_tools_sheet TITLE KEY: the sheet of the ツール menu's item KEY, in
# front (sets `sheet`). A sheet builds every page as it opens, so a page's
# file may be told damaged before the sheet shows: such messages are
# answered and counted in `told`.
open_tools_sheet() {
  local deadline w
  xdotool windowactivate --sync "$frame" 2>/dev/null || xdotool windowfocus --sync "$frame" 2>/dev/null || true
  sleep 1
  xdotool key --clearmodifiers alt+t
  sleep 0.5
  xdotool key "$2"
  sheet=""
  told=0
  deadline=$(wait_deadline 60)
  while [ -z "$sheet" ]; do
    before_deadline "$deadline" || fail "$1 did not open"
    if w=$(message_window); then
      told=$((told + 1))
      answer_message "$w" "$2-opening-message-$told"
      continue
    fi
    # Matched by the shell: xdotool's own match of a Japanese title takes
    # any window in some locales, and so a message that shows just now.
    w=$(find_window_titled "$app_pid" "$1") && [ "$w" != "$frame" ] && sheet=$w
    sleep 0.1
  done
  xdotool windowfocus --sync "$sheet" 2>/dev/null || true
  sleep 0.5
}

# The colour chooser of コントロールセンター設定's fonts page reads
# COLORS.DAT: the damage is told, the file kept aside, the chooser opens.
open_tools_sheet コントロールセンター設定 c
xdotool key --clearmodifiers ctrl+Tab
sleep 0.5
xdotool key --clearmodifiers alt+l
# A message may come first (its title is the program's); the chooser is
# the other window.
chooser=""
deadline=$(wait_deadline 30)
while [ -z "$chooser" ]; do
  before_deadline "$deadline" || fail "the colour chooser did not open"
  if w=$(message_window); then
    told=$((told + 1))
    answer_message "$w" "colour-message-$told"
    continue
  fi
  # A message just mapped is no chooser: it is answered at the next turn.
  for w in $(xdotool search --onlyvisible --pid "$app_pid" --name '.' 2>/dev/null || true); do
    [ "$w" != "$sheet" ] && [ "$w" != "$frame" ] || continue
    [ "$(xdotool getwindowname "$w" 2>/dev/null || true)" = タルボ ] || chooser=$w
  done
  sleep 0.1
done
sleep 0.5
screenshot "$artefacts/huge-settings-colour-chooser.png"
echo "the colour chooser opened after $told message(s): $(xdotool getwindowname "$chooser")"
[ "$told" -ge 1 ] || fail "the colour chooser told nothing of COLORS.DAT"
press_key_in "$chooser" Escape
wait_until_gone "$chooser" || fail "the colour chooser stayed open"
press_key_in "$sheet" Escape
wait_until_gone "$sheet" || fail "コントロールセンター設定 stayed open"

# メール送信設定's forward page reads FWDLINES.DAT: the sheet's pages are
# gone through until its damage is told and the file kept aside. On a
# loaded machine a Ctrl+Tab now and then comes to nothing, so the pages are
# gone round again (Ctrl+Tab wraps) until the deadline, not a fixed count.
open_tools_sheet メール送信設定 w
pages=0
deadline=$(wait_deadline 120)
until [ -e "$data/FWDLINES.DAT0.damaged" ]; do
  before_deadline "$deadline" || fail "no page of メール送信設定 read FWDLINES.DAT after $pages Ctrl+Tab"
  if w=$(message_window); then
    told=$((told + 1))
    answer_message "$w" "forward-message-$told"
  else
    xdotool windowfocus --sync "$sheet" 2>/dev/null || true
    xdotool key --clearmodifiers ctrl+Tab
    pages=$((pages + 1))
    sleep 0.5
  fi
  sleep 0.1
done
[ "$told" -ge 1 ] || fail "メール送信設定 told nothing of FWDLINES.DAT"
echo "the forward page told FWDLINES.DAT's damage after $pages page(s)"
press_key_in "$sheet" Escape
wait_until_gone "$sheet" || fail "メール送信設定 stayed open"
peak_kib=$(awk '/^VmHWM:/ {print $2}' "/proc/$app_pid/status")
[ $((peak_kib << 10)) -lt "$limit_bytes" ] || fail "the program's resident memory reached $peak_kib KiB"
stop_app

for name in $read_files; do
  for generation in 0 1; do
    kept="$data/$name$generation.damaged"
    [ -f "$kept" ] || fail "$name$generation was not kept aside"
    [ "$(stat -c %s "$kept")" = "$huge_bytes" ] || fail "$kept is not the whole file"
    if [ -e "$data/$name$generation" ]; then
      size=$(stat -c %s "$data/$name$generation")
      [ "$size" -lt 1048576 ] || fail "$name$generation is still $size bytes"
    fi
  done
done
# The exit's recovery point holds no copy of them (a copy at every exit
# would fill the disk).
copies=$(find "$data/RecoverPoints" -type f -size +1M 2>/dev/null || true)
[ -z "$copies" ] || fail "the recovery point copied huge files: $copies"
echo "the program started with 3 GiB settings files under a 2 GiB limit (peak $peak_kib KiB), told them and kept them aside"
