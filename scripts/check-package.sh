#!/usr/bin/env bash
# Builds the Debian package of a build folder and checks it the way a user
# would meet it: dpkg-deb lists the program, its desktop entry, its icon,
# its copyright file, changelog and manual page; lintian finds no error in
# it; apt would install it with what it depends on; installed with dpkg into
# a throwaway root, the program answers --version.
#   check-package.sh BUILD_FOLDER
set -euo pipefail
build=${1:?build folder}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
rm -f "$build"/taruvo_*.deb
# As a user makes it; in a build folder built already only the packing is left.
fail() { echo "package check: $*"; exit 1; }
cmake --build "$build" --target package >"$build/package.log" 2>&1 || { cat "$build/package.log"; fail "no package"; }
deb=$(ls "$build"/taruvo_"$version"-*_*.deb)
contents=$(dpkg-deb --contents "$deb")
for path in ./usr/bin/taruvo ./usr/lib/taruvo/taruvo ./usr/lib/taruvo/DefTypes.txt \
            ./usr/share/applications/taruvo.desktop ./usr/share/icons/hicolor/scalable/apps/taruvo.svg \
            ./usr/share/doc/taruvo/copyright ./usr/share/doc/taruvo/changelog.Debian.gz \
            ./usr/share/man/man1/taruvo.1.gz; do
  grep -q " $path\( \|$\)" <<<"$contents" || fail "$path is not in $deb"
done
depends=$(dpkg-deb -f "$deb" Depends)
# Qt's platform plugins among them, not left to the recommendations an
# installation may skip (scripts/check-package-fresh-root.sh starts the
# program from a root installed without them).
for package in libqt6widgets6 libssl3 qt6-qpa-plugins xdg-utils fonts-noto-cjk; do
  grep -q "\b$package\b" <<<"$depends" || fail "$package is not among the dependencies: $depends"
done
# Debian's checks of a package: errors fail, the rest is shown.
lintian --fail-on error --tag-display-limit 0 "$deb" >"$build/lintian.log" 2>&1 ||
  { cat "$build/lintian.log"; fail "lintian finds errors in $deb"; }
cat "$build/lintian.log"
man_page=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/man/man1/taruvo.1.gz | gzip -dc)
grep -q "^\.TH TARUVO 1 .*Taruvo $version" <<<"$man_page" || fail "the manual page does not name version $version"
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
echo "package $(basename "$deb"): contents, lintian, dependencies and taruvo --version from a throwaway root checked"
