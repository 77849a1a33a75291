#!/usr/bin/env bash
# Builds the Debian package of a build folder and checks it the way a user
# would meet it: dpkg-deb lists the program, its desktop entry and its icon;
# apt would install it with what it depends on; installed with dpkg into a
# throwaway root, the program answers --version.
#   check-package.sh BUILD_FOLDER
set -euo pipefail
build=${1:?build folder}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
rm -f "$build"/taruvo_*.deb
# As a user makes it; in a build folder built already only the packing is left.
fail() { echo "package check: $*"; exit 1; }
cmake --build "$build" --target package >"$build/package.log" 2>&1 || { cat "$build/package.log"; fail "no package"; }
deb=$(ls "$build"/taruvo_"$version"_*.deb)
contents=$(dpkg-deb --contents "$deb")
for path in ./usr/bin/taruvo ./usr/lib/taruvo/taruvo ./usr/lib/taruvo/DefTypes.txt \
            ./usr/share/applications/taruvo.desktop ./usr/share/icons/hicolor/scalable/apps/taruvo.svg; do
  grep -q " $path\( \|$\)" <<<"$contents" || fail "$path is not in $deb"
done
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libssl3 xdg-utils fonts-noto-cjk; do
  grep -q "\b$package\b" <<<"$depends" || fail "$package is not among the dependencies: $depends"
done
# apt resolves every dependency by name (offline: from this machine's lists).
apt-get install --simulate "./$deb" >/dev/null 2>&1 || fail "apt cannot install $deb"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The throwaway root's package list is empty: its dependencies are this
# machine's, so they are taken as met.
dpkg --root="$root" --force-depends --force-not-root -i "$deb" >/dev/null 2>&1 || fail "dpkg cannot install $deb"
answer=$("$root/usr/bin/taruvo" --version) || fail "taruvo --version failed"
[ "$answer" = "taruvo $version" ] || fail "taruvo --version says '$answer'"
grep -q '^MimeType=x-scheme-handler/mailto;$' "$root/usr/share/applications/taruvo.desktop" ||
  fail "the desktop entry does not handle mailto:"
grep -q '^Exec=taruvo %u$' "$root/usr/share/applications/taruvo.desktop" || fail "the desktop entry's Exec= line"
echo "package $(basename "$deb"): contents, dependencies and taruvo --version from a throwaway root checked"
