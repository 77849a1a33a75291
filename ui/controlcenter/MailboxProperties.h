// What the mailbox properties sheet shows and changes, without its
// widgets: the target text of the selected mailboxes, how a set of
// auto-delete rules is shown when the rules agree or differ, the days
// entry's check, and the own-settings switch over several mailboxes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "store/registry/AutoDeleteRule.h"

namespace taruvo {

class CRoomInfo;

inline constexpr char16_t kNoMailboxSelected[] = u"選択されていません";
inline constexpr char16_t kDaysInvalidMessage[] = u"半角で32767以下の数字を指定してください。";
// Days set when automatic deletion is switched on for a rule without it.
inline constexpr int16_t kDefaultAutoDeleteDays = 14;

// The names joined by ", "; once the text is past 80 characters before a
// name, "..." instead and no more names. kNoMailboxSelected without rooms.
std::u16string PropertiesTargetText(std::span<CRoomInfo* const> rooms);

// One value the rules agree on, or none when they differ (or there are none).
struct AutoDeleteView {
  std::optional<int32_t> titleMarking, fullMarking;  // 0 or 1 (any non-zero shows 1)
  std::optional<bool> titleAuto, fullAuto;           // automatic deletion on
  bool titleDaysEnabled = false, fullDaysEnabled = false;  // every rule deletes automatically
  std::optional<int16_t> titleDays, fullDays;        // the agreed days while enabled
  std::optional<bool> includeUnread;
};
AutoDeleteView ViewOfRules(std::span<const AutoDeleteRule* const> rules);

// A days entry: digits only, not empty, at most 32767; none otherwise.
std::optional<int16_t> ParseDaysText(std::u16string_view text);

// The own-settings check box over the rooms: 0 none has own settings, 1 all
// have, 2 mixed.
int OwnSettingsState(std::span<CRoomInfo* const> rooms);
// The check box clicked in that state: from "not all" (0 or 2) every room
// without own settings takes a copy of the common rule and the flag; from
// 1 every room's flag is cleared.
void ToggleOwnSettings(std::span<CRoomInfo* const> rooms, const AutoDeleteRule& common);

// Switches automatic deletion of title-only (title true) or full articles
// on or off in every rule; switched on, unset days become 14.
void SetAutoDelete(std::span<AutoDeleteRule* const> rules, bool title, bool on);

}  // namespace taruvo
