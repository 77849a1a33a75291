# Sourced by the Xvfb tests: answers the program's start-up dialogs the way a
# person would (Return on the clock check and the data-folder question, which
# default to OK and Yes; Escape on the default-mailer question and on the
# first run's account list and its sheet for a new account) until its main
# frame shows, taking a screenshot of each dialog when a folder is given.
# Needs DISPLAY, xdotool, xprop, xdpyinfo, xwd, xwdtopnm and pnmtopng.

# The Python these tests run (the window walk imports the report's checks)
# writes no bytecode cache into the checkout.
export PYTHONDONTWRITEBYTECODE=1

# Every wait is bounded by time, not by a count of polls: under load each
# poll can take seconds, and a count then stretches a wait without end.
# wait_deadline SECONDS prints the moment a wait of SECONDS (as an idle
# machine needs it) gives up, allowing TARUVO_XVFB_PATIENCE times as long
# (3 unless set) for a loaded machine; before_deadline MOMENT holds until
# then.
wait_deadline() { echo $((EPOCHSECONDS + $1 * ${TARUVO_XVFB_PATIENCE:-3})); }
before_deadline() { ((EPOCHSECONDS < $1)); }

# xdotool, bounded: `--sync` waits for ever for a focus or a mapping that
# never comes, which would turn a slow machine into a hang. A call still
# waiting after TARUVO_XDOTOOL_SECONDS (30) says what it waited for and fails.
xdotool() {
  local status=0 limit=${TARUVO_XDOTOOL_SECONDS:-30}
  timeout "$limit" xdotool "$@" || status=$?
  [ "$status" -eq 124 ] && echo "xdotool $* did not answer within $limit s" >&2
  return "$status"
}

# start_xvfb WORK: starts Xvfb on a free display (it writes the number to a
# descriptor itself), sets xvfb_pid for the caller's clean-up and exports
# DISPLAY. Its log is WORK/xvfb.log. The screen is 1024x768 unless the
# caller set xvfb_screen (WIDTHxHEIGHT).
# require_tools TOOL...: fails, naming the first missing tool, unless all are there.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)"; return 1; }
  done
}

# use_leak_suppressions: the sanitizer build's leak check skips the system
# libraries' own leaks (tests/app/system-leaks.supp).
use_leak_suppressions() {
  local repo
  repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  export LSAN_OPTIONS="suppressions=$repo/tests/app/system-leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
}

