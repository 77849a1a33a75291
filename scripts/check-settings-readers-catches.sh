#!/usr/bin/env bash
# Shows that the settings check (check-settings-readers.py) fails on a key
# added to SETTING.DAT's or BROWSE.DAT's structure with no reader but the
# file's own code and the option pages, passes once the program reads it or
# a departures row gives a Linux reason for it, and fails on a row that
# gives none.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
check="$repo/scripts/check-settings-readers.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program's sources and the departures table, as they stand.
(cd "$repo" && git ls-files -z -- '*.h' '*.cpp' docs/decisions/departures.md |
  tar --null --ignore-failed-read -T - -cf -) | tar -C "$work" -xf -

expect() {  # expect pass|fail DESCRIPTION [TEXT THE OUTPUT MUST HOLD]
  local result
  if python3 -B "$check" "$work" >"$work/out.txt" 2>&1; then result=pass; else result=fail; fi
  if [ "$result" != "$1" ] || { [ -n "${3:-}" ] && ! grep -qF "$3" "$work/out.txt"; }; then
    echo "expected the check to $1 ($2):"; cat "$work/out.txt"; exit 1
  fi
}
settings="$work/foundation/settings/AppSettings.h"
browse="$work/appcore/customize/CTBrowserCustomizeData.h"
departures="$work/docs/decisions/departures.md"

expect pass "the program as it stands"
# A key the file reads and writes and a page shows, and nothing else reads.
sed -i 's|^  int32_t KeepUserMessageId;|&\n  int32_t PlantedKey, PlantedOther = 1;|' "$settings"
printf 'void Read(AppSettings& s) { s.PlantedOther = 2; (void)s.PlantedKey; }\n' >"$work/appcore/settings/SettingsFile.cpp"
printf 'void Page(AppSettings& s) { (void)s.PlantedKey; (void)s.PlantedOther; }\n' >"$work/options/PlantedPage.cpp"
expect fail "a key read only by its file and its page" "AppSettings::PlantedKey"
printf 'void Act(const AppSettings& s) { if (s.PlantedKey && s.PlantedOther) {} }\n' >"$work/app/PlantedUse.cpp"
expect pass "the program reads both keys"
printf 'void Act(AppSettings& s) { s.PlantedKey = 1; (void)s.PlantedOther; }\n' >"$work/app/PlantedUse.cpp"
expect fail "an assignment is no reading" "AppSettings::PlantedKey"
printf '| Planted | `PlantedKey` is kept and shown. | The program may. |\n' >>"$departures"
expect fail "a row without a Linux reason" "AppSettings::PlantedKey"
printf '| Planted | `PlantedKey` is kept and shown. | Cannot be built on Linux: no such service. |\n' >>"$departures"
expect pass "a row that gives a Linux reason"
# The same for a field of BROWSE.DAT's structure.
sed -i 's|^  int32_t MailDestinationNameWhosWho;|&\n  int32_t PlantedBrowseKey;|' "$browse"
expect fail "a BROWSE.DAT key without a reader" "CTBrowserCustomizeData::PlantedBrowseKey"
printf 'int Act(const CTBrowserCustomizeData& d) { return d.PlantedBrowseKey; }\n' >"$work/ui/PlantedUse.cpp"
expect pass "the mail window reads it"
echo "the settings check catches keys that act nowhere and takes a departures row with a Linux reason"
