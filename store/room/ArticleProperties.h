// What the article property pages show and ask for, without widgets: the
// mark page (marks, new state, receive time) and the order page (display
// time, ordinal, thread parent) preset from the selected records, their
// page-leave checks, and the changes an OK asks of the records. The pages
// themselves are in store/ui.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "store/files/MAILADDATA.h"

namespace taruvo {

class CTArticleData;

// A check box over several articles: none has the flag, all have it, mixed.
inline constexpr int32_t kStateNone = 0;
inline constexpr int32_t kStateAll = 1;
inline constexpr int32_t kStateMixed = 2;

enum DatePart : size_t { kYear, kMonth, kDay, kHour, kMinute, kSecond, kDatePartCount };
using DateTexts = std::array<std::u16string, kDatePartCount>;
// A date part to set, or -1 to keep each record's own.
using DateParts = std::array<int, kDatePartCount>;

// The edit ids of the date parts, in DatePart order (both pages use them).
inline constexpr std::array<int, kDatePartCount> kDatePartIds = {1673, 1248, 1249, 1250, 1251, 1252};

struct ArticleMarkPageData {
  int32_t check = kStateNone, spade = kStateNone, heart = kStateNone, club = kStateNone, diamond = kStateNone;
  std::u16string newText;  // "YES", "NO" or empty
  int32_t deletePlanned = kStateNone, unread = kStateNone;
  DateTexts dateTexts, initialDateTexts;
  bool makeNotNew = false;
};

struct ArticleOrderPageData {
  bool autoParent = false;
  bool givenParent = false;
  DateTexts dateTexts, initialDateTexts;
  std::u16string ordinalText, initialOrdinalText;
  std::u16string articleNumberText;
  std::u16string parentText, initialParentText;
  // The store's thread data are valid (the room keeps threads).
  bool threadsValid = false;
};

using ConstRecords = std::span<const MAILADDATA* const>;

// Presets of the pages from the selected records; isNew tells whether an
// article counts as new.
ArticleMarkPageData FillMarkPage(ConstRecords records, const std::function<bool(const MAILADDATA&)>& isNew);
ArticleOrderPageData FillOrderPage(ConstRecords records, bool threadsValid);

// The outcome of a page-leave check: the control to focus and the message.
struct PageCheck {
  bool ok = true;
  int focusId = 0;
  std::u16string message;
};

inline constexpr std::u16string_view kBadDateMessage =
    u"日時を正しく指定してください。変更しない場合は空欄にしてください。";
inline constexpr std::u16string_view kBadOrdinalMessage =
    u"序数を数字で指定してください。変更しない場合は空欄にしてください。";
inline constexpr std::u16string_view kBadParentMessage =
    u"親アーティクルの番号を正しく指定してください。変更しない場合は空欄にしてください。";

// Non-empty parts are ASCII digits within their ranges (year 1980-2035,
// month 1-12, day 1-31, hour 0-23, minute and second 0-59); a year, month
// and day all given and non-zero form a real date.
PageCheck CheckDateTexts(const DateTexts& texts);
// The mark page's check: the dates, unless make-not-new is checked.
PageCheck CheckMarkPage(const ArticleMarkPageData& page);
// The order page's check: the dates, an ordinal of digits up to 4294967295,
// and with "指定→" a parent of digits that is 0 or an article of the store
// other than the selected ones and their descendants.
PageCheck CheckOrderPage(const ArticleOrderPageData& page, CTArticleData& store, ConstRecords selected);

// What the mark page asks of the records.
struct MarkPageChanges {
  uint32_t set = 0;
  uint32_t clear = 0;
  bool makeNotNew = false;
  bool anyDatePart = false;
  DateParts dateParts{-1, -1, -1, -1, -1, -1};
};
MarkPageChanges MarkChanges(const ArticleMarkPageData& page);

// The parts whose text is not empty and differs from its initial text.
DateParts GivenDateParts(const DateTexts& texts, const DateTexts& initial, bool& any);

// The ordinal to store: a non-empty text that differs from the initial one.
bool GivenOrdinal(const ArticleOrderPageData& page, uint32_t& ordinal);
// The parent to give by hand: "指定→" checked and a parent text of digits.
bool GivenParent(const ArticleOrderPageData& page, uint32_t& parent);

// The data of the whole property sheet (the cache page needs none).
struct ArticlePropertySheetData {
  ArticleMarkPageData mark;
  ArticleOrderPageData order;
};

}  // namespace taruvo