# start_program_test: the set-up of a test of one program under its own
# Xvfb: a work folder (`work`), the pids the clean-up ends (`xvfb_pid`,
# `app_pid`, set by the test; `servers_pid`, set by start_servers), and the
# clean-up at exit, which prints the logs when the test failed and stops the
# servers.
start_program_test() {
  work=$(mktemp -d)
  xvfb_pid=""
  app_pid=""
  servers_pid=""
  trap end_program_test EXIT
}
end_program_test() {
  local status=$?
  if [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null; then
    # The program still writes its files as it ends; a hung one is killed.
    local deadline=$(wait_deadline 10); while before_deadline "$deadline"; do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$app_pid" 2>/dev/null || true
  fi
  # A test that passed still fails when a stand-in spoke for a built part.
  if [ "$status" -eq 0 ] && ! check_waiting_lines "$work"/*.log; then status=1; fi
  show_logs_on_failure "$status" "$work"
  if [ -n "$servers_pid" ]; then
    touch "$work/servers/stop" 2>/dev/null || true
    wait "$servers_pid" 2>/dev/null || true
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
  [ "$status" -eq 0 ] || exit "$status"
}

# check_waiting_lines LOG...: fails, printing the lines, when a log holds a
# line that names a stand-in (a word starting with "Waiting") other than the
# notice "taruvo: not built yet: <stand-in> was used" of a stand-in that
# docs/architecture.md's waiting list holds (a part not built yet).
check_waiting_lines() {
  local repo
  repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  python3 - "${TARUVO_WAITING_LIST:-$repo/docs/architecture.md}" "$@" <<'PY'
import re, sys
document = open(sys.argv[1], encoding='utf-8').read()
inside = document.split('<!-- waiting-list:begin -->', 1)[1].split('<!-- waiting-list:end -->', 1)[0]
allowed = set(re.findall(r'^- `(Waiting\w+)`', inside, re.M))
notice = re.compile(r'^taruvo: not built yet: (Waiting\w+) was used$')
bad = []
for log in sys.argv[2:]:
    try:
        lines = open(log, 'rb').read().decode('utf-8', 'replace').splitlines()
    except OSError:
        continue
    for line in lines:
        if not re.search(r'\bWaiting', line):
            continue
        match = notice.match(line.rstrip('\r'))
        if match is None or match.group(1) not in allowed:
            bad.append(f'{log.rsplit("/", 1)[-1]}: {line}')
for line in bad:
    print(f'a stand-in spoke that the running program must not use: {line}', file=sys.stderr)
sys.exit(1 if bad else 0)
PY
}

# show_logs_on_failure STATUS WORK: when STATUS is not 0, prints the end of
# every log in WORK, so a step that failed under `set -e` (an xdotool call on
# a window that went away, say) still says what the program did.
show_logs_on_failure() {
  local status=$1 work=$2 log
  [ "$status" -eq 0 ] && return 0
  echo "failed with status $status; the logs follow" >&2
  for log in "$work"/*.log; do
    [ -s "$log" ] || continue
    echo "--- $(basename "$log") (last 80 lines)" >&2
    tail -n 80 "$log" >&2
  done
}

# press_key_in WINDOW KEY: gives WINDOW the keyboard focus and presses KEY
# through XTEST. A key sent to a window id with `xdotool key --window` is an
# X error that ends the script when the window has just gone; this way a
# vanished window shows as the condition the caller waits for instead.
press_key_in() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key "$2"
}

# find_window_titled PID TITLE: prints a visible window of the process whose
# title starts with TITLE, by the shell's match (xdotool's own match of
# Japanese depends on the locale); fails when there is none.
find_window_titled() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$1" --name '.' 2>/dev/null || true); do
    case $(xdotool getwindowname "$w" 2>/dev/null || true) in
      "$2"*) echo "$w"; return 0 ;;
    esac
  done
  return 1
}

# wait_for_window_titled PID TITLE LOG: the same, waiting up to 30 seconds;
# fails with LOG when the process ends first.
wait_for_window_titled() {
  local w
  local deadline=$(wait_deadline 30); while before_deadline "$deadline"; do
    if w=$(find_window_titled "$1" "$2"); then echo "$w"; return 0; fi
    kill -0 "$1" 2>/dev/null || { echo "the program ended" >&2; cat "$3" >&2; return 1; }
    sleep 0.1
  done
  echo "no window titled $2" >&2
  return 1
}

# wait_for_dialog_titled PID TITLE LOG: like wait_for_window_titled, but
# only a dialog window counts (the main frame may carry the same title).
wait_for_dialog_titled() {
  local w
  local deadline=$(wait_deadline 30); while before_deadline "$deadline"; do
    for w in $(xdotool search --onlyvisible --pid "$1" --name '.' 2>/dev/null || true); do
      case $(xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null || true) in
        *_NET_WM_WINDOW_TYPE_DIALOG*) ;;
        *) continue ;;
      esac
      case $(xdotool getwindowname "$w" 2>/dev/null || true) in
        "$2"*) echo "$w"; return 0 ;;
      esac
    done
    kill -0 "$1" 2>/dev/null || { echo "the program ended" >&2; cat "$3" >&2; return 1; }
    sleep 0.1
  done
  echo "no dialog titled $2" >&2
  return 1
}

# wait_for_any_dialog PID: prints the first dialog window the process
# shows, waiting up to 30 seconds.
wait_for_any_dialog() {
  local w
  local deadline=$(wait_deadline 30); while before_deadline "$deadline"; do
    for w in $(xdotool search --onlyvisible --pid "$1" --name '.' 2>/dev/null || true); do
      case $(xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null || true) in
        *_NET_WM_WINDOW_TYPE_DIALOG*) echo "$w"; return 0 ;;
      esac
    done
    sleep 0.1
  done
  echo "no dialog appeared" >&2
  return 1
}

# wait_until SECONDS COMMAND...: polls until the command succeeds.
wait_until() {
  local seconds=$1
  shift
  local deadline=$(wait_deadline $seconds); while before_deadline "$deadline"; do "$@" && return 0; sleep 0.1; done
  return 1
}

# visible_dialog PID: prints a dialog window the process shows now; fails
# at once when there is none (wait_until polls it).
visible_dialog() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$1" --name '.' 2>/dev/null || true); do
    case $(xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null || true) in
      *_NET_WM_WINDOW_TYPE_DIALOG*) echo "$w"; return 0 ;;
    esac
  done
  return 1
}

# wait_for_popup: until a popup menu of the program shows (menus bypass
# the window manager, so xdotool's search of visible windows misses them).
wait_for_popup() { wait_for_popup_window >/dev/null; }
# wait_for_popup_window: the same, printing the popup's window id.
wait_for_popup_window() {
  local deadline=$(wait_deadline 30); while before_deadline "$deadline"; do
    shown_popup_window && return 0
    sleep 0.1
  done
  echo "no context menu appeared" >&2
  return 1
}
# shown_popup_window: prints the popup menu the program shows now; fails at
# once when there is none.
shown_popup_window() {
  local w
  for w in $(xwininfo -root -children 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) .*("taruvo" "taruvo").*/\1/p'); do
    if xwininfo -all -id "$w" 2>/dev/null | tr '\n' ' ' | grep -q 'IsViewable.*Override Redirect State: yes'; then
      echo "$w"
      return 0
    fi
  done
  return 1
}

# popup_count: how many popup menus the program shows now.
popup_count() {
  local w count=0
  for w in $(xwininfo -root -children 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) .*("taruvo" "taruvo").*/\1/p'); do
    if xwininfo -all -id "$w" 2>/dev/null | tr '\n' ' ' | grep -q 'IsViewable.*Override Redirect State: yes'; then
      count=$((count + 1))
    fi
  done
  echo "$count"
}
popups_at_least() { [ "$(popup_count)" -ge "$1" ]; }
popups_fewer_than() { [ "$(popup_count)" -lt "$1" ]; }

# close_popups: Escape until no popup menu shows, one at a time; bounded.
# Escape is pressed only while a menu shows: in a window it has a meaning
# of its own.
close_popups() {
  local shown
  local deadline=$(wait_deadline 10); while before_deadline "$deadline"; do
    shown=$(popup_count)
    [ "$shown" -eq 0 ] && return 0
    xdotool key Escape
    wait_until 2 popups_fewer_than "$shown" || true
  done
}

# menu_path WINDOW KEY ITEM...: WINDOW's menu opened by Alt+KEY, then the
# items' access keys, each submenu waited for, the last closing the menus.
# On a loaded machine a key now and then comes to nothing (one pressed as
# its menu was reported open); as a person would, the whole path is then
# done again from the start, every menu closed first, at most three times
# in all, each repetition said on standard error ("retried: ..."); fails,
# saying what did not happen, when it never goes through.
menu_path() { menu_attempts menu_path_once "$@"; }
# menu_open WINDOW KEY ITEM...: the same, but every item opens a submenu
# and the last stays open for the caller.
menu_open() { menu_attempts menu_open_once "$@"; }

# menu_attempts ONCE WINDOW KEY ITEM...: ONCE (which prints what did not
# happen) until it goes through, as menu_path says.
menu_attempts() {
  local once=$1 window=$2 key=$3 attempt fault=""
  shift 3
  for attempt in 1 2 3; do
    if [ "$attempt" -gt 1 ]; then
      echo "retried: the menu path Alt+$key $*, as $fault (attempt $attempt of 3)" >&2
      close_popups
    fi
    fault=$("$once" "$window" "$key" "$@") && return 0
  done
  echo "$fault" >&2
  return 1
}
# menu_open_once WINDOW KEY ITEM...: one go of menu_open.
menu_open_once() {
  local window=$1 key=$2 depth=1
  shift 2
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers "alt+$key"
  wait_until 10 popups_at_least 1 || { echo "Alt+$key opened no menu"; return 1; }
  for item in "$@"; do
    depth=$((depth + 1))
    xdotool key "$item"
    wait_until 10 popups_at_least "$depth" || { echo "the key $item opened no submenu"; return 1; }
  done
}
# menu_path_once WINDOW KEY ITEM...: one go of menu_path.
menu_path_once() {
  local window=$1 key=$2 last=${*: -1}
  shift 2
  menu_open_once "$window" "$key" "${@:1:$#-1}" || return 1
  xdotool key "$last"
  wait_until 10 popups_fewer_than 1 || { echo "the menu stayed open after the key $last"; return 1; }
}

# show_todo_page FRAME: the control center's to-do page through the frame's
# menu bar: 表示(&V) > コントロールセンター(&G) > 予約(&R).
show_todo_page() {
  menu_path "$1" v g r || return 1
  sleep 1
}

# select_todo_row N: selects row N of the shown to-do page (0 the root
# "予約", 1 the first account's heading, 2 its first reservation).
select_todo_row() {
  xdotool key --clearmodifiers Home
  for _ in $(seq "$1"); do
    sleep 0.3
    xdotool key --clearmodifiers Down
  done
  sleep 0.5
}

# wait_until_gone WINDOW: polls up to 30 seconds until WINDOW is no longer shown.
wait_until_gone() {
  local deadline=$(wait_deadline 30); while before_deadline "$deadline"; do
    xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
    xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable' || return 0
    sleep 0.1
  done
  echo "window $1 is still shown" >&2
  return 1
}

# wait_until_painted WINDOW: polls until the window shows more than a few colours (it has painted).
wait_until_painted() {
  local colours
  local deadline=$(wait_deadline 10); while before_deadline "$deadline"; do
    colours=$(xwd -id "$1" -silent 2>/dev/null | xwdtopnm 2>/dev/null | ppmhist -noheader 2>/dev/null | wc -l || true)
    [ "${colours:-0}" -gt 4 ] && return 0
    sleep 0.1
  done
  echo "window $1 never painted" >&2
  return 1
}

# window_shot WINDOW FILE: the window alone as PNG: the root picture shows a dialog drawn with
# another visual as a black box.
window_shot() {
  xwd -id "$1" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$2"
}

start_xvfb() {
  local work=$1 attempt
  require_tools Xvfb xdpyinfo || return 1
  # A display number that another server is just giving up can be handed
  # out again before that server is gone; a server that does not answer is
  # replaced by a fresh one.
  for attempt in 1 2 3; do
    start_one_xvfb "$work" || return 1
    local deadline=$(wait_deadline 10); while before_deadline "$deadline"; do
      xdpyinfo >/dev/null 2>&1 && return 0
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    echo "Xvfb on $DISPLAY did not answer (attempt $attempt)" >&2
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  done
  echo "no Xvfb answered"
  cat "$work/xvfb.log"
  return 1
}

start_one_xvfb() {
  local work=$1 display
  : >"$work/display"
  exec 3>"$work/display"
  # -noreset: the server keeps its state when the last client (a probe, an
  # xdotool call) goes, instead of resetting under the next one to connect.
  # -fbdir: the screen's memory is the file WORK/Xvfb_screen0, which
  # screen_picture reads.
  Xvfb -displayfd 3 -screen 0 "${xvfb_screen:-1024x768}x24" -nolisten tcp -noreset -fbdir "$work" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  xvfb_screen_file=$work/Xvfb_screen0
  # The number is complete once its line has ended.
  local deadline=$(wait_deadline 10); while before_deadline "$deadline"; do [ "$(tr -dc '\n' <"$work/display" | wc -c)" -ge 1 ] && break; sleep 0.1; done
  exec 3>&-
  display=":$(tr -dc 0-9 <"$work/display")"
  [ "$display" != ":" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; return 1; }
  export DISPLAY=$display
}

# start_window_manager WORK: openbox on the Xvfb, framing the windows as a
# desktop does; waits (10 s) until it has taken over the screen. It ends
# with the server; its log is WORK/openbox.log.
start_window_manager() {
  openbox >"$1/openbox.log" 2>&1 &
  wait_until 10 bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || { echo "openbox did not start"; return 1; }
  # On a busy machine openbox names itself before it tells the screen's
  # usable area, which is where it centres and fits windows.
  wait_until 10 bash -c 'xprop -root _NET_WORKAREA | grep -q "= *[0-9]"' || { echo "openbox told no usable area"; return 1; }
}

# screen_picture: the whole screen as PPM, as a person sees it: the server's
# screen memory itself. `xwd -root` puts its picture together window by
# window through each one's colormap, and there a dialog that is painted
# (the installer's confirmation under a window manager) can come out as a
# black box.
screen_picture() {
  if [ -n "${xvfb_screen_file:-}" ] && [ -s "$xvfb_screen_file" ]; then
    xwdtopnm "$xvfb_screen_file" 2>/dev/null
  else
    xwd -root -silent | xwdtopnm 2>/dev/null
  fi
}

# screenshot FILE: the whole screen as PNG.
screenshot() {
  screen_picture | pnmtopng >"$1"
}

# wait_until_shown_painted WINDOW: polls until the window's place on the
# screen shows more than a few colours: its contents reached the screen,
# not just the window's own picture. Fails with status 2 at once when the
# window is gone (a note that closed by itself), with 1 when it stays
# unpainted.
wait_until_shown_painted() {
  local info x y w h colours
  local deadline=$(wait_deadline 10); while before_deadline "$deadline"; do
    info=$(xwininfo -id "$1" 2>/dev/null) || return 2
    x=$(sed -n 's/^ *Absolute upper-left X: *\(-*[0-9]*\).*/\1/p' <<<"$info")
    y=$(sed -n 's/^ *Absolute upper-left Y: *\(-*[0-9]*\).*/\1/p' <<<"$info")
    w=$(sed -n 's/^ *Width: *\([0-9]*\).*/\1/p' <<<"$info")
    h=$(sed -n 's/^ *Height: *\([0-9]*\).*/\1/p' <<<"$info")
    colours=$(screen_picture | pnmcut -left "$x" -top "$y" -width "$w" -height "$h" 2>/dev/null |
      ppmhist -noheader 2>/dev/null | wc -l || true)
    [ "${colours:-0}" -gt 4 ] && return 0
    sleep 0.1
  done
  echo "window $1 shows as ${colours:-no} colour(s) on the screen" >&2
  return 1
}

# queue_plain_mails DATA TAG SUBJECT: three small plain mails for
# me@example.com queued in DATA/NEW/, mail n from sn@example.com with the
# Message-ID <TAGn@example.com>, the UIDL TAGn in capitals and the title
# "SUBJECT n".
queue_plain_mails() {
  local n
  for n in 1 2 3; do
    printf 'From: s%d@example.com\nTo: me@example.com\nDate: Mon, 5 Jun 2023 10:%02d:00 +0900\nMessage-ID: <%s%d@example.com>\nSubject: %s %d\n\nbody %d\n' \
      "$n" "$n" "$2" "$n" "$3" "$n" "$n" | queue_received "$1" "$n" me@example.com "${2^^}$n" $((1700000000 + n))
  done
}

# queue_received DATA NUMBER ACCOUNT UIDL TIME: the mail on standard input
# queued in DATA/NEW/ as an access leaves a received mail for the import:
# the queue file's header lines, then the mail with CR LF line ends.
queue_received() {
  mkdir -p "$1/NEW"
  {
    printf 'Type: Received-Mail;New\r\nMy-Account: %s\r\nPOP3-UIDL: %s\r\nTaruvo-Time: %d\r\n\r\n' "$3" "$4" "$5"
    sed 's/\r$//; s/$/\r/'
  } >"$1/NEW/$(printf '%010d.ne$' "$2")"
}

# start_program: starts $program on $data under the Xvfb (its output to
# $work/app.log), answers the start's dialogs and sets app_pid and window,
# the main frame, which gets the focus.
start_program() {
  # The program writes its window report only when asked, so every test
  # may look at its windows through it.
  export TARUVO_WINDOW_REPORT=${TARUVO_WINDOW_REPORT:-$work/report.json}
  QT_QPA_PLATFORM=xcb "$program" -N "$data" >>"$work/app.log" 2>&1 &
  app_pid=$!
  window=$(wait_for_main_frame "$app_pid" "$work/app.log") || exit 1
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 1
}
# stop_program: ends the program started by start_program as the desktop
# would (SIGTERM); a status other than 0 fails the test with its log.
stop_program() {
  kill -TERM "$app_pid"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  if [ "$status" -ne 0 ]; then echo "the program ended with status $status"; cat "$work/app.log"; exit 1; fi
}

# start_keyring_servers KIND: for a test inside scripts/with-test-keyring.sh
# (which gives it a home and a bus of its own, so that an account's
# password, moved into the keyring at the first start, outlives a restart),
# starts the access tests' servers ($servers) of KIND on $work/servers and
# $data, which write the account, its toolbar and the key map into the data
# folder, and trusts the test authority that signed their certificates.
start_keyring_servers() {
  if [ -z "${TARUVO_TEST_HOME:-}" ] || [ "${DBUS_SESSION_BUS_ADDRESS:-disabled:}" = disabled: ]; then
    echo "run through scripts/with-test-keyring.sh"
    return 1
  fi
  start_servers "$work" "$servers" "$1" "$work/servers" "$data" || return 1
  SSL_CERT_FILE=$(cat "$work/servers/ca-file")
  export SSL_CERT_FILE
}
# start_program_in_keyring: as start_program, for a test inside
# scripts/with-test-keyring.sh, whose session names a GNOME desktop: Qt's
# theme for it keeps Return in the send dialog from reaching its default
# button, so the program runs with Qt's generic theme, as the other Xvfb
# tests do; it writes its window report when asked, as there. Fails
# (rather than ending the test) when no main frame shows.
start_program_in_keyring() {
  export TARUVO_WINDOW_REPORT=${TARUVO_WINDOW_REPORT:-$work/report.json}
  QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=generic "$program" -N "$data" >>"$work/app.log" 2>&1 &
  app_pid=$!
  window=$(wait_for_main_frame "$app_pid" "$work/app.log") || return 1
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
}
# end_program_patiently SHOT: SIGTERM, and the program must end by itself
# with status 0; the wait is generous (a loaded machine runs the sanitizer
# build slowly), and a program still running then is photographed to SHOT.
program_running() { [ -n "$(ps -o stat= -p "$app_pid" 2>/dev/null | grep -v '^Z')" ]; }
end_program_patiently() {
  local status=0
  kill -TERM "$app_pid"
  local deadline=$(wait_deadline 120); while before_deadline "$deadline"; do
    program_running || break
    sleep 0.1
  done
  if program_running; then
    screenshot "$1"
    echo "the program did not end on SIGTERM"
    cat "$work/app.log"
    return 1
  fi
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || { echo "the program ended with status $status"; cat "$work/app.log"; return 1; }
}

# open_room_by_number ID: 番号でメールボックスを開く (Ctrl+Shift+O) in the
# main frame ($window, as start_program sets it), the number typed, Return.
open_room_by_number() {
  local dialog
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+shift+o
  dialog=$(wait_for_dialog_titled "$app_pid" "タルボ" "$work/app.log") || exit 1
  press_key_in "$dialog" ctrl+a
  xdotool type "$1"
  xdotool key Return
  wait_until_gone "$dialog" || exit 1
}

# show_first_mail_of_room ID: the mailbox of that number opened in the main
# frame, and its first row clicked where the window report puts it, which
# chooses and shows that mail (a window reopened at start shows none, and
# comes back where it was left); waits until the report shows a mail.
show_first_mail_of_room() {
  [ -n "${TARUVO_WINDOW_REPORT:-}" ] || { echo "show_first_mail_of_room needs the program started with TARUVO_WINDOW_REPORT"; return 1; }
  open_room_by_number "$1"
  local deadline point
  deadline=$(wait_deadline 30); while before_deadline "$deadline"; do
    if request_window_report && point=$(python3 "$(dirname "${BASH_SOURCE[0]}")/xvfb-window-report.py" list-row "$TARUVO_WINDOW_REPORT"); then
      # shellcheck disable=SC2086
      xdotool mousemove $point click 1
      if wait_until 5 active_mailbox_shows_a_mail; then return 0; fi
    fi
    sleep 0.5
  done
  echo "the first mail of mailbox $1 was not shown"
  return 1
}
# active_mailbox_shows_a_mail: the active mailbox window of a fresh window
# report shows an article.
active_mailbox_shows_a_mail() { report_says "box.get('active') and box.get('shownArticle', 0) != 0"; }

# copy_shown_article ROW_Y LINE: in the mail window that just opened at its
# fixed place in the empty workspace, a click on the row at ROW_Y (main
# frame coordinates; on its title, clear of the mark icons and the sender's
# address whatever the control center's width) shows its article below, a
# click in the text below its lines (clear of the header's links) gives it
# the keyboard, and Ctrl+A, Ctrl+C copy it out, until the clipboard holds LINE
# (a click that came before the window showed is simply made again); fails
# printing what the clipboard holds.
copy_shown_article() {
  local deadline=$(wait_deadline 2); while before_deadline "$deadline"; do
    xdotool mousemove --window "$window" 700 "$1" click 1
    sleep 0.5
    xdotool mousemove --window "$window" 700 500 click 1
    xdotool key --clearmodifiers ctrl+a ctrl+c
    local inner_deadline=$(wait_deadline 3); while before_deadline "$inner_deadline"; do
      xclip -o -selection clipboard 2>/dev/null | grep -qF "$2" && return 0
      sleep 0.1
    done
  done
  echo "the article's text was not shown; the clipboard holds:"
  xclip -o -selection clipboard || true
  return 1
}

# save_from_extract_dialog EXTRACT FILE SHOT: in the extract dialog
# EXTRACT, every file of the list (Alt+F) chosen and 名前をつけて保存(&S):
# the save dialog (photographed to SHOT) proposes the file's name in its
# start folder and Return keeps both; waits until FILE is written, answers
# the message that tells so and closes the dialog. Fails, saying so, when
# nothing was written.
save_from_extract_dialog() {
  local save told
  press_key_in "$1" alt+f
  xdotool key --clearmodifiers ctrl+a alt+s
  save=$(wait_for_dialog_titled "$app_pid" 名前をつけて保存 "$work/app.log") || return 1
  wait_until_painted "$save" || return 1
  window_shot "$save" "$3"
  press_key_in "$save" Return
  wait_until 30 test -s "$2" || { echo "nothing was saved as $2"; ls -la "$(dirname "$2")"; return 1; }
  told=$(wait_for_dialog_titled "$app_pid" タルボ "$work/app.log") || return 1
  press_key_in "$told" Return
  wait_until_gone "$told" || return 1
  press_key_in "$1" Escape
  wait_until_gone "$1" || return 1
}

# settings_file_has_line FILE REGEX: whether a generation of a two-generation
# settings text file (FILE is its path without the 0 or 1: SETTING.DAT,
# BROWSE.DAT, TOOLBARS.DAT) has a line the pattern finds: the body follows
# the 64-byte header, the header's CRC and the body's length, each byte
# inverted.
settings_file_has_line() {
  local file
  for file in "${1}0" "${1}1"; do
    [ -f "$file" ] || continue
    python3 - "$file" "$2" <<'PY' && return 0
import re, struct, sys
raw = open(sys.argv[1], 'rb').read()
size = struct.unpack_from('<I', raw, 66)[0]
text = bytes(255 - b for b in raw[70:70 + size]).decode('utf-8', 'replace')
sys.exit(0 if any(re.search(sys.argv[2], line) for line in text.splitlines()) else 1)
PY
  done
  return 1
}

# accept_second_send_step: once the send dialog's first step was accepted,
# waits for its second step (メール送信（２／２）) and accepts it with Return.
accept_second_send_step() {
  local wizard
  wizard=$(wait_for_window_titled "$app_pid" "メール送信（２／２）" "$work/app.log") || return 1
  xdotool windowactivate --sync "$wizard" 2>/dev/null || xdotool windowfocus --sync "$wizard" 2>/dev/null || true
  wait_until_painted "$wizard" || return 1
  press_key_in "$wizard" Return
}

# request_window_report: asks the program, started with TARUVO_WINDOW_REPORT
# naming a file, for its window report and waits until it is written there.
request_window_report() {
  rm -f "$TARUVO_WINDOW_REPORT"
  : >"$TARUVO_WINDOW_REPORT.request"
  wait_until 10 test ! -e "$TARUVO_WINDOW_REPORT.request" -a -s "$TARUVO_WINDOW_REPORT"
}

# report_eval MODE EXPRESSION: a fresh window report, as "r" in a Python
# expression. "box" is the active mailbox window, else the first one (empty
# without any); "dialog(TITLE)" the shown top-level window of that title
# (None without it); "focus(TITLE)" the name of its control with the focus;
# "texts" every label text of the shown dialogs, joined by line ends. MODE
# "says" answers whether the expression holds, "value" prints it.
report_eval() {
  request_window_report || return 1
  python3 - "$TARUVO_WINDOW_REPORT" "$1" "$2" <<'PY'
import json, sys
r = json.load(open(sys.argv[1], encoding='utf-8'))
boxes = [w for w in r.get('windows', []) if w.get('kind') == 'mailbox']
box = next((w for w in boxes if w.get('active')), boxes[0] if boxes else {})
texts = '\n'.join(l.get('text', '') for d in r.get('dialogs', []) for l in d.get('keyboard', {}).get('labels', []))
def dialog(title):
    return next((d for d in r.get('dialogs', []) if d.get('title') == title), None)
def focus(title):
    d = dialog(title) or {}
    return ((d.get('keyboard') or {}).get('focus') or {}).get('name')
value = eval(sys.argv[3])
if sys.argv[2] == 'value':
    print(value)
else:
    sys.exit(0 if value else 1)
PY
}
report_says() { report_eval says "$1"; }
report_value() { report_eval value "$1"; }

# dialog_button TEXT: "X Y STATE" for the button of a shown dialog whose
# text (without its access key) begins with TEXT, in the window report last
# requested: the middle of the button on the screen, and enabled or
# disabled. Fails without one.
dialog_button() { python3 "$(dirname "${BASH_SOURCE[0]}")/xvfb-window-report.py" button "$TARUVO_WINDOW_REPORT" "$1"; }

# browse_folder_from FOLDER: in the shown dialog whose folder field already
# holds FOLDER, clicks the button whose text begins with 参照 (found in the
# window report); the folder browser must
# open titled フォルダを選択してください。 at FOLDER. Escape then closes it
# with the field as it was. Needs TARUVO_WINDOW_REPORT set at the start.
browse_folder_from() {
  local point browser
  request_window_report || { echo "no window report"; return 1; }
  point=$(dialog_button 参照) || { echo "no dialog shows a 参照 button"; return 1; }
  # shellcheck disable=SC2086
  xdotool mousemove ${point% *} click 1
  browser=$(wait_for_dialog_titled "$app_pid" "フォルダを選択してください。" "$work/app.log") ||
    { echo "参照 opened no folder browser titled フォルダを選択してください。"; return 1; }
  wait_until 10 browser_shows "$1" ||
    { echo "the folder browser does not start at $1"; return 1; }
  press_key_in "$browser" Escape
  wait_until_gone "$browser"
}
# browser_shows FOLDER: the shown folder browser is at FOLDER.
browser_shows() {
  request_window_report || return 1
  python3 - "$TARUVO_WINDOW_REPORT" "$1" <<'PY'
import json, os, sys
report = json.load(open(sys.argv[1], encoding='utf-8'))
shown = [d.get('directory') for d in report.get('dialogs', []) if d['title'] == 'フォルダを選択してください。']
sys.exit(0 if shown and os.path.realpath(shown[0]) == os.path.realpath(sys.argv[2]) else 1)
PY
}

# open_other_settings PAGES: ツール → その他の設定 (its O) from the main
# frame $window, then PAGES pages on (Ctrl+Tab); prints the sheet's window.
open_other_settings() {
  local sheet
  menu_path "$window" t o || return 1
  sheet=$(wait_for_dialog_titled "$app_pid" その他の設定 "$work/app.log") || return 1
  xdotool windowfocus --sync "$sheet" 2>/dev/null || true
  sleep 0.5
  for _ in $(seq "$1"); do xdotool key --clearmodifiers ctrl+Tab; sleep 0.2; done
  echo "$sheet"
}

# setting_is KEY=VALUE WHEN: SETTING.DAT in $data holds that line as
# $probe's print-setting reads it; otherwise the test fails, saying WHEN
# (and showing the program's log).
setting_is() {
  local line
  line=$("$probe" print-setting "$data" "${1%%=*}") || { cat "$work/app.log"; exit 1; }
  [ "$line" = "$1" ] || { echo "$2 SETTING.DAT holds $line, not $1"; cat "$work/app.log"; exit 1; }
}

# wait_for_main_frame PID LOG [SHOT_PREFIX]: prints the main frame's window
# id once start-up is over (the frame shows early, behind start-up's
# questions, and takes the window role "main" as start-up ends); fails when
# the program ends first or start-up does not end in start_seconds (30
# unless set: a start that files a long queue needs more). Dialogs are told
# from the main frame by their window type (a dialog lists DIALOG before
# NORMAL). With dialog_look naming a function, it is called as
# "dialog_look WINDOW NAME" (its output goes to standard error) once for
# each dialog, as it first shows.
wait_for_main_frame() {
  local pid=$1 log=$2 shots=${3:-} answered=0 answered_now window type name normal looked=" "
  local deadline=$(wait_deadline "${start_seconds:-30}"); while before_deadline "$deadline"; do
    kill -0 "$pid" 2>/dev/null || { echo "the program ended early" >&2; cat "$log" >&2; return 1; }
    normal="" answered_now=$answered
    for window in $(xdotool search --all --onlyvisible --pid "$pid" --name '.' 2>/dev/null || true); do
      type=$(xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null || true)
      name=$(xdotool getwindowname "$window" 2>/dev/null || true)
      case $type in
        *_NET_WM_WINDOW_TYPE_DIALOG*)
          sleep 0.3  # let it paint before the picture
          answered=$((answered + 1))
          [ -n "$shots" ] && screenshot "$shots-dialog-$answered.png"
          if [ -n "${dialog_look:-}" ] && [[ $looked != *" $window "* ]]; then
            looked="$looked$window "
            "$dialog_look" "$window" "$name" >&2
          fi
          echo "answering dialog $answered: $name" >&2
          xdotool windowfocus --sync "$window" 2>/dev/null || true
          case $name in
            既定のメーラー* | アカウント*) xdotool key Escape ;;
            *) xdotool key Return ;;
          esac
          sleep 0.3
          ;;
        *_NET_WM_WINDOW_TYPE_NORMAL*) normal=$window ;;
      esac
    done
    # The frame shows early in start-up, behind its questions: it is the
    # program's once no question is up and start-up gave it its role.
    if [ -n "$normal" ] && [ "$answered_now" -eq "$answered" ] &&
      xprop -id "$normal" WM_WINDOW_ROLE 2>/dev/null | grep -q '"main"'; then
      echo "$normal"
      return 0
    fi
    sleep 0.1
  done
  echo "no main frame appeared: start-up did not end within ${start_seconds:-30} s (times ${TARUVO_XVFB_PATIENCE:-3})" >&2
  cat "$log" >&2
  return 1
}

