#!/usr/bin/env bash
# The dial-up page of ツール → オートパイロット設定 acting on accesses of the
# real program under its own Xvfb, with the keyboard only. NetworkManager is
# the scripted nmcli of tests/app/dialup/ on PATH: it lists the dial-up
# profiles "Office" and "Home", keeps which profiles are up and records
# every call. The test servers hold an account with nothing to receive;
# each access starts from the Access dialog (the toolbar's only button) and
# ends in ERRORLOG.TXT. On the page: dial-up with the access on, "Office"
# chosen, the user name "dialer"; then, with a wired connection up:
#   1. LAN接続されているときはダイヤルアップしない on: no dial;
#   2. that option off (and はじめから接続されていた場合は、終了後に切断しない
#      off), in the same run: "Office" is dialled with the user name and
#      hung up at the end;
#   3. "Office" already up: it is not dialled again but hung up at the end;
#   4. after the program was ended and started again, the same as 3.
# Then one user name per connection: "Home" gets its own on the page; with
# "Home" as the connection (set in SETTING.DAT) the next start's access
# dials it with that name.
# Then InternetAutoDial (no option page shows it): with dial-up off and
# NetworkManager reporting no connection, an access switches networking on;
# once SETTING.DAT turns the key off, the next start's access does not.
# Usage: xvfb-dial-up.sh PROGRAM SERVERS WRITER OUTPUT_DIR (inside
# scripts/with-test-keyring.sh, which keeps the account's password).
#   SERVERS: tests/app/AccessServers.cpp; WRITER: the customisation writer
#   (tests/app/CustomizeWriter.cpp).
set -euo pipefail
program=${1:?program}
servers=${2:?server program}
writer=${3:?customize writer}
output=${4:?output folder}
repo=$(cd "$(dirname "$0")/.." && pwd)

# shellcheck source=xvfb-dialogs.sh
. "$repo/scripts/xvfb-dialogs.sh"
start_program_test
chmod 755 "$work"
require_tools Xvfb xdotool xprop xwd xwdtopnm pnmtopng ppmhist || exit 1
start_xvfb "$work" || exit 1
mkdir -p "$output"
rm -f "$output"/dial-up-*.png
shot() { screenshot "$output/dial-up-$1.png"; }

data="$work/data"
use_leak_suppressions
start_keyring_servers serve-reply || exit 1

# The scripted NetworkManager: the profile, a wired connection up.
nm="$work/nm"
mkdir -p "$nm"
cp "$repo/tests/app/dialup/nmcli" "$nm/nmcli"
printf 'Office:gsm\nHome:gsm\n' >"$nm/profiles"
echo "ethernet:connected" >"$nm/devices"
: >"$nm/active"
export PATH="$nm:$PATH"

# access NUMBER: an access started from the Access dialog, waited for until
# ERRORLOG.TXT tells its end (the NUMBER-th end of this test); the calls
# nmcli got meanwhile are in $nm/calls-NUMBER.
access() {
  : >"$nm/calls"
  press_access_button "$app_pid" "$window" || { shot "$1-no-access"; exit 1; }
  ended() { [ "$(grep -a -c '終了' "$data/ERRORLOG.TXT" 2>/dev/null || true)" -ge "$1" ]; }
  wait_until 60 ended "$1" || { shot "$1-not-ended"; echo "access $1 did not end"; exit 1; }
  cp "$nm/calls" "$nm/calls-$1"
}
# called NUMBER CALL: whether access NUMBER's calls hold CALL (a run of
# fields, each ended by "|").
called() { grep -q -F -- "$2" "$nm/calls-$1"; }
# dial_up_page KEY...: the sheet's dial-up page (its second), the keys
# pressed there, Return in the user name (Alt+U) as the sheet's OK.
dial_up_page() {
  local sheet
  menu_path "$window" t n || exit 1
  sheet=$(wait_for_dialog_titled "$app_pid" オートパイロット設定 "$work/app.log") || exit 1
  wait_until_painted "$sheet" || exit 1
  press_key_in "$sheet" ctrl+Tab
  sleep 0.3
  for key in "$@"; do xdotool key --clearmodifiers "$key"; sleep 0.3; done
  window_shot "$sheet" "$output/dial-up-page-$#.png"
  xdotool key --clearmodifiers alt+u Return
  wait_until_gone "$sheet" || { echo "the sheet stayed open"; exit 1; }
}

