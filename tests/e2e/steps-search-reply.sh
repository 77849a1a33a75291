# The search and the reply of the mail loop, sourced by mail-loop.sh (which
# gives start_program, end_program, access_from_menu, wait_for_access_end,
# accesses_ended and the variables app_pid, frame, data, work, shots, check).
#   replied: the mail is received from the menu; the string search (Ctrl+F)
#     looks for the katakana word, pasted from the clipboard, in the mailbox
#     with width folded; the search's own end opens the mailbox on
#     its first hit, which is answered (Ctrl+U, the send dialog's two steps,
#     a line typed in the compose window, Ctrl+Enter reserves it) and sent
#     by an access from the menu; the program ends, starts again (the
#     windows come back) and ends.
#   killed-send: the same up to the sending access, which the servers' SMTP
#     relay holds once the reply's text has started; the program is killed
#     (SIGKILL) there, starts again and runs another access.
# Afterwards (search_reply_checks): the hit marks on disk are exactly the
# mails made with the katakana word (either width), and Postfix delivered
# the reply once, threaded and marked sent in TODOLIST.DAT.

search_word=ファイアウォール
typed_line='typed reply line'
clipboard_pid=""

# wait_until SECONDS COMMAND...: polls until the command succeeds.
wait_until() {
  local seconds=$1
  shift
  local deadline=$(wait_deadline $seconds); while before_deadline "$deadline"; do "$@" && return 0; sleep 0.1; done
  return 1
}

# window_titled TITLE-START: the program's window, waited for generously
# (a loaded machine runs the sanitizer build slowly).
window_titled() {
  local w
  local deadline=$(wait_deadline 120); while before_deadline "$deadline"; do
    if w=$(find_window_titled "$app_pid" "$1"); then echo "$w"; return 0; fi
    kill -0 "$app_pid" 2>/dev/null || { echo "the program ended" >&2; return 1; }
    sleep 0.1
  done
  echo "no window titled $1" >&2
  return 1
}

activate_frame() {
  xdotool windowactivate --sync "$frame" 2>/dev/null || xdotool windowfocus --sync "$frame" 2>/dev/null || true
}

# put_on_clipboard TEXT: xclip holds TEXT as the display's clipboard (typing
# non-ASCII text with xdotool is not reliable: it sometimes types nothing).
clipboard_holds() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
put_on_clipboard() {
  drop_clipboard
  printf '%s' "$1" | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
  clipboard_pid=$!
  wait_until 20 clipboard_holds "$1" || { echo "the clipboard did not take the text"; return 1; }
}
drop_clipboard() {
  [ -n "$clipboard_pid" ] || return 0
  kill "$clipboard_pid" 2>/dev/null || true
  wait "$clipboard_pid" 2>/dev/null || true
  clipboard_pid=""
}

# The pixel of the frame where the mail window's text pane lies, as "R G B".
text_pane_point() { echo "400 320"; }
frame_pixel() {
  local x y
  read -r x y < <(text_pane_point)
  xwd -id "$frame" -silent 2>/dev/null | xwdtopnm 2>/dev/null | pamcut -left "$x" -top "$y" -width 1 -height 1 2>/dev/null |
    pnmtoplainpnm 2>/dev/null | tail -n +4 | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
}
# The search's mail window has opened over the empty (grey) workspace: its
# text pane is white there.
text_pane_shown() { [ "$(frame_pixel)" = "255 255 255" ]; }

searched_for_word() { "$check" history "$data" "$search_word" >/dev/null 2>&1; }

# search_step: 編集 → 文字列検索 (Ctrl+F) over the mailbox chosen in the
# control center's tree (which holds all the mail); the word is
# pasted into the field. The history the dialog writes as OK is pressed
# shows that the field held the word; where it did not, the dialog is
# closed and opened again.
search_step() {
  local dialog="" found="" attempt
  put_on_clipboard "$search_word" || return 1
  for attempt in 1 2 3; do
    activate_frame
    # The mailbox's row in the control center's tree (the tree takes the
    # keyboard from a click below its rows; Home is the root, the mailbox
    # comes next), then the search.
    xdotool mousemove --window "$frame" 100 300 click 1
    sleep 0.3
    xdotool key Home Down
    sleep 0.3
    xdotool key --clearmodifiers ctrl+f
    dialog=$(window_titled "文字列検索") || return 1
    wait_until_painted "$dialog" || return 1
    press_key_in "$dialog" alt+s
    xdotool key ctrl+a ctrl+v
    window_shot "$dialog" "$shots-5-search-dialog.png"
    xdotool key Return
    if wait_until 60 searched_for_word; then break; fi
    echo "attempt $attempt: the search field did not hold the word"
    screenshot "$shots-5-search-attempt$attempt.png"
    xdotool key Escape
    sleep 0.5
    xdotool key Escape
    dialog=""
  done
  [ -n "$dialog" ] || { echo "the search did not start with the word"; return 1; }
  found=$(window_titled "検索終了") || { echo "no end of search was shown"; screenshot "$shots-5-search-hung.png"; return 1; }
  wait_until_painted "$found" || return 1
  window_shot "$found" "$shots-5-search-found.png"
  press_key_in "$found" Return
  drop_clipboard
  # The mailbox opens on its first hit.
  wait_until 120 text_pane_shown || { echo "no mail window opened on the hit"; screenshot "$shots-5-no-hit.png"; return 1; }
  screenshot "$shots-5-search-hit.png"
}

