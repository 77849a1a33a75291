// The text form of the auto-delete rule.
#include "store/registry/AutoDeleteRule.h"

#include <algorithm>
#include <array>
#include <limits>

#include "store/registry/RoomInfoNumbers.h"

namespace taruvo {
namespace {

int32_t ToInt32(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int16_t ClampDays(int64_t days) {
  if (days < 0) return -1;
  return static_cast<int16_t>(std::min<int64_t>(days, kMaxAutoDeleteDays));
}

}  // namespace

void ClampAutoDeleteRule(AutoDeleteRule& rule) {
  rule.newTitleOnlyMarking = rule.newTitleOnlyMarking != 0 ? 1 : 0;
  rule.newFullMarking = rule.newFullMarking != 0 ? 1 : 0;
  rule.titleOnlyDays = ClampDays(rule.titleOnlyDays);
  rule.fullDays = ClampDays(rule.fullDays);
  rule.includeUnread = rule.includeUnread != 0 ? 1 : 0;
}

void ParseAutoDelete(AutoDeleteRule& rule, std::u16string_view text) {
  // The text order: the last two swap places against the field order.
  std::array<int64_t, 8> values = {rule.newTitleOnlyMarking, rule.newFullMarking, rule.titleOnlyDays,
                                   rule.fullDays,            rule.reserved1,      rule.reserved2,
                                   rule.includeUnread,       rule.reserved3};
  for (int64_t& value : values) {
    std::optional<int64_t> n = TakeRoomInfoNumber(text);
    if (!n) break;
    value = *n;
  }
  rule.newTitleOnlyMarking = ToInt32(values[0]);
  rule.newFullMarking = ToInt32(values[1]);
  // Days wider than 16 bits are clamped here rather than wrapped, so a
  // large value never turns into a short or negative one.
  rule.titleOnlyDays = ClampDays(values[2]);
  rule.fullDays = ClampDays(values[3]);
  rule.reserved1 = ToInt32(values[4]);
  rule.reserved2 = ToInt32(values[5]);
  rule.includeUnread = ToInt32(values[6]);
  rule.reserved3 = ToInt32(values[7]);
  ClampAutoDeleteRule(rule);
}

std::u16string FormatAutoDelete(const AutoDeleteRule& rule) {
  const int64_t values[] = {rule.newTitleOnlyMarking, rule.newFullMarking, rule.titleOnlyDays, rule.fullDays,
                            rule.reserved1,           rule.reserved2,      rule.includeUnread, rule.reserved3};
  std::u16string text;
  for (const int64_t value : values) {
    if (!text.empty()) text += u' ';
    text += FormatRoomInfoNumber(value);
  }
  return text;
}

}  // namespace taruvo
