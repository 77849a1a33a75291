#!/usr/bin/env bash
# An account from an older ACCOUNT.DAT in the running program, under its own
# Xvfb: the file names a private Dovecot reached without TLS and has no
# AllowPlainPassword key (tests/app/AccessServers.cpp, its
# serve-old-account). The toolbar's access button runs an access; the
# password is not sent, and the status window and ERRORLOG.TXT say how to
# allow it. The status window is photographed.
# Usage: xvfb-plain-password.sh PROGRAM SERVERS OUTPUT_DIR
set -euo pipefail
program=${1:?program}
servers=${2:?server program}
output=${3:?output folder}

# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
start_program_test
# The private servers run as other users and read their files below it.
chmod 755 "$work"
require_tools Xvfb xdotool xprop xwd xwdtopnm pnmtopng ppmhist || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"
rm -f "$output"/plain-password-*.png

data="$work/data"
start_keyring_servers serve-old-account || exit 1
use_leak_suppressions

start_program_in_keyring || exit 1
refusal='暗号化されていない接続ではパスワードを送信しません。アカウントの設定で、POP3サーバーのSSLを使うか、暗号化されていない接続でのパスワード送信を許可してください。'
access_ended() { grep -q -a '終了' "$data/ERRORLOG.TXT" 2>/dev/null; }
press_access_button "$app_pid" "$window" || exit 1
wait_until 120 access_ended || { echo "the access did not end"; screenshot "$output/plain-password-hung.png"; exit 1; }
status=$(wait_until 30 find_window_titled "$app_pid" "オートパイロットステータス") || {
  echo "no status window stayed open after the refusal"
  screenshot "$output/plain-password-no-status.png"
  exit 1
}
wait_until_painted "$status" || true
window_shot "$status" "$output/plain-password-status.png"
grep -q -a "$refusal" "$data/ERRORLOG.TXT" || { echo "the refusal was not told"; cat "$data/ERRORLOG.TXT"; exit 1; }
if ls "$data/NEW/"*.ne\$ >/dev/null 2>&1; then
  echo "a mail was fetched without the password"
  exit 1
fi
end_program_patiently "$output/plain-password-hung.png" || exit 1
echo "screenshot: $output/plain-password-status.png"