autosave_copy() { ls "$data/UPLOAD/"*.CC\$ >/dev/null 2>&1; }
reserved() { ! autosave_copy && ls "$data/UPLOAD/"*.STX >/dev/null 2>&1; }
dialog_now() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$app_pid" --name '.' 2>/dev/null || true); do
    case $(xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null || true) in
      *_NET_WM_WINDOW_TYPE_DIALOG*) echo "$w"; return 0 ;;
    esac
  done
  return 1
}

# reply_step: Ctrl+U on the selected mail; the send dialog's two steps with
# Return; a line typed in the compose window; Ctrl+Enter reserves it for the
# next access.
reply_step() {
  local dialog wizard
  # The mail window the search opened does not take the keyboard from the
  # control center by itself: a click in its text pane gives it the
  # keyboard and leaves the chosen mail as it is.
  local x y attempt
  read -r x y < <(text_pane_point)
  for attempt in 1 2 3; do
    xdotool mousemove --window "$frame" "$x" "$y" click 1
    sleep 0.5
    xdotool key --clearmodifiers ctrl+u
    dialog=$(wait_until 30 find_window_titled "$app_pid" "メール送信（１／２）") && break
    dialog_now >/dev/null && break
    echo "attempt $attempt: Ctrl+U started no reply"
    screenshot "$shots-6-no-reply-$attempt.png"
  done
  [ -n "$dialog" ] || dialog=$(window_titled "メール送信（１／２）") || return 1
  xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  wait_until_painted "$dialog" || return 1
  window_shot "$dialog" "$shots-6-reply-dialog.png"
  press_key_in "$dialog" Return
  wizard=$(window_titled "メール送信（２／２）") || return 1
  xdotool windowactivate --sync "$wizard" 2>/dev/null || xdotool windowfocus --sync "$wizard" 2>/dev/null || true
  wait_until_painted "$wizard" || return 1
  press_key_in "$wizard" Return
  wait_until 60 autosave_copy || { echo "no compose window opened on the reply"; ls -la "$data/UPLOAD"; return 1; }
  activate_frame
  sleep 1
  xdotool key --clearmodifiers ctrl+End
  xdotool type --delay 60 "$typed_line"
  sleep 0.5
  screenshot "$shots-6-reply-typed.png"
  xdotool key --clearmodifiers ctrl+Return
  # The run kind is asked (a reply offers "held"): Alt+G, the next access.
  if dialog=$(wait_until 10 dialog_now); then
    xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    wait_until_painted "$dialog" || true
    press_key_in "$dialog" alt+g
    sleep 0.3
    window_shot "$dialog" "$shots-6-reply-run-kind.png" || true
    press_key_in "$dialog" Return
  fi
  wait_until 60 reserved || { echo "the reply was not reserved"; ls -la "$data/UPLOAD"; return 1; }
}

# send_step SHOT: an access from the menu, until it has ended.
send_step() {
  local before
  before=$(accesses_ended)
  access_from_menu "$1" || return 1
  wait_for_access_end "${before:-0}" || return 1
}

receive_search_reply() {
  access_from_menu "$shots-2-access-dialog" || return 1
  wait_for_access_end 0 || return 1
  screenshot "$shots-3-received.png"
  search_step || return 1
  reply_step || return 1
}

replied_run() {
  receive_search_reply || return 1
  send_step "$shots-7-send-dialog" || return 1
  screenshot "$shots-7-sent.png"
  end_program || return 1
  # The next start brings the windows back and takes nothing in again.
  start_program || return 1
  sleep 3
  screenshot "$shots-8-second-start.png"
  end_program || return 1
}

killed_send_run() {
  receive_search_reply || return 1
  # The relay holds the reply's text from Postfix once it starts.
  touch "$work/servers/hold-smtp"
  access_from_menu "$shots-7-send-dialog" || return 1
  wait_until 120 test -e "$work/servers/smtp-held" || { echo "the reply's text never started"; return 1; }
  screenshot "$shots-7-before-kill.png"
  kill -KILL "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
  start_program || return 1
  screenshot "$shots-8-after-kill.png"
  send_step "$shots-8-send-dialog" || return 1
  screenshot "$shots-8-sent.png"
  end_program || return 1
}

# search_reply_checks RUN: after the servers have stopped.
search_reply_checks() {
  case $1 in
    replied) "$check" hits "$data" "$work/servers" "$search_word" || return 1 ;;
    killed-send) "$check" hits "$data" "$work/servers" "$search_word" killed || return 1 ;;
    *) return 0 ;;
  esac
  "$check" reply "$data" "$work/servers" "$typed_line"
}
