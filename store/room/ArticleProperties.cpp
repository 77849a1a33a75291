// Presets, checks and changes of the article property pages.
#include "store/room/ArticleProperties.h"

#include <ctime>
#include <optional>

#include "foundation/text/NumberText.h"
#include "store/room/CTArticleData.h"

namespace taruvo {

namespace {

// Turns a selection of records into the contents of two property pages, checks what was entered
// and works out what to change. The Fill functions show a value only where the whole selection
// agrees, and flags as none, all or mixed. They also keep the initial texts, which GivenDateParts
// and GivenOrdinal later compare with the current ones to find real edits. CheckMarkPage and
// CheckOrderPage return the field to focus and a message on refusal. MarkChanges, GivenOrdinal and
// GivenParent then extract the changes; nothing here writes to a record.
int32_t FlagState(ConstRecords records, uint32_t flag) {
  size_t with = 0;
  for (const MAILADDATA* record : records) with += (record->flags & flag) != 0 ? 1 : 0;
  if (with == 0) return kStateNone;
  return with == records.size() ? kStateAll : kStateMixed;
}

// The value's text when every record gives the same value, else empty.
template <typename Get>
std::u16string AgreedText(ConstRecords records, Get get) {
  if (records.empty()) return {};
  // The optionals themselves are compared, so records that all lack a value agree with each other,
  // yet still give an empty text.
  const std::optional<uint64_t> first = get(*records[0]);
  for (const MAILADDATA* record : records) {
    if (get(*record) != first) return {};
  }
  return first ? DecimalText(*first) : std::u16string();
}

// A time's local date parts; none when it does not convert.
std::optional<std::tm> LocalParts(int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  if (localtime_r(&time, &parts) == nullptr) return std::nullopt;
  return parts;
}

std::optional<uint64_t> PartOf(int64_t seconds, DatePart part) {
  const std::optional<std::tm> tm = LocalParts(seconds);
  if (!tm) return std::nullopt;
  switch (part) {
    // The C library counts years from 1900 and months from 0, so 124 and 4 stand for May 2024.
    case kYear: return static_cast<uint64_t>(tm->tm_year + 1900);
    case kMonth: return static_cast<uint64_t>(tm->tm_mon + 1);
    case kDay: return static_cast<uint64_t>(tm->tm_mday);
    case kHour: return static_cast<uint64_t>(tm->tm_hour);
    case kMinute: return static_cast<uint64_t>(tm->tm_min);
    default: return static_cast<uint64_t>(tm->tm_sec);
  }
}

// Each part is agreed on separately: for 1 May 2024 and 20 May 2024 the year and month are filled
// in and the day stays empty. The member pointer selects which of the record's timestamps is read.
DateTexts AgreedDate(ConstRecords records, int64_t MAILADDATA::*stamp) {
  DateTexts texts;
  for (size_t part = 0; part < kDatePartCount; ++part) {
    texts[part] = AgreedText(records, [&](const MAILADDATA& r) { return PartOf(r.*stamp, DatePart(part)); });
  }
  return texts;
}

// The value of a text of ASCII digits; none when it is not one or passes max.
std::optional<uint64_t> DigitsValue(std::u16string_view text, uint64_t max) {
  if (!IsAllDigits(text)) return std::nullopt;
  uint64_t value = 0;
  for (const char16_t c : text) {
    value = value * 10 + static_cast<uint64_t>(c - u'0');
    // Testing after each digit keeps the sum from overflowing: with a max of UINT32_MAX, value
    // never passes 42,949,672,959 before the loop stops.
    if (value > max) return std::nullopt;
  }
  return value;
}

PageCheck Refuse(int focusId, std::u16string_view message) { return PageCheck{false, focusId, std::u16string(message)}; }

}  // namespace

ArticleMarkPageData FillMarkPage(ConstRecords records, const std::function<bool(const MAILADDATA&)>& isNew) {
  ArticleMarkPageData page;
  page.unread = FlagState(records, MailFlag::kUnread);
  page.check = FlagState(records, MailFlag::kCheck);
  page.spade = FlagState(records, MailFlag::kSpade);
  page.heart = FlagState(records, MailFlag::kHeart);
  page.club = FlagState(records, MailFlag::kClub);
  page.diamond = FlagState(records, MailFlag::kDiamond);
  page.deletePlanned = FlagState(records, MailFlag::kDeletable);
  size_t fresh = 0;
  for (const MAILADDATA* record : records) fresh += isNew(*record) ? 1 : 0;
  // With a mixed selection neither line applies and newText keeps its default. The empty test
  // matters because 0 fresh of 0 records would satisfy both.
  if (!records.empty() && fresh == records.size()) page.newText = u"YES";
  if (!records.empty() && fresh == 0) page.newText = u"NO";
  page.dateTexts = page.initialDateTexts = AgreedDate(records, &MAILADDATA::timestamp);
  return page;
}

ArticleOrderPageData FillOrderPage(ConstRecords records, bool threadsValid) {
  ArticleOrderPageData page;
  page.threadsValid = threadsValid;
  page.dateTexts = page.initialDateTexts = AgreedDate(records, &MAILADDATA::timestamp2);
  page.ordinalText = page.initialOrdinalText =
      AgreedText(records, [](const MAILADDATA& r) { return std::optional<uint64_t>(r.number); });
  page.articleNumberText = AgreedText(records, [](const MAILADDATA& r) { return std::optional<uint64_t>(r.id); });
  page.parentText = page.initialParentText =
      AgreedText(records, [](const MAILADDATA& r) { return std::optional<uint64_t>(r.parentId); });
  // A referenceDistance of 0 counts as a parent given by hand. A mixed selection leaves both
  // givenParent and autoParent false.
  size_t byHand = 0;
  for (const MAILADDATA* record : records) byHand += record->referenceDistance == 0 ? 1 : 0;
  page.givenParent = !records.empty() && byHand == records.size();
  page.autoParent = !records.empty() && byHand == 0;
  return page;
}

PageCheck CheckDateTexts(const DateTexts& texts) {
  static constexpr std::array<std::pair<uint64_t, uint64_t>, kDatePartCount> kRanges = {
      {{1980, 2035}, {1, 12}, {1, 31}, {0, 23}, {0, 59}, {0, 59}}};
  DateParts values{-1, -1, -1, -1, -1, -1};
  for (size_t part = 0; part < kDatePartCount; ++part) {
    // An empty field means "not given" and is accepted, since a selection with differing dates
    // starts out with empty fields.
    if (texts[part].empty()) continue;
    const std::optional<uint64_t> value = DigitsValue(texts[part], kRanges[part].second);
    if (!value || *value < kRanges[part].first) return Refuse(kDatePartIds[part], kBadDateMessage);
    values[part] = static_cast<int>(*value);
  }
  // The calendar is consulted only when year, month and day are all given: 2023/2/30 is refused at
  // the day field, while 2/30 without a year passes.
  if (values[kYear] > 0 && values[kMonth] > 0 && values[kDay] > 0 &&
      !IsValidDateTime(values[kYear], values[kMonth], values[kDay], 0, 0, 0)) {
    return Refuse(kDatePartIds[kDay], kBadDateMessage);
  }
  return {};
}

PageCheck CheckMarkPage(const ArticleMarkPageData& page) {
  // MarkChanges ignores the date fields when makeNotNew is set, so bad text in them must not block
  // the page.
  if (page.makeNotNew) return {};
  return CheckDateTexts(page.dateTexts);
}

namespace {

// True when candidate is one of the selected records or lies below one of
// them in the thread (following parent ids up, guarded against loops).
bool IsSelectedOrBelow(CTArticleData& store, uint32_t candidate, ConstRecords selected) {
  size_t steps = 0;
  // An id of 0 ends the chain at a thread's top. The step limit, tied to the record count, ends
  // the walk when parent ids form a loop that contains no selected record.
  for (uint32_t id = candidate; id != 0 && steps <= store.GetRecordCount(); ++steps) {
    for (const MAILADDATA* record : selected) {
      if (record->id == id) return true;
    }
    const MAILADDATA* record = store.FindRecordById(id);
    if (record == nullptr) return false;
    id = record->parentId;
  }
  return false;
}

}  // namespace

PageCheck CheckOrderPage(const ArticleOrderPageData& page, CTArticleData& store, ConstRecords selected) {
  static constexpr int kOrdinalId = 1227;
  static constexpr int kParentId = 1223;
  if (PageCheck dates = CheckDateTexts(page.dateTexts); !dates.ok) return dates;
  if (!page.ordinalText.empty() && !DigitsValue(page.ordinalText, UINT32_MAX)) {
    return Refuse(kOrdinalId, kBadOrdinalMessage);
  }
  if (page.givenParent && !page.parentText.empty()) {
    const std::optional<uint64_t> parent = DigitsValue(page.parentText, UINT32_MAX);
    if (!parent) return Refuse(kParentId, kBadParentMessage);
    // A parent of 0 means none, so it needs no lookup.
    if (*parent != 0) {
      const uint32_t id = static_cast<uint32_t>(*parent);
      // The parent must exist and must not hang below the selection, or the thread would close
      // into a loop. With 10 selected and 12 under 11 under 10, entering 12 is refused.
      if (store.FindRecordById(id) == nullptr || IsSelectedOrBelow(store, id, selected)) {
        return Refuse(kParentId, kBadParentMessage);
      }
    }
  }
  return {};
}

DateParts GivenDateParts(const DateTexts& texts, const DateTexts& initial, bool& any) {
  DateParts parts{-1, -1, -1, -1, -1, -1};
  any = false;
  for (size_t part = 0; part < kDatePartCount; ++part) {
    // Unedited and emptied fields stay at -1, so only parts that were really changed are reported.
    // Ranges are not checked here beyond 9999; CheckDateTexts does that.
    if (texts[part].empty() || texts[part] == initial[part]) continue;
    if (const std::optional<uint64_t> value = DigitsValue(texts[part], 9999)) {
      parts[part] = static_cast<int>(*value);
      any = true;
    }
  }
  return parts;
}

MarkPageChanges MarkChanges(const ArticleMarkPageData& page) {
  MarkPageChanges changes;
  const std::pair<int32_t, uint32_t> kStates[] = {
      {page.unread, MailFlag::kUnread}, {page.check, MailFlag::kCheck},     {page.spade, MailFlag::kSpade},
      {page.heart, MailFlag::kHeart},   {page.club, MailFlag::kClub},       {page.diamond, MailFlag::kDiamond},
      {page.deletePlanned, MailFlag::kDeletable},
  };
  for (const auto& [state, flag] : kStates) {
    // A mixed state enters neither mask, so each record keeps its own setting of that flag.
    if (state == kStateAll) changes.set |= flag;
    if (state == kStateNone) changes.clear |= flag;
  }
  changes.makeNotNew = page.makeNotNew;
  if (!page.makeNotNew) changes.dateParts = GivenDateParts(page.dateTexts, page.initialDateTexts, changes.anyDatePart);
  return changes;
}

bool GivenOrdinal(const ArticleOrderPageData& page, uint32_t& ordinal) {
  if (page.ordinalText.empty() || page.ordinalText == page.initialOrdinalText) return false;
  const std::optional<uint64_t> value = DigitsValue(page.ordinalText, UINT32_MAX);
  if (!value) return false;
  ordinal = static_cast<uint32_t>(*value);
  return true;
}

bool GivenParent(const ArticleOrderPageData& page, uint32_t& parent) {
  // Unlike GivenOrdinal, this does not compare with the initial text: a preset number left as it
  // was still counts while givenParent is set. "0" also returns true, with parent set to 0.
  if (!page.givenParent || page.parentText.empty()) return false;
  const std::optional<uint64_t> value = DigitsValue(page.parentText, UINT32_MAX);
  if (!value) return false;
  parent = static_cast<uint32_t>(*value);
  return true;
}

}  // namespace taruvo
