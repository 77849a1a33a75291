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

# A list holding one planted stand-in, so that the check is shown at work
# whether or not the program's own list holds any.
listed=WaitingListedPlant
sed "s|<!-- waiting-list:begin -->|&\n- \`$listed\` (\`store/waiting/$listed.h\`): planted.|" \
  "$repo/docs/architecture.md" >"$work/architecture.md"
export TARUVO_WAITING_LIST="$work/architecture.md"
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
  "taruvo: not built yet: $listed was used" "taruvo: not built yet: WaitingUnlisted was used"
expect fail "another line naming a stand-in" "WaitingCalls: $listed recorded a call"
echo "the check of standard error lets $listed through and refuses an unlisted stand-in and other lines"