start_program_in_keyring || exit 1
sleep 1
# Dial-up on (Alt+D), the first connection (Alt+C, Down), the user name.
dial_up_page alt+d alt+c Down alt+u ctrl+a d i a l e r
access 1
if called 1 "|connection|up|id|Office|"; then echo "access 1 dialled on a LAN"; exit 1; fi
called 1 "|TYPE,STATE|device|status|" || { echo "access 1 did not ask for the LAN"; cat "$nm/calls-1"; exit 1; }

# The LAN option (Alt+L) and the hold of a line found up (Alt+K) off.
dial_up_page alt+l alt+k
access 2
called 2 "connection|modify|--temporary|id|Office|gsm.username|dialer|" || { echo "access 2 did not give the user name"; cat "$nm/calls-2"; exit 1; }
called 2 "|connection|up|id|Office|" || { echo "access 2 did not dial"; cat "$nm/calls-2"; exit 1; }
called 2 "connection|down|id|Office|" || { echo "access 2 did not hang up"; cat "$nm/calls-2"; exit 1; }

# "Office" up before the access: not dialled, but hung up at its end.
echo "Office:gsm" >"$nm/active"
access 3
if called 3 "|connection|up|id|Office|"; then echo "access 3 dialled a line already up"; exit 1; fi
called 3 "connection|down|id|Office|" || { echo "access 3 left the line up"; cat "$nm/calls-3"; exit 1; }
end_program_patiently "$output/dial-up-not-ended.png" || exit 1
for line in AutoDialUp=1 NoRASOnLAN=0 HoldRAS=0 RASUserName=dialer ConnectionName=Office; do
  settings_file_has_line "$data/SETTING.DAT" "^$line\$" || { echo "SETTING.DAT lacks $line"; exit 1; }
done

start_program_in_keyring || exit 1
sleep 1
echo "Office:gsm" >"$nm/active"
access 4
if called 4 "|connection|up|id|Office|"; then echo "access 4 dialled a line already up"; exit 1; fi
called 4 "connection|down|id|Office|" || { echo "after the restart the access left the line up"; cat "$nm/calls-4"; exit 1; }

# One user name per connection (すべての接続名で同じユーザ名・パスワードを使用,
# Alt+O, off): "Office" keeps "dialer", "Home" (chosen with Down, then
# "Office" again with Up) gets "homer" of its own.
dial_up_page alt+o alt+c Down alt+u ctrl+a h o m e r alt+c Up
end_program_patiently "$output/dial-up-not-ended.png" || exit 1
settings_file_has_line "$data/SETTING.DAT" '^OneRASInfo=0$' || { echo "SETTING.DAT lacks OneRASInfo=0"; exit 1; }
# With "Home" as the connection (set in SETTING.DAT) the access dials it
# with its own user name, not the one of the page's last connection.
"$writer" settings "$data" ConnectionName=Home
start_program_in_keyring || exit 1
sleep 1
: >"$nm/active"
access 5
called 5 "connection|modify|--temporary|id|Home|gsm.username|homer|" || { echo "access 5 did not give Home's own user name"; cat "$nm/calls-5"; exit 1; }
called 5 "|connection|up|id|Home|" || { echo "access 5 did not dial Home"; cat "$nm/calls-5"; exit 1; }

# Dial-up off (Alt+D) and no connection at all: InternetAutoDial (on by
# default) lets NetworkManager bring up what connects by itself.
dial_up_page alt+d
: >"$nm/active"
: >"$nm/devices"
echo disconnected >"$nm/general"
access 6
called 6 "networking|on|" || { echo "access 6 did not switch networking on"; cat "$nm/calls-6"; exit 1; }
if called 6 "|connection|up|id|"; then echo "access 6 dialled with dial-up off"; exit 1; fi
end_program_patiently "$output/dial-up-not-ended.png" || exit 1

"$writer" settings "$data" InternetAutoDial=0
start_program_in_keyring || exit 1
sleep 1
access 7
if called 7 "networking|on|"; then echo "with InternetAutoDial off the access switched networking on"; exit 1; fi
end_program_patiently "$output/dial-up-not-ended.png" || exit 1
echo "screenshots: $output/dial-up-*.png"
