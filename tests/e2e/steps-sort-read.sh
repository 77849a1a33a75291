# shellcheck shell=bash disable=SC2154
# The run `sorted` of mail-loop.sh, which sources this file and runs
# run_sorted after the first start; it uses that script's variables and
# functions (data, work, shots, check, app_pid, frame, start_program,
# end_program, access_from_menu, wait_for_access_end), hence SC2154 above.
#   Mailboxes and a rule: two mailboxes made in the control center's tree
#     (its context menu, the "新しいメールボックス" wizard), then a rule in
#     ツール → 振り分け設定 that sends the mail of one sender to the first;
#     ROOMINFO.DAT and MLFILTER.DAB are read back after each.
#   Sorted: the access from the menu; afterwards the sender's mails (counted
#     from the server's copies) are all in that mailbox and nowhere else.
#   Read: the next start opens the mailbox by its number (番号でメールボッ
#     クスを開く) while the docked control center has the keyboard; the new
#     window takes it (its text pane, as FocusText has it by default), and
#     three presses of Space read three mails; after the end exactly those
#     three marks changed on disk.
#   Attachment: on the way, the first of those mails with an attached file
#     has its file saved from the icon list's menu (名前を付けて保存) into a
#     folder of the test; its bytes are compared with the attached ones.

sort_box=RuleBox
other_box=OtherBox
# The sender every fifth made mail comes from (kLoopRuleSender).
rule_sender="rule-sender@example.net"

