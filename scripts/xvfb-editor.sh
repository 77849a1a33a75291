#!/usr/bin/env bash
# The editor view under Xvfb. "clipboard PROBE": text copied by one process
# is read by another. "input-method PROBE": fcitx5 with mozc, in a session
# bus and a home folder of its own, turns typed romaji into Japanese in the
# view. Exits 77 (skipped) with the reason when fcitx5 cannot start.
set -euo pipefail
mode=$1
probe=$2
here=$(cd "$(dirname "$0")" && pwd)

# Mozc refuses to run as root; the input-method run drops to nobody.
if [ "$mode" = input-method ] && [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || { echo "skipped: running as root without setpriv"; exit 77; }
  exec setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=/nonexistent bash "$0" "$@"
fi

if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] || [ "${TARUVO_EDITOR_BUS:-}" != 1 ]; then
  command -v dbus-run-session >/dev/null || { echo "skipped: dbus-run-session is missing"; exit 77; }
  TARUVO_EDITOR_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi

work=$(mktemp -d)
pids=()
cleanup() {
  local status=$?
  ! declare -F show_logs_on_failure >/dev/null || show_logs_on_failure "$status" "$work"
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work" 2>/dev/null || true; }
  exit "$status"
}
trap cleanup EXIT
# shellcheck source=xvfb-dialogs.sh
source "$here/xvfb-dialogs.sh"
start_xvfb "$work"
export QT_QPA_PLATFORM=xcb

wait_for() { wait_until "$@"; }  # wait_for SECONDS COMMAND...: until the command succeeds

if [ "$mode" = clipboard ]; then
  "$probe" copy "コピーした本文 copied" >"$work/copy.out" 2>"$work/copy.err" &
  pids+=($!)
  wait_for 20 grep -q copied "$work/copy.out" || { echo "the copying probe did not start"; cat "$work/copy.err"; exit 1; }
  got=$("$probe" paste)
  expected=$'コピーした本文 copied\n'
  if [ "$got" != "${expected%$'\n'}" ] && [ "$got" != "$expected" ]; then
    echo "another process read: [$got]"
    exit 1
  fi
  echo "another process read the copied text"
  exit 0
fi

command -v fcitx5 >/dev/null || { echo "skipped: fcitx5 is not installed"; exit 77; }
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME/fcitx5/conf"
cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'PROFILE'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
PROFILE
# Mozc is loaded at start: loaded on demand, once a window already has an
# input context, this fcitx5 fails an assertion.
cat >"$XDG_CONFIG_HOME/fcitx5/config" <<'CONFIG'
[Behavior]
PreloadInputMethod=True
CONFIG
fcitx5 --disable=wayland,waylandim >"$work/fcitx5.log" 2>&1 &
pids+=($!)
# Ask the bus, not fcitx5-remote: a call to the name would start another
# fcitx5 through the bus's service activation.
fcitx_on_bus() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5 2>/dev/null | grep -q true
}
if ! wait_for 30 fcitx_on_bus; then
  echo "skipped: fcitx5 did not start"; tail -20 "$work/fcitx5.log"; exit 77
fi

export QT_IM_MODULE=fcitx
"$probe" edit "$work/text" >"$work/probe.log" 2>&1 &
pids+=($!)
window=""
deadline=$(wait_deadline 20); while before_deadline "$deadline"; do
  window=$(xdotool search --onlyvisible --name taruvo-editor-probe 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the editor probe showed no window"; cat "$work/probe.log"; exit 1; }
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
sleep 0.5
fcitx5-remote -o || true
wait_for 10 bash -c '[ "$(fcitx5-remote)" = 2 ]' || { echo "skipped: fcitx5 would not activate an input method"; exit 77; }
if ! fcitx5-remote -n 2>/dev/null | grep -q mozc; then
  echo "skipped: mozc is not the active input method ($(fcitx5-remote -n 2>/dev/null))"; exit 77
fi
xdotool type --delay 80 nihon
sleep 0.5
xdotool key space
sleep 0.8
xdotool key Return
if wait_for 10 grep -q "日本" "$work/text"; then
  echo "typed: $(cat "$work/text")"
  exit 0
fi
echo "the view holds: [$(cat "$work/text" 2>/dev/null)]"
tail -20 "$work/fcitx5.log"
exit 1
