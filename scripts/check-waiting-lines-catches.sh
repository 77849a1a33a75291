#!/usr/bin/env bash
# Shows that the Xvfb tests' check of standard error (check_waiting_lines in
# xvfb-dialogs.sh) lets through the notice of a stand-in of the waiting list
# and refuses the notice of a stand-in missing from it and any other line
# naming a stand-in.
set -euo pipefail
# shellcheck source=xvfb-dialogs.sh
. "$(dirname "$0")/xvfb-dialogs.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
repo=$(cd "$(dirname "$0")/.." && pwd)

# The first stand-in of the list.
listed=$(awk '/waiting-list:begin/,/waiting-list:end/' "$repo/docs/architecture.md" |
  sed -n 's/^- `\(Waiting[A-Za-z0-9_]*\)`.*/\1/p' | head -n 1)
[ -n "$listed" ] || { echo "the waiting list is empty: nothing shows that a listed stand-in passes"; exit 1; }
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
expect pass "the notice of $listed" "taruvo: not built yet: $listed was used"
expect fail "the notice of a stand-in missing from the list" \
  "taruvo: not built yet: $listed was used" "taruvo: not built yet: WaitingPlanted was used"
expect fail "another line naming a stand-in" "WaitingCalls: $listed recorded a call"
echo "the check of standard error lets $listed through and refuses an unlisted stand-in and other lines"
