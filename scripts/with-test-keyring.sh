#!/usr/bin/env bash
# Runs a command inside a D-Bus session of its own with a Secret Service
# (gnome-keyring-daemon) whose login keyring is unlocked with a test password,
# in a throw-away home and XDG folders. With --no-keyring the command runs in
# the same throw-away home with no session bus at all. After the command the
# session ends, the daemon goes with it and the folders are removed.
# Usage: with-test-keyring.sh [--no-keyring] command args...
set -euo pipefail

mode=keyring
if [ "${1:-}" = "--no-keyring" ]; then
  mode=none
  shift
fi

top=$(mktemp -d "${TMPDIR:-/tmp}/taruvo-keyring.XXXXXX")
trap 'rm -rf "$top"' EXIT
export HOME="$top/home"
export XDG_DATA_HOME="$top/data" XDG_CONFIG_HOME="$top/config" XDG_CACHE_HOME="$top/cache"
export XDG_RUNTIME_DIR="$top/run"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$top" "$XDG_RUNTIME_DIR"
# The test can check which files appeared in the home while it ran.
export TARUVO_TEST_HOME="$top"
unset DISPLAY WAYLAND_DISPLAY GNOME_KEYRING_CONTROL
export XDG_CURRENT_DESKTOP=GNOME

if [ "$mode" = none ]; then
  unset DBUS_SESSION_BUS_ADDRESS
  # No autolaunch of a bus either.
  export DBUS_SESSION_BUS_ADDRESS=disabled:
  "$@"
  exit $?
fi

inner='
set -e
printf "%s" "taruvo-test-keyring" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
# Wait until the daemon has taken its name on the bus.
for i in $(seq 1 100); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; then break; fi
  sleep 0.05
done
exec "$@"
'
dbus-run-session -- bash -c "$inner" keyring-session "$@"
