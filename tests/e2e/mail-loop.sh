#!/usr/bin/env bash
# The mail loop in the real program under its own Xvfb, as a person meets
# it. A private Dovecot holds 200 mails for the data folder's one account:
# the corpus and Japanese mails in ISO-2022-JP, Shift_JIS and UTF-8, some
# with attachments (tests/support/mailloop/LoopMails.h). The account is in ACCOUNT.DAT
# with its password in the older scrambled form, which the first start moves
# into the keyring (the test runs in scripts/with-test-keyring.sh).
#   received: the first start answers its dialogs; the access runs from the
#     menu (アクセス → アクセス... → Return) and receives every mail; the
#     program ends and starts again, ends again; every server mail is then
#     stored exactly once and byte for byte (nothing imported twice), and no
#     file of the data folder holds the password.
#   killed: the program is killed (SIGKILL) while the access receives; the
#     next start and another access leave every mail stored exactly once.
#   replied, killed-send: a string search and a reply sent through a private
#     Postfix, the second killed while it sends (steps-search-reply.sh).
#   sorted: two mailboxes and a sorting rule made in the program, the
#     access, three mails read with the keyboard and an attached file saved
#     (steps-sort-read.sh).
# Screenshots of each step stay in ARTEFACTS (mail-loop-RUN-*.png); with
# TARUVO_E2E_KEEP=DIR a copy of the data folder is kept there for a look.
# Usage: mail-loop.sh received|killed|replied|killed-send|sorted PROGRAM SERVERS CHECK ARTEFACTS
#   SERVERS: tests/app/AccessServers.cpp; CHECK: tests/e2e/MailLoopCheck.cpp.
set -euo pipefail
run=${1:?run}
program=${2:?program}
servers=${3:?server program}
check=${4:?check program}
artefacts=${5:?artefact folder}
mails=200
repo=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$artefacts"
shots="$artefacts/mail-loop-$run"
rm -f "$shots"-*.png

# shellcheck source=../../scripts/xvfb-dialogs.sh
. "$repo/scripts/xvfb-dialogs.sh"
start_program_test
# The private servers run as other users and read their files below it.
chmod 755 "$work"
require_tools Xvfb xdotool xprop xwd xwdtopnm pnmtopng ppmhist xclip || exit 1
if [ -z "${TARUVO_TEST_HOME:-}" ] || [ "${DBUS_SESSION_BUS_ADDRESS:-disabled:}" = disabled: ]; then
  echo "run through scripts/with-test-keyring.sh"
  exit 1
fi
start_xvfb "$work" || exit 1
use_leak_suppressions
data="$work/data"
serve="serve-loop"
case $run in replied | killed-send) serve="serve-loop-send" ;; esac
start_servers "$work" "$servers" "$serve" "$work/servers" "$data" "$mails" || exit 1
SSL_CERT_FILE=$(cat "$work/servers/ca-file")
export SSL_CERT_FILE

# start_program SHOT: the program on the data folder with its main frame
# shown (dialogs answered) and active; sets app_pid and frame.
starts=0
start_program() {
  starts=$((starts + 1))
  QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=generic "$program" -N "$data" >>"$work/app.log" 2>&1 &
  app_pid=$!
  frame=$(wait_for_main_frame "$app_pid" "$work/app.log" "$shots-start$starts") || return 1
  xdotool windowactivate --sync "$frame" 2>/dev/null || xdotool windowfocus --sync "$frame" 2>/dev/null || true
}

# end_program: SIGTERM, and the program ends by itself with status 0.
end_program() {
  local status=0
  kill -TERM "$app_pid"
  local deadline=$(wait_deadline 120); while before_deadline "$deadline"; do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$app_pid" 2>/dev/null; then
    screenshot "$shots-hung.png"
    echo "the program did not end on SIGTERM"
    return 1
  fi
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || { echo "the program ended with status $status"; return 1; }
}

# The accesses that have ended, as ERRORLOG.TXT records them.
accesses_ended() { grep -c -a '終了' "$data/ERRORLOG.TXT" 2>/dev/null || true; }

