#!/usr/bin/env bash
# Shows that the Xvfb tests' check of standard error (check_waiting_lines in
# xvfb-dialogs.sh) lets through the notice of a stand-in the running program
# may still use, and refuses the notice of one the program replaces
# (its item in the waiting list names the real part it installs), a
# stand-in missing from the list, and any other line naming a stand-in.
set -euo pipefail
# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
repo=$(cd "$(dirname "$0")/.." && pwd)

# The first stand-in of the list that the program may use, and one it must not.
read -r allowed refused < <(python3 - "$repo/docs/architecture.md" <<'PY'
import re, sys
inside = open(sys.argv[1], encoding='utf-8').read().split('<!-- waiting-list:begin -->', 1)[1]
inside = inside.split('<!-- waiting-list:end -->', 1)[0]
items = [i for i in re.split(r'\n(?=- `)', inside) if re.match(r'\s*- `Waiting', i)]
name = lambda i: re.match(r'\s*- `(Waiting\w+)`', i).group(1)
print(name(next(i for i in items if 'The program installs' not in i)),
      name(next(i for i in items if 'The program installs' in i)))
PY
)
expect() {  # expect pass|fail DESCRIPTION LINE...
  local wanted=$1 what=$2 result
  shift 2
  printf '%s\n' "starting" "$@" "ended" >"$work/app.log"
  if check_waiting_lines "$work/app.log" 2>"$work/out.txt"; then result=pass; else result=fail; fi
  if [ "$result" != "$wanted" ]; then
    echo "expected the check to $wanted on $what:"; cat "$work/app.log" "$work/out.txt"; exit 1
  fi
}
expect pass "a log without stand-ins"
expect pass "the notice of $allowed" "taruvo: not built yet: $allowed was used"
expect fail "the notice of $refused, whose real part the program installs" \
  "taruvo: not built yet: $allowed was used" "taruvo: not built yet: $refused was used"
expect fail "the notice of a stand-in missing from the list" "taruvo: not built yet: WaitingPlanted was used"
expect fail "another line naming a stand-in" "WaitingCalls: $allowed recorded a call"
echo "the check of standard error lets $allowed through and refuses $refused, an unlisted stand-in and other lines"
