#!/usr/bin/env bash
# Installs, by Debian package name, whatever of the build and test tools is
# missing. Safe to run again: packages already there are left alone.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config ccache
  # the Debian package (dpkg-shlibdeps finds what the program links to,
  # lintian checks the package)
  dpkg-dev lintian
  # core libraries
  libssl-dev libicu-dev zlib1g-dev
  # tests, fuzzing and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev lld python3
  # the POP3 server of the transfer tests, and the peer of the fetch benchmark
  openssl dovecot-core dovecot-pop3d fetchmail
  # the SMTP server of the sending tests (started by the tests themselves on
  # free loopback ports), and the peer of the send benchmark
  postfix swaks
  # the peers of the string search benchmark (bench/ only)
  ripgrep
  # the peer of the MIME decoder benchmark (bench/ only)
  libgmime-3.0-dev
  # the windows
  qt6-base-dev qt6-multimedia-dev fonts-noto-cjk libgl-dev shared-mime-info adwaita-icon-theme
  # Qt's own buttons and dialogs in Japanese
  qt6-translations-l10n
  # the program as a whole under a virtual X server, and its screenshot
  xvfb xauth xdotool x11-apps x11-utils netpbm xclip
  # a window manager that frames the installer's dialogs under Xvfb
  openbox
  # a sound server with a null sink, on which the Xvfb tests hear the
  # program's sounds play
  pulseaudio pulseaudio-utils
  # the mailto: handler registration and the desktop's way of opening links
  xdg-utils libglib2.0-bin
  # passwords in the desktop keyring, and the Secret Service its tests start
  qtkeychain-qt6-dev gnome-keyring dbus
  # a loop-mounted file system whose writes fail in the write-back, for the
  # tests of what a failed write-back leaves (run as root)
  e2fsprogs mount
  # locale sources, from which a settings test builds a comma-decimal locale
  locales
  # a real Japanese input method for the editor's input test under Xvfb
  fcitx5 fcitx5-mozc fcitx5-frontend-qt6
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  # Postfix installs without a configuration, so no system mail server is
  # set up or bound to port 25; the tests run their own.
  echo "postfix postfix/main_mailer_type select No configuration" | $sudo debconf-set-selections
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
