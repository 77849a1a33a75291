// The properties sheet's logic without widgets.
#include "ui/controlcenter/MailboxProperties.h"

#include "store/registry/CRoomInfo.h"

namespace taruvo {
namespace {

// Condenses several selected mailboxes and their auto-delete rules into what one sheet can show,
// and applies one edit to the whole selection. Reading rules goes through a single agreement test,
// so a property has a value only when the rules give the same answer. Writing happens in place
// through the pointers in the caller's spans; these must not be null, as they are dereferenced
// unchecked. Nothing is kept between calls.
template <typename T, typename Get>
std::optional<T> AgreedValue(std::span<const AutoDeleteRule* const> rules, Get get) {
  if (rules.empty()) return std::nullopt;
  const T first = get(*rules.front());
  for (const AutoDeleteRule* rule : rules) {
    if (get(*rule) != first) return std::nullopt;
  }
  return first;
}

}  // namespace

std::u16string PropertiesTargetText(std::span<CRoomInfo* const> rooms) {
  if (rooms.empty()) return kNoMailboxSelected;
  std::u16string text;
  for (const CRoomInfo* room : rooms) {
    if (text.size() > 80) {
      text += u"...";
      break;
    }
    if (!text.empty()) text += u", ";
    text += room->ShownName();
  }
  return text;
}

AutoDeleteView ViewOfRules(std::span<const AutoDeleteRule* const> rules) {
  AutoDeleteView view;
  // Markings are reduced to 0 or 1 before they are compared, so rules holding 1 and 5 agree
  // instead of looking mixed.
  view.titleMarking = AgreedValue<int32_t>(rules, [](const AutoDeleteRule& r) { return r.newTitleOnlyMarking != 0 ? 1 : 0; });
  view.fullMarking = AgreedValue<int32_t>(rules, [](const AutoDeleteRule& r) { return r.newFullMarking != 0 ? 1 : 0; });
  view.titleAuto = AgreedValue<bool>(rules, [](const AutoDeleteRule& r) { return r.titleOnlyDays >= 0; });
  view.fullAuto = AgreedValue<bool>(rules, [](const AutoDeleteRule& r) { return r.fullDays >= 0; });
  // A mixed or missing answer counts as off: days of 14 and -1 leave the entry disabled, while 14
  // and 30 enable it without an agreed number.
  view.titleDaysEnabled = view.titleAuto.value_or(false);
  view.fullDaysEnabled = view.fullAuto.value_or(false);
  if (view.titleDaysEnabled) view.titleDays = AgreedValue<int16_t>(rules, [](const AutoDeleteRule& r) { return r.titleOnlyDays; });
  if (view.fullDaysEnabled) view.fullDays = AgreedValue<int16_t>(rules, [](const AutoDeleteRule& r) { return r.fullDays; });
  view.includeUnread = AgreedValue<bool>(rules, [](const AutoDeleteRule& r) { return r.includeUnread != 0; });
  return view;
}

std::optional<int16_t> ParseDaysText(std::u16string_view text) {
  // Five digits bound the value at 99999, so the sum cannot overflow before the limit is checked.
  // Leading zeros count towards the length: 00014 gives 14, 000014 is refused.
  if (text.empty() || text.size() > 5) return std::nullopt;
  int32_t value = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
  }
  if (value > kMaxAutoDeleteDays) return std::nullopt;
  return static_cast<int16_t>(value);
}

int OwnSettingsState(std::span<CRoomInfo* const> rooms) {
  size_t own = 0;
  for (const CRoomInfo* room : rooms) own += room->ownRule != 0 ? 1 : 0;
  // Tested before the comparison below, because without rooms 0 of 0 would read as "all".
  if (own == 0) return 0;
  return own == rooms.size() ? 1 : 2;
}

void ToggleOwnSettings(std::span<CRoomInfo* const> rooms, const AutoDeleteRule& common) {
  // Decided once before the loop, which changes the very flags this counts.
  const bool allOwn = OwnSettingsState(rooms) == 1;
  for (CRoomInfo* room : rooms) {
    if (allOwn) {
      // Only the flag goes. The room's rule keeps its values until the common rule overwrites them
      // when the flag is set again.
      room->ownRule = 0;
    } else if (room->ownRule == 0) {
      room->rule = common;
      room->ownRule = 1;
    }
  }
}

void SetAutoDelete(std::span<AutoDeleteRule* const> rules, bool title, bool on) {
  for (AutoDeleteRule* rule : rules) {
    int16_t& days = title ? rule->titleOnlyDays : rule->fullDays;
    if (!on) {
      // Any negative value reads as off; -1 is the one written here. Switching on leaves days of 0
      // or more alone, so 30 and -1 become 30 and 14.
      days = -1;
    } else if (days < 0) {
      days = kDefaultAutoDeleteDays;
    }
  }
}

}  // namespace taruvo
