#!/usr/bin/env bash
# The package as a fresh Debian 12 machine meets it: a throwaway root made by
# debootstrap (minbase), the package installed there by apt without its
# recommendations, and the program started from it under Xvfb until a window
# of it shows. Needs root (chroot, mounts) and a Debian mirror, so it is not
# part of scripts/test.sh; run it by hand on a package.
#   check-package-fresh-root.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "${1:?package file}")
fail() { echo "fresh root: $*"; exit 1; }
[ "$(id -u)" = 0 ] || fail "needs root (debootstrap, chroot, mounts)"
for tool in debootstrap Xvfb xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done
work=$(mktemp -d /tmp/taruvo-fresh-root.XXXXXX)
root=$work/root
app_pid=""
xvfb_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  for mount in "$root/tmp/.X11-unix" "$root/dev/shm" "$root/dev" "$root/proc"; do
    if mountpoint -q "$mount" 2>/dev/null; then umount -l "$mount"; fi
  done
  rm -rf "$work"
}
trap cleanup EXIT

debootstrap --variant=minbase bookworm "$root" "${DEBIAN_MIRROR:-http://deb.debian.org/debian}" \
  >"$work/debootstrap.log" 2>&1 || { tail -20 "$work/debootstrap.log"; fail "debootstrap failed"; }
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount -t tmpfs tmpfs "$root/dev/shm"
cp "$deb" "$root/tmp/"
chroot "$root" apt-get update >"$work/apt.log" 2>&1 || { tail -20 "$work/apt.log"; fail "apt-get update failed"; }
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
  "/tmp/$(basename "$deb")" >>"$work/apt.log" 2>&1 || { tail -20 "$work/apt.log"; fail "apt cannot install the package"; }
# Only what the package depends on came with it.
for recommended in qt6-translations-l10n gnome-keyring; do
  if chroot "$root" dpkg-query -W -f='${Status}' "$recommended" 2>/dev/null | grep -q "install ok installed"; then
    fail "$recommended was installed although recommendations were left out"
  fi
done
answer=$(chroot "$root" taruvo --version) || fail "taruvo --version failed"
echo "installed without recommendations: $answer"

# Xvfb on a display it chooses itself, reached from the root through its socket.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
deadline=$(($(date +%s) + 30))
until [ -s "$work/display" ]; do
  [ "$(date +%s)" -lt "$deadline" ] || fail "Xvfb gave no display within 30 s"
  sleep 0.2
done
display=:$(head -n 1 "$work/display")
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
mkdir -m 700 -p "$root/root/run"
chroot "$root" env -i DISPLAY="$display" HOME=/root XDG_RUNTIME_DIR=/root/run LANG=C.UTF-8 \
  QT_QPA_PLATFORM=xcb taruvo /root/TaruvoData >"$work/taruvo.log" 2>&1 &
app_pid=$!
# A window of the program (the first start's dialogs or the main window),
# within a minute.
deadline=$(($(date +%s) + 60))
window=""
until [ -n "$window" ]; do
  kill -0 "$app_pid" 2>/dev/null || { cat "$work/taruvo.log"; fail "taruvo ended without a window"; }
  [ "$(date +%s)" -lt "$deadline" ] || { cat "$work/taruvo.log"; fail "no window of taruvo within 60 s"; }
  window=$(DISPLAY=$display xdotool search --onlyvisible --pid "$app_pid" --name . 2>/dev/null | head -n 1 || true)
  sleep 0.5
done
echo "taruvo from the fresh root shows the window '$(DISPLAY=$display xdotool getwindowname "$window")'"
