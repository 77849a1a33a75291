#!/usr/bin/env bash
# An access of the running program, under its own Xvfb: a private Dovecot
# holds fifty corpus mails behind a relay that slows it down, a private
# Postfix takes five reservations of the to-do list, ACCOUNT.DAT names both;
# the program starts on that data folder (first-run dialogs answered), the
# access button of its toolbar is pressed, the status window is
# photographed while the access runs, and once it has ended and the program
# has quit, every mail is in the store exactly once, no server item is left
# new, NEW/ is empty, every reservation went out once and is marked sent,
# and (run inside scripts/with-test-keyring.sh) the password has moved from
# ACCOUNT.DAT into the keyring.
# After the access the account list's server-mails dialog reserves one mail
# for download, which INSERVER.DAT then says.
# Usage: xvfb-access.sh PROGRAM SERVERS ARTEFACT_DIR
#   SERVERS: the test's server and check program (tests/app/AccessServers.cpp).
set -euo pipefail
program=${1:?program}
servers=${2:?server program}
artefacts=${3:?artefact folder}
repo=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$artefacts"
artefacts=$(cd "$artefacts" && pwd)
rm -f "$artefacts"/access-*.png
mails=50

work=$(mktemp -d)
chmod 755 "$work"
xvfb_pid=""
program_pid=""
servers_pid=""
cleanup() {
  local status=$?
  # A test that passed still fails when a stand-in spoke for a built part.
  if [ "$status" -eq 0 ] && declare -F check_waiting_lines >/dev/null && ! check_waiting_lines "$work"/*.log; then
    status=1
  fi
  ! declare -F show_logs_on_failure >/dev/null || show_logs_on_failure "$status" "$work"
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  touch "$work/servers/stop" 2>/dev/null || true
  [ -n "$servers_pid" ] && wait "$servers_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
  [ "$status" -eq 0 ] || exit "$status"
}
trap cleanup EXIT

# shellcheck source=xvfb-dialogs.sh
. "$repo/scripts/xvfb-dialogs.sh"
require_tools Xvfb xdotool xprop xwd xwdtopnm pnmtopng ppmhist || exit 1
start_xvfb "$work" || exit 1
mkdir -m 700 "$work/run" "$work/home"
export QT_QPA_PLATFORM=xcb
keyring=no-keyring
if [ -n "${TARUVO_TEST_HOME:-}" ] && [ "${DBUS_SESSION_BUS_ADDRESS:-disabled:}" != disabled: ]; then
  # The keyring's session gave us a home and a bus of our own.
  keyring=keyring
else
  export XDG_RUNTIME_DIR=$work/run HOME=$work/home
  unset XDG_DATA_HOME XDG_CONFIG_HOME DBUS_SESSION_BUS_ADDRESS
fi
use_leak_suppressions

data="$work/data"
start_servers "$work" "$servers" serve "$work/servers" "$data" "$mails" || exit 1

# The program trusts the test authority that signed the servers' certificates.
SSL_CERT_FILE=$(cat "$work/servers/ca-file")
export SSL_CERT_FILE
"$program" -N "$data" >"$work/program.log" 2>&1 &
program_pid=$!
frame=$(wait_for_main_frame "$program_pid" "$work/program.log" "$artefacts/access") || exit 1

# The status window among the program's visible windows, by its title (in
# the shell: xdotool's own match of Japanese text depends on the locale).
status_window() {
  local window
  for window in $(xdotool search --onlyvisible --pid "$program_pid" --name '.' 2>/dev/null || true); do
    case $(xdotool getwindowname "$window" 2>/dev/null || true) in
      オートパイロットステータス*) echo "$window"; return 0 ;;
    esac
  done
  return 0
}
# The toolbar's access button opens the Access dialog, whose Return starts
# the access (clearing the new marks, as the dialog's default says); the
# status window shows. The clear-new time must be this start's or later:
# a second passes first, so that it differs from the first run's.
sleep 1
access_started=$(date +%s)
press_access_button "$program_pid" "$frame" "$artefacts/access-dialog.png" || exit 1
shown=""
deadline=$(wait_deadline 30); while before_deadline "$deadline"; do
  shown=$(status_window)
  [ -n "$shown" ] && break
  sleep 0.1
done
[ -n "$shown" ] || { echo "no status window appeared"; screenshot "$artefacts/access-no-status.png"; exit 1; }
sleep 1
# The window alone: the picture of the whole screen leaves it black.
xwd -id "$shown" -silent >"$work/status.xwd"
xwdtopnm "$work/status.xwd" 2>/dev/null | pnmtopng >"$artefacts/access-status-window.png"
# The end of the access is written to ERRORLOG.TXT (and the window closes
# itself, CloseAPSWindow).
deadline=$(wait_deadline 60); while before_deadline "$deadline"; do
  grep -q -a '終了' "$data/ERRORLOG.TXT" 2>/dev/null && break
  sleep 0.1
done
grep -q -a '終了' "$data/ERRORLOG.TXT" || { echo "the access did not end"; cat "$work/program.log"; exit 1; }
# The import runs at the next idle pass.
sleep 2
screenshot "$artefacts/access-after.png"
# The mails stay on the server: the account list's "サーバー内メール" shows
# them, and one is reserved for download through the list's popup menu.
xdotool windowfocus --sync "$frame" 2>/dev/null || true
xdotool key --clearmodifiers alt+t
xdotool key a
accounts=$(wait_for_window_titled "$program_pid" "アカウント" "$work/program.log") || exit 1
wait_until_painted "$accounts" || exit 1
press_key_in "$accounts" alt+s
mails_dialog=$(wait_for_window_titled "$program_pid" "サーバー側にある受信メール" "$work/program.log") || exit 1
wait_until_painted "$mails_dialog" || exit 1
press_key_in "$mails_dialog" space
press_key_in "$mails_dialog" Menu
sleep 0.5
xdotool key Down Down Return
sleep 0.5
window_shot "$mails_dialog" "$artefacts/access-server-mails.png"
press_key_in "$mails_dialog" Return
deadline=$(wait_deadline 10); while before_deadline "$deadline"; do
  find_window_titled "$program_pid" "サーバー側にある受信メール" >/dev/null || break
  sleep 0.1
done
press_key_in "$accounts" Escape
"$servers" check-reserved "$data" 1 || { echo "no mail was reserved for download"; exit 1; }
kill -TERM "$program_pid"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || { echo "the program ended with status $status"; cat "$work/program.log"; exit 1; }
touch "$work/servers/stop"
wait "$servers_pid" || true
servers_pid=""

"$servers" check "$data" "$mails" "$work/servers" "$keyring" || { echo "check failed"; cat "$work/program.log"; exit 1; }
"$servers" check-cleared "$data" "$access_started" || { echo "the access's clear of the new marks was lost"; exit 1; }
# The download reservation told the to-do page through the program's own
# store notices, and start-up ran its own steps: no stand-in announced
# itself for either.
if grep -a -E 'not built yet: (WaitingStoreNotices|WaitingStartupSubsystems)' "$work/program.log"; then exit 1; fi
echo "screenshots in $artefacts: $(cd "$artefacts" && ls access-*.png | tr '\n' ' ')"
