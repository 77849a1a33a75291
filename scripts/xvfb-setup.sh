#!/usr/bin/env bash
# The installer as a person uses it, under its own Xvfb with a throwaway
# home: taruvo-pack makes an installer of three files behind taruvo-setup;
# a new installation (新規: the proposed folders, ｲﾝｽﾄｰﾙする, a desktop
# icon, no release notes) must leave the files, the data folder and the
# desktop entry; then an installer of newer files updates that copy through
# the manual choice of its folder, without a second shortcut.
# The setup program alone, without a payload, first reports its damage.
# A window manager (openbox, when installed) frames the dialogs as on a
# desktop, and every dialog and message box must show painted on the
# screen, not as a black box.
# Usage: xvfb-setup.sh TARUVO_SETUP TARUVO_PACK
set -euo pipefail
setup_program=${1:?taruvo-setup}
pack=${2:?taruvo-pack}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
require_tools Xvfb xdotool xprop xwininfo xwdtopnm pnmcut ppmhist || exit 1
start_xvfb "$work" || exit 1
# It ends with the server.
if command -v openbox >/dev/null; then
  start_window_manager "$work" || exit 1
fi
mkdir -m 700 "$work/run" "$work/home" "$work/home/Desktop"
export XDG_RUNTIME_DIR=$work/run HOME=$work/home QT_QPA_PLATFORM=xcb
unset XDG_DATA_HOME XDG_CONFIG_HOME
use_leak_suppressions
title="タルボ 2.10 のインストール"
program_folder=$HOME/.local/opt/taruvo

# make_installer NAME GENERATION: an installer of three files of that generation.
make_installer() {
  local files=$work/files-$2
  mkdir -p "$files"
  printf '#!/bin/sh\necho taruvo %s\n' "$2" >"$files/taruvo"
  printf '<html><body>release %s</body></html>\n' "$2" >"$files/TARUVO.HTM"
  printf 'text/plain txt\n# %s\n' "$2" >"$files/DefTypes.txt"
  "$pack" --version 2.10 "$setup_program" "$work/$1" "$files"
}

# next_dialog PID TITLE SEEN...: waits for a dialog of the process titled
# exactly TITLE that is none of the windows SEEN (the installer's dialogs
# share the setup title), and for it to show painted, and prints it.
next_dialog() {
  local pid=$1 wanted=$2 w seen
  shift 2
  local deadline=$(wait_deadline 30); while before_deadline "$deadline"; do
    for w in $(xdotool search --onlyvisible --pid "$pid" --name '.' 2>/dev/null || true); do
      for seen in "$@"; do [ "$w" = "$seen" ] && continue 2; done
      case $(xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null || true) in
        *_NET_WM_WINDOW_TYPE_DIALOG*) ;;
        *) continue ;;
      esac
      if [ "$(xdotool getwindowname "$w" 2>/dev/null || true)" = "$wanted" ]; then
        # The installing note shares the title and closes by itself.
        local painted=0
        wait_until_shown_painted "$w" || painted=$?
        [ "$painted" -eq 2 ] && continue
        [ "$painted" -eq 0 ] || { echo "the dialog $wanted is not painted on the screen" >&2; return 1; }
        echo "$w"
        return 0
      fi
    done
    kill -0 "$pid" 2>/dev/null || { echo "the installer ended" >&2; return 1; }
    sleep 0.1
  done
  echo "no new dialog titled $wanted" >&2
  return 1
}

# wait_for_end PID: the installer's exit status, after at most 30 seconds;
# an installer still running then fails the test (left to CTest's limit,
# the wait would hide which step it hung in).
wait_for_end() {
  local deadline=$(wait_deadline 30); while before_deadline "$deadline"; do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$1" 2>/dev/null; then
    echo "the installer did not end; the windows it shows:" >&2
    xdotool search --onlyvisible --pid "$1" --name '.' getwindowname %@ >&2 2>/dev/null || true
    return 124
  fi
  local status=0
  wait "$1" || status=$?
  return "$status"
}