# access_from_menu SHOT: アクセス(&A) → アクセス(&A)... opens the Access
# dialog, whose Return starts the access with the account ticked.
access_from_menu() {
  local dialog=""
  xdotool windowactivate --sync "$frame" 2>/dev/null || xdotool windowfocus --sync "$frame" 2>/dev/null || true
  for _ in 1 2 3; do
    xdotool key --clearmodifiers alt+a
    sleep 0.3
    xdotool key a
    if dialog=$(wait_for_dialog_titled "$app_pid" "アクセス" "$work/app.log" 2>/dev/null); then break; fi
    xdotool key Escape Escape
  done
  [ -n "$dialog" ] || { echo "no Access dialog from the menu"; screenshot "$1-no-dialog.png"; return 1; }
  wait_until_painted "$dialog" || return 1
  window_shot "$dialog" "$1.png"
  press_key_in "$dialog" Return
}

# wait_for_access_end BEFORE: until more accesses have ended than BEFORE,
# and the import of what came has had its idle pass.
wait_for_access_end() {
  local before=$1 now
  local deadline=$(wait_deadline 300); while before_deadline "$deadline"; do
    now=$(accesses_ended)
    [ "${now:-0}" -gt "$before" ] && break
    kill -0 "$app_pid" 2>/dev/null || { echo "the program ended during the access"; return 1; }
    sleep 0.1
  done
  now=$(accesses_ended)
  [ "${now:-0}" -gt "$before" ] || { echo "the access did not end"; screenshot "$shots-access-hung.png"; return 1; }
  # NEW/ empties at the idle pass after the access.
  local deadline=$(wait_deadline 60); while before_deadline "$deadline"; do
    if [ -z "$(ls -A "$data/NEW" 2>/dev/null)" ]; then
      # Only for the picture: the pass that imports also sorts and then
      # redraws the control center (its counts are checked on disk).
      sleep 2
      return 0
    fi
    sleep 0.1
  done
  echo "NEW/ was not imported"
  ls -la "$data/NEW"
  return 1
}

# shellcheck source=steps-sort-read.sh
. "$repo/tests/e2e/steps-sort-read.sh"

# Spool files the running access has written into NEW/.
spooled() { find "$data/NEW" -maxdepth 1 -type f 2>/dev/null | wc -l; }

# shellcheck source=steps-search-reply.sh
. "$repo/tests/e2e/steps-search-reply.sh"

start_program || exit 1
screenshot "$shots-1-first-start.png"

case $run in
  received)
    access_from_menu "$shots-2-access-dialog" || exit 1
    wait_for_access_end 0 || exit 1
    screenshot "$shots-3-received.png"
    end_program || exit 1
    [ -z "${TARUVO_E2E_KEEP:-}" ] || cp -r "$data" "$TARUVO_E2E_KEEP"
    "$check" stored "$data" "$work/servers" || exit 1
    # The next start imports nothing again and the windows come back.
    start_program || exit 1
    sleep 3
    screenshot "$shots-4-second-start.png"
    end_program || exit 1
    ;;
  killed)
    access_from_menu "$shots-2-access-dialog" || exit 1
    # Killed once a part of the mail has arrived, while the rest is still on
    # its way (the servers' relay slows the access down).
    deadline=$(wait_deadline 60); while before_deadline "$deadline"; do
      [ "$(spooled)" -ge 20 ] && break
      kill -0 "$app_pid" 2>/dev/null || { echo "the program ended during the access"; exit 1; }
      sleep 0.05
    done
    [ "$(accesses_ended)" = 0 ] || { echo "the access ended before it could be killed"; exit 1; }
    screenshot "$shots-3-before-kill.png"
    kill -KILL "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
    echo "killed with $(spooled) files in NEW/"
    start_program || exit 1
    screenshot "$shots-4-after-kill.png"
    access_from_menu "$shots-5-access-dialog" || exit 1
    wait_for_access_end 0 || exit 1
    screenshot "$shots-6-received.png"
    end_program || exit 1
    ;;
  replied) replied_run || exit 1 ;;
  killed-send) killed_send_run || exit 1 ;;
  sorted) run_sorted || exit 1 ;;
  *) echo "unknown run $run"; exit 64 ;;
esac

touch "$work/servers/stop"
wait "$servers_pid" || true
servers_pid=""
[ -z "${TARUVO_E2E_KEEP:-}" ] || cp -r "$data" "$TARUVO_E2E_KEEP"
"$check" stored "$data" "$work/servers" || exit 1
"$check" secrets "$data" || exit 1
search_reply_checks "$run" || exit 1
echo "screenshots: $(ls "$shots"-*.png | tr '\n' ' ')"
