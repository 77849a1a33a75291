// A room's auto-delete rule: how new articles are marked and after how many
// days deletable ones are removed, with its text form in ROOMINFO.DAT.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace taruvo {

struct AutoDeleteRule {
  int32_t newTitleOnlyMarking = 0;  // 0: a new title-only article starts save planned; 1: deletable
  int32_t newFullMarking = 0;       // the same for articles with content
  int16_t titleOnlyDays = -1;       // days after which deletable title-only articles go; -1: never
  int16_t fullDays = -1;            // the same for articles with content
  int32_t reserved1 = 0;            // reserved fields are kept and written back
  int32_t reserved2 = 0;
  int32_t reserved3 = 1;
  int32_t includeUnread = 0;  // 1: unread articles may be removed too

  bool operator==(const AutoDeleteRule&) const = default;
};

// The most days the rule dialog accepts.
inline constexpr int16_t kMaxAutoDeleteDays = 32767;

// Reads "%d %d %hd %hd %d %d %d %d": new title-only marking, new full
// marking, title-only days, full days, reserved 1, reserved 2, include
// unread, reserved 3. Fields after the first that does not parse keep their
// values. The result is clamped to what the rule dialog accepts: markings
// and include-unread 0 or 1, days -1 (never) or 0 to 32767.
void ParseAutoDelete(AutoDeleteRule& rule, std::u16string_view text);
// The text form above.
std::u16string FormatAutoDelete(const AutoDeleteRule& rule);
// The clamp described above.
void ClampAutoDeleteRule(AutoDeleteRule& rule);

}  // namespace taruvo