fail() { echo "setup: $*"; exit 1; }

# The setup program without a payload says that its file is damaged (no
# marker: 5) and ends when that is read.
"$setup_program" >"$work/no-payload.log" 2>&1 &
app_pid=$!
message=$(next_dialog "$app_pid" "タルボのインストール") || exit 1
press_key_in "$message" Return
wait_for_end "$app_pid" || fail "the installer without a payload ended with status $?"
app_pid=""

make_installer setup-1 1
"$work/setup-1" >"$work/new-install.log" 2>&1 &
app_pid=$!
main=$(next_dialog "$app_pid" "$title") || exit 1
press_key_in "$main" alt+n
new=$(next_dialog "$app_pid" "$title (新規)" "$main") || exit 1
press_key_in "$new" Return
confirm=$(next_dialog "$app_pid" "$title" "$main" "$new") || exit 1
press_key_in "$confirm" Return
wait_until_gone "$confirm" || exit 1
shortcut=$(next_dialog "$app_pid" "$title" "$main" "$new" "$confirm") || exit 1
press_key_in "$shortcut" Return
wait_until_gone "$shortcut" || exit 1
notes=$(next_dialog "$app_pid" "$title" "$main" "$new" "$confirm" "$shortcut") || exit 1
press_key_in "$notes" Escape
wait_for_end "$app_pid" || { echo "the installer ended with status $?"; exit 1; }
app_pid=""

cmp -s "$work/files-1/taruvo" "$program_folder/taruvo" || fail "the program was not installed"
[ -x "$program_folder/taruvo" ] || fail "the program is not executable"
cmp -s "$work/files-1/TARUVO.HTM" "$program_folder/TARUVO.HTM" || fail "the release notes were not installed"
[ -d "$HOME/Taruvo" ] || fail "no data folder $HOME/Taruvo"
entry=$HOME/Desktop/タルボ.desktop
[ -f "$entry" ] || fail "no desktop entry"
grep -qxF "Exec=$program_folder/taruvo $HOME/Taruvo" "$entry" || { cat "$entry"; fail "the Exec= line"; }
ls -d "$program_folder"/'$$TEMP$$'* 2>/dev/null && fail "a work folder was left"

make_installer setup-2 2
"$work/setup-2" >"$work/update.log" 2>&1 &
app_pid=$!
main=$(next_dialog "$app_pid" "$title") || exit 1
press_key_in "$main" alt+u
question=$(next_dialog "$app_pid" "$title" "$main") || exit 1
press_key_in "$question" Return
choice=$(next_dialog "$app_pid" "$title (バージョンアップ)" "$main" "$question") || exit 1
press_key_in "$choice" alt+m
press_key_in "$choice" Return
manual=$(next_dialog "$app_pid" "$title (バージョンアップ)" "$main" "$question" "$choice") || exit 1
xdotool windowfocus --sync "$manual"
xdotool type --delay 5 "$program_folder"
xdotool key Return
confirm=$(next_dialog "$app_pid" "$title" "$main" "$question" "$choice" "$manual") || exit 1
press_key_in "$confirm" Return
wait_until_gone "$confirm" || exit 1
notes=$(next_dialog "$app_pid" "$title" "$main" "$question" "$choice" "$manual" "$confirm") || exit 1
press_key_in "$notes" Escape
wait_for_end "$app_pid" || { echo "the installer ended with status $?"; exit 1; }
app_pid=""

cmp -s "$work/files-2/taruvo" "$program_folder/taruvo" || fail "the update did not replace the program"
cmp -s "$work/files-2/DefTypes.txt" "$program_folder/DefTypes.txt" || fail "the update did not replace DefTypes.txt"
[ "$(ls "$HOME/Desktop")" = "タルボ.desktop" ] || fail "the update made a shortcut: $(ls "$HOME/Desktop")"
echo "a new installation and an update through the installer's dialogs"