# start_servers WORK SERVERS ARGS...: starts the access tests' server program
# (tests/app/AccessServers.cpp) with its ARGS, sets servers_pid for the
# caller's clean-up (which touches WORK/servers/stop and waits for it), and
# waits (30 s) until it wrote WORK/servers/ready. Its log is WORK/servers.log.
start_servers() {
  local work=$1 servers=$2
  shift 2
  mkdir -p "$work/servers"
  "$servers" "$@" >"$work/servers.log" 2>&1 &
  servers_pid=$!
  local deadline=$(wait_deadline 30); while before_deadline "$deadline"; do
    [ -s "$work/servers/ready" ] && return 0
    kill -0 "$servers_pid" 2>/dev/null || { echo "the servers did not start"; cat "$work/servers.log"; return 1; }
    sleep 0.1
  done
  echo "the servers did not get ready"
  cat "$work/servers.log"
  return 1
}

# press_access_button PID FRAME [SHOT]: clicks the toolbar's access button
# (set up to be the bar's only button, at the top left of the frame's client
# area) until the Access dialog shows, photographs it to SHOT when given,
# and accepts it with Return ("アクセス(&G)" starts the access with the
# account ticked). The places tried cover the bar below the menu bar first
# (a click on the menu bar leaves it holding the keyboard), then elsewhere
# (a menu opened on the way is closed again); no place is clicked again
# once the dialog has shown.
press_access_button() {
  local pid=$1 frame=$2 shot=${3:-} x y dialog=""
  xdotool windowfocus --sync "$frame" 2>/dev/null || true
  for y in 38 62 14; do
    for x in 16 26; do
      xdotool mousemove --window "$frame" "$x" "$y" click 1
      local deadline=$(wait_deadline 2); while before_deadline "$deadline"; do
        dialog=$(find_window_titled "$pid" "アクセス" || true)
        [ -n "$dialog" ] && break 3
        sleep 0.05
      done
      xdotool key Escape
    done
  done
  [ -n "$dialog" ] || { echo "no Access dialog appeared" >&2; return 1; }
  wait_until_painted "$dialog" || return 1
  [ -z "$shot" ] || window_shot "$dialog" "$shot"
  press_key_in "$dialog" Return
}