# poll_until TENTHS COMMAND...: until COMMAND succeeds, trying every tenth
# of a second, at most TENTHS times.
poll_until() {
  local tries=$1
  shift
  local deadline=$(wait_deadline $(((tries + 9) / 10))); while before_deadline "$deadline"; do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# picture_of WINDOW: a digest of what the window shows.
picture_of() { xwd -id "$1" -silent 2>/dev/null | md5sum | cut -d' ' -f1; }

# as_window_manager: gives the main frame the X keyboard focus, as a
# window manager does when a dialog closes (the test's display has none).
# The program asks for it itself, but the X server ignores the request when
# its timestamp predates the dialog's going, which varies with the load.
as_window_manager() { xdotool windowfocus --sync "$frame" 2>/dev/null || true; }

# wait_for_new_picture WINDOW BEFORE: until the window shows something else
# than the digest BEFORE.
wait_for_new_picture() {
  local deadline=$(wait_deadline 60); while before_deadline "$deadline"; do
    [ "$(picture_of "$1")" != "$2" ] && return 0
    sleep 0.1
  done
  echo "window $1 did not change" >&2
  return 1
}

# tree_command MNEMONIC TITLE: the control center tree's context menu from
# the keyboard, its item by MNEMONIC, and the dialog it opens (printed).
tree_command() {
  local dialog
  press_key_in "$frame" Menu
  wait_for_popup || return 1
  xdotool key "$1"
  dialog=$(wait_for_dialog_titled "$app_pid" "$2" "$work/app.log") || return 1
  wait_until_painted "$dialog" || return 1
  echo "$dialog"
}

# menu_command MENU ITEM TITLE: the main menu by its Alt key, its item by
# mnemonic, and the dialog it opens (printed).
menu_command() {
  local dialog=""
  for _ in 1 2 3; do
    xdotool windowfocus --sync "$frame" 2>/dev/null || true
    xdotool key --clearmodifiers "alt+$1"
    if wait_for_popup; then
      xdotool key "$2"
      dialog=$(wait_for_dialog_titled "$app_pid" "$3" "$work/app.log" 2>/dev/null) && break
    fi
    xdotool key Escape Escape
  done
  [ -n "$dialog" ] || { echo "no dialog $3 from the menu" >&2; return 1; }
  wait_until_painted "$dialog" || return 1
  echo "$dialog"
}

# new_mailbox NAME SHOT: a mailbox made with the tree's wizard: its name,
# Next, then Finish on the place page.
new_mailbox() {
  local wizard before
  wizard=$(tree_command n "新しいメールボックス") || return 1
  xdotool type --delay 20 "$1"
  window_shot "$wizard" "$2-name.png"
  before=$(picture_of "$wizard")
  press_key_in "$wizard" Return
  wait_for_new_picture "$wizard" "$before" || return 1
  window_shot "$wizard" "$2-place.png"
  press_key_in "$wizard" Return
  wait_until_gone "$wizard" || return 1
  poll_until 600 "$check" mailboxes "$data" "$1" || { echo "no mailbox $1 in ROOMINFO.DAT"; return 1; }
}

# sort_rule SHOT: ツール → 振り分け設定 → 追加; in the rule's dialog the peer
# address (its switch reached back from the destination, so that no
# animated click races the typing), the sender, the destination; OK, OK.
sort_rule() {
  local list rule
  list=$(menu_command t s "メール振り分け") || return 1
  window_shot "$list" "$1-list.png"
  press_key_in "$list" alt+a
  rule=$(wait_for_dialog_titled "$app_pid" "振り分け条件" "$work/app.log") || return 1
  wait_until_painted "$rule" || return 1
  press_key_in "$rule" alt+b
  xdotool key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab space Tab
  xdotool type --delay 20 "$rule_sender"
  xdotool key alt+b ctrl+a
  xdotool type --delay 20 "$sort_box"
  window_shot "$rule" "$1-rule.png"
  press_key_in "$rule" Return
  wait_until_gone "$rule" || return 1
  window_shot "$list" "$1-list-filled.png"
  press_key_in "$list" Return
  wait_until_gone "$list" || return 1
  poll_until 600 "$check" rule "$data" "$sort_box" "$rule_sender" || { "$check" rule "$data" "$sort_box" "$rule_sender"; return 1; }
}

# open_by_number ID: 番号でメールボックスを開く (Ctrl+Shift+O), the number,
# Return; until the frame shows the new window.
open_by_number() {
  local dialog before
  before=$(picture_of "$frame")
  xdotool windowfocus --sync "$frame" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+shift+o
  dialog=$(wait_for_dialog_titled "$app_pid" "タルボ" "$work/app.log") || return 1
  press_key_in "$dialog" ctrl+a
  xdotool type "$1"
  xdotool key Return
  wait_until_gone "$dialog" || return 1
  as_window_manager
  wait_for_new_picture "$frame" "$before" || return 1
}

# save_attachment NAME SHOT: from the shown mail's text, F6 to its icon
# list, the first file's menu (Menu key), 名前をつけて保存, the path in the
# test's folder typed over the suggested one, Return; until it is written.
save_attachment() {
  local dialog
  xdotool key --clearmodifiers F6 Home Menu
  wait_for_popup || return 1
  # The menu's lines have no access keys: 開く, then (the text conversion
  # lines are disabled for a binary file) 名前をつけて保存.
  xdotool key Down Down Return
  dialog=$(wait_for_dialog_titled "$app_pid" "名前をつけて保存" "$work/app.log") || return 1
  wait_until_painted "$dialog" || return 1
  press_key_in "$dialog" ctrl+a
  xdotool type --delay 10 "$work/saved/$1"
  window_shot "$dialog" "$2-dialog.png"
  xdotool key Return
  wait_until_gone "$dialog" || return 1
  poll_until 600 test -s "$work/saved/$1" || { echo "nothing saved as $work/saved/$1"; return 1; }
  # Back to the text, where Space reads on.
  as_window_manager
  xdotool key --clearmodifiers F6
}

# unread_mode: 表示 → ブラウズモード → 未読モード. The access cleared the
# new marks, and after that the new-mail mode's next move starts at the
# mailbox after the open one, even after a restart; reading the sorted
# mailbox's mails in their order is the unread mode's.
unread_mode() {
  local deadline
  xdotool windowfocus --sync "$frame" 2>/dev/null || true
  xdotool key --clearmodifiers alt+v
  wait_for_popup || return 1
  xdotool key m
  sleep 0.5
  xdotool key u
  deadline=$(wait_deadline 10)
  while shown_popup_window >/dev/null; do
    before_deadline "$deadline" || { echo "the browse mode's menu stayed open"; return 1; }
    sleep 0.1
  done
}

run_sorted() {
  local box_id row name presses
  # The focus starts on the mailbox page: Home selects the root.
  xdotool key --clearmodifiers Home
  new_mailbox "$sort_box" "$shots-2-mailbox1" || return 1
  new_mailbox "$other_box" "$shots-2-mailbox2" || return 1
  "$check" mailboxes "$data" "$sort_box" "$other_box" >/dev/null || return 1
  sort_rule "$shots-3-sorting" || return 1
  screenshot "$shots-3-ruled.png"

  access_from_menu "$shots-4-access-dialog" || return 1
  wait_for_access_end 0 || return 1
  screenshot "$shots-4-received.png"
  end_program || return 1
  "$check" sorted "$data" "$work/servers" "$sort_box" "$other_box" "$rule_sender" || return 1
  "$check" stored "$data" "$work/servers" || return 1
  "$check" marks "$data" "$work/marks-before" || return 1

  # Reading: the mailbox's mails are all unread, so each Space shows the
  # next row (the text of each fits its pane). The first mail with an
  # attached file is among the three; its file is saved on the way.
  box_id=$("$check" mailboxes "$data" "$sort_box") || return 1
  read -r row name <<<"$("$check" attachment-row "$data" "$sort_box")"
  if [ -z "$name" ] || [ "$row" -ge 3 ]; then
    echo "no mail with an attached file among the first three rows"
    return 1
  fi
  echo "reading three mails; the one on row $row carries $name"
  mkdir -p "$work/saved"
  start_program || return 1
  unread_mode || return 1
  open_by_number "$box_id" || return 1
  screenshot "$shots-5-opened.png"
  for presses in 1 2 3; do
    xdotool key --clearmodifiers space
    [ "$presses" = $((row + 1)) ] || continue
    save_attachment "$name" "$shots-6-attachment" || return 1
    screenshot "$shots-6-saved.png"
  done
  sleep 1  # only for the picture
  screenshot "$shots-5-read.png"
  end_program || return 1
  "$check" read "$data" "$work/marks-before" "$sort_box" 3 || return 1
  "$check" attachment "$work/saved/$name" || return 1
}
