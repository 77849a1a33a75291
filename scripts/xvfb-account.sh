#!/usr/bin/env bash
# A first start of the real program on an empty data folder, under its own
# Xvfb: the first run opens the sheet for a new account, which is filled in
# by typing (xdotool) for a private Dovecot over TLS (the test authority is
# trusted through SSL_CERT_FILE), the password through its own dialog; a
# later start with -A hands the running program an access, and once it has
# ended and the program has quit, every mail of the server is in the store,
# and ACCOUNT.DAT names the account without its password.
# Usage: xvfb-account.sh PROGRAM SERVERS ARTEFACT_DIR
#   SERVERS: the test's server and check program (tests/app/AccessServers.cpp).
set -euo pipefail
program=${1:?program}
servers=${2:?server program}
artefacts=${3:?artefact folder}
repo=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$artefacts"
artefacts=$(cd "$artefacts" && pwd)
rm -f "$artefacts"/account-*.png
mails=10
password=Corpus-Pa55word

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
fail() {
  echo "$1"
  [ -f "$work/program.log" ] && cat "$work/program.log"
  exit 1
}

# shellcheck source=xvfb-dialogs.sh
. "$repo/scripts/xvfb-dialogs.sh"
require_tools Xvfb xdotool xprop xwd xwdtopnm pnmtopng || exit 1
start_xvfb "$work" || exit 1
mkdir -m 700 "$work/run" "$work/home"
export XDG_RUNTIME_DIR=$work/run HOME=$work/home QT_QPA_PLATFORM=xcb
# No keyring: the password is kept for the run, as the sheet says.
unset XDG_DATA_HOME XDG_CONFIG_HOME
export DBUS_SESSION_BUS_ADDRESS=disabled:
use_leak_suppressions

data="$work/data"
mkdir -p "$data"
start_servers "$work" "$servers" serve-tls "$work/servers" "$mails" || exit 1
port=$(cat "$work/servers/ready")
SSL_CERT_FILE=$(cat "$work/servers/ca-file")
export SSL_CERT_FILE

# window_named PID PATTERN: the first visible window of the program whose
# title matches the shell pattern (xdotool's own match of Japanese text
# depends on the locale).
window_named() {
  local window
  for window in $(xdotool search --all --onlyvisible --pid "$1" --name '.' 2>/dev/null || true); do
    # shellcheck disable=SC2254
    case $(xdotool getwindowname "$window" 2>/dev/null || true) in
      $2) echo "$window"; return 0 ;;
    esac
  done
  return 0
}
# dialog_named PID PATTERN: as window_named, of the dialogs only (the main
# frame, titled "タルボ" too, stands behind start-up's questions).
dialog_named() {
  local window
  for window in $(xdotool search --all --onlyvisible --pid "$1" --name '.' 2>/dev/null || true); do
    [[ $(xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null || true) == *_NET_WM_WINDOW_TYPE_DIALOG* ]] || continue
    # shellcheck disable=SC2254
    case $(xdotool getwindowname "$window" 2>/dev/null || true) in
      $2) echo "$window"; return 0 ;;
    esac
  done
  return 0
}
# wait_named PATTERN: polls for that window (30 s), answering the clock
# check, the data-folder question and the first run's colour check (all
# default to OK) on the way.
wait_named() {
  local found="" window
  local deadline=$(wait_deadline 30); while before_deadline "$deadline"; do
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended early"
    found=$(window_named "$program_pid" "$1")
    [ -n "$found" ] && { echo "$found"; return 0; }
    window=$(dialog_named "$program_pid" 'タルボ*')
    [ -n "$window" ] || window=$(dialog_named "$program_pid" '色の設定の確認*')
    if [ -n "$window" ]; then
      xdotool windowfocus --sync "$window" 2>/dev/null || true
      xdotool key Return
      sleep 0.3
    fi
    sleep 0.1
  done
  fail "no window '$1' appeared"
}
shot() {
  sleep 0.5  # let it paint
  xwd -id "$1" -silent >"$work/shot.xwd"
  xwdtopnm "$work/shot.xwd" 2>/dev/null | pnmtopng >"$2"
}
# Typing into the focused box: xdotool types ASCII reliably in any locale.
type_text() { xdotool type --delay 30 "$1"; }

"$program" -N "$data" >"$work/program.log" 2>&1 &
program_pid=$!

# The first run opens the sheet for a new account over the account list.
sheet=$(wait_named 'アカウントのプロパティ*')
shot "$sheet" "$artefacts/account-sheet-new.png"
xdotool windowfocus --sync "$sheet"
xdotool key alt+m && type_text "joe@example.org"
xdotool key alt+n && type_text "127.0.0.1"
xdotool key Tab ctrl+a && type_text "$port"
xdotool key alt+c && type_text "joe"
xdotool key alt+o && type_text "127.0.0.1"
xdotool key alt+p
dialog=$(wait_named 'パスワード設定変更*')
xdotool windowfocus --sync "$dialog"
type_text "$password"
xdotool key Tab && type_text "$password"
xdotool key Return
deadline=$(wait_deadline 10); while before_deadline "$deadline"; do [ -z "$(window_named "$program_pid" 'パスワード設定変更*')" ] && break; sleep 0.1; done
xdotool windowfocus --sync "$sheet"
shot "$sheet" "$artefacts/account-sheet-filled.png"
xdotool key Return
# The sheet closes and the list shows the new account.
deadline=$(wait_deadline 10); while before_deadline "$deadline"; do [ -z "$(window_named "$program_pid" 'アカウントのプロパティ*')" ] && break; sleep 0.1; done
[ -z "$(window_named "$program_pid" 'アカウントのプロパティ*')" ] || {
  screenshot "$artefacts/account-sheet-refused.png"
  fail "the sheet did not take the account (see account-sheet-refused.png)"
}
list=$(wait_named 'アカウント')
shot "$list" "$artefacts/account-list.png"
xdotool windowfocus --sync "$list"
xdotool key Escape
wait_for_main_frame "$program_pid" "$work/program.log" >/dev/null || exit 1
# What the first run saved: the account as typed, its password nowhere.
"$servers" check-account "$data" "$port" || fail "ACCOUNT.DAT is not the account that was typed"

# The access request of a later start goes to the running program.
status=0
timeout 20 "$program" -N -A "$data" >"$work/later.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { echo "the later start ended with status $status"; cat "$work/later.log"; exit 1; }
deadline=$(wait_deadline 60); while before_deadline "$deadline"; do
  grep -q -a '終了' "$data/ERRORLOG.TXT" 2>/dev/null && break
  sleep 0.1
done
grep -q -a '終了' "$data/ERRORLOG.TXT" || fail "the access did not end"
# The import runs at the next idle pass: wait until NEW/ holds no mail.
deadline=$(wait_deadline 30); while before_deadline "$deadline"; do
  [ -z "$(ls -A "$data/NEW" 2>/dev/null)" ] && break
  sleep 0.1
done
screenshot "$artefacts/account-after-access.png"
kill -TERM "$program_pid"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
touch "$work/servers/stop"
wait "$servers_pid" || true
servers_pid=""
"$servers" check "$data" "$mails" "$work/servers" no-keyring || { echo "check failed"; cat "$data/ERRORLOG.TXT" 2>/dev/null; cat "$work/program.log"; exit 1; }
echo "screenshots in $artefacts: $(cd "$artefacts" && ls account-*.png | tr '\n' ' ')"
