// Dates of predecessor articles.
#include "migrate/OldMailDates.h"

#include <charconv>

namespace taruvo {

namespace {

// Turns fixed columns of article lines into packed dates, then supplies years that the lines did
// not give. ReadArticleDate settles first whether the title is a send-book one; otherwise it takes
// month and day from the title and lets a full date text in the next lines replace them. The text
// readers pass their fields through NumberAt and CheckedDate, so a bad field or impossible date
// comes back as nullopt. FillMissingYears is a separate pass over finished records and relies on
// their order in the vector. The packed form keeps the year from bit 21 up.
constexpr int kMaxPackedYear = 2047;
constexpr size_t kSendBookLength = 23;
constexpr size_t kTitleLength = 20;
constexpr size_t kLongDateText = 16;
constexpr size_t kShortDateText = 14;
constexpr size_t kFurtherLines = 3;

// A number in columns [from, from + width), cut short by the line's end:
// leading blanks, then at least one digit and digits only.
std::optional<int> NumberAt(std::string_view line, size_t from, size_t width) {
  // Must come before substr, which throws when the start lies past the end.
  if (from >= line.size()) return std::nullopt;
  std::string_view field = line.substr(from, width);
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  if (field.empty()) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // from_chars stops at the first byte that is no digit, so the end test is what refuses a field
  // such as "1/".
  if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return value;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Year 0 falls through to the table's 29, so 29 February passes for a title without a year; 2023
  // gives 28 and 2024 gives 29.
  if (month == 2 && year != 0 && year % 4 != 0) return 28;
  return kDays[month - 1];
}

// year 0: unknown, any day of the month that exists in some year.
bool DayExists(int year, int month, int day) {
  // The month is tested before DaysInMonth runs, which keeps its table index within 0 to 11.
  return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

bool TimeExists(int hour, int minute) { return hour >= 0 && hour < 24 && minute >= 0 && minute < 60; }

std::optional<PackedDateTime> CheckedDate(std::optional<int> year, std::optional<int> month, std::optional<int> day,
                                          std::optional<int> hour, std::optional<int> minute) {
  if (!year || !month || !day || !hour || !minute) return std::nullopt;
  if (*year < 1 || *year > kMaxPackedYear || !DayExists(*year, *month, *day) || !TimeExists(*hour, *minute)) {
    return std::nullopt;
  }
  return PackDateTime(*year, *month, *day, *hour, *minute);
}

bool SeparatorsAt(std::string_view text, std::string_view pattern) {
  // A '9' in the pattern stands for any digit, other characters for themselves. The text must be
  // at least as long as the pattern; the callers compare sizes first.
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '9' && text[i] != pattern[i]) return false;
    if (pattern[i] == '9' && (text[i] < '0' || text[i] > '9')) return false;
  }
  return true;
}

std::optional<PackedDateTime> LongDateText(std::string_view text) {
  if (text.size() != kLongDateText || !SeparatorsAt(text, "9999/99/99 99:99")) return std::nullopt;
  return CheckedDate(NumberAt(text, 0, 4), NumberAt(text, 5, 2), NumberAt(text, 8, 2), NumberAt(text, 11, 2),
                     NumberAt(text, 14, 2));
}

std::optional<PackedDateTime> ShortDateText(std::string_view text) {
  if (text.size() != kShortDateText || !SeparatorsAt(text, "99/99/99 99:99")) return std::nullopt;
  std::optional<int> year = NumberAt(text, 0, 2);
  // 79 becomes 2079 and 80 becomes 1980. Years 48 to 79 thus land above kMaxPackedYear, and
  // CheckedDate refuses them.
  if (year) *year += *year < 80 ? 2000 : 1900;
  return CheckedDate(year, NumberAt(text, 3, 2), NumberAt(text, 6, 2), NumberAt(text, 9, 2), NumberAt(text, 12, 2));
}

std::string_view LastBytes(std::string_view line, size_t n) {
  return line.size() <= n ? line : line.substr(line.size() - n);
}

PackedDateTime WithYear(PackedDateTime date, int year) {
  // Keeps the low 21 bits, so month, day and time survive while any old year is replaced.
  return (date & 0x1FFFFF) | static_cast<PackedDateTime>(year) << 21;
}

// 0x200000 is 1 << 21, the packed value of year 1 with all lower bits zero.
bool HasYear(PackedDateTime date) { return date >= 0x200000; }

// The year the later of two records one apart implies for the earlier:
// the step is the later month minus the earlier one.
std::optional<int> YearOfEarlier(int laterYear, int step) {
  // Later January 2005 and earlier December give 1 - 12 = -11, so 2004. A step of -1 counts as
  // slight disorder within one year, and 11 as the same disorder across New Year: later December
  // 2005 after an earlier January gives 2006.
  const int year = step >= 11 ? laterYear + 1 : step >= -1 ? laterYear : laterYear - 1;
  if (year < 1 || year > kMaxPackedYear) return std::nullopt;
  return year;
}

std::optional<int> YearOfLater(int earlierYear, int step) {
  // Mirrors YearOfEarlier: from December 2004 to January the step is -11, so 2005; from January
  // 2005 to December it is 11, so 2004.
  const int year = step >= 11 ? earlierYear - 1 : step >= -1 ? earlierYear : earlierYear + 1;
  if (year < 1 || year > kMaxPackedYear) return std::nullopt;
  return year;
}

}  // namespace

std::optional<PackedDateTime> SendBookTitleDate(std::string_view line) {
  if (line.size() < kSendBookLength || !line.starts_with(kSendBookTitle)) return std::nullopt;
  return CheckedDate(NumberAt(line, 7, 4), NumberAt(line, 12, 2), NumberAt(line, 15, 2), NumberAt(line, 18, 2),
                     NumberAt(line, 21, 2));
}

std::optional<TitleMonthDay> OrdinaryTitleDate(std::string_view line) {
  // The length test comes first because column 18 is read directly.
  if (line.size() < kTitleLength || line[18] != '/') return std::nullopt;
  const std::optional<int> month = NumberAt(line, 16, 2);
  const std::optional<int> day = NumberAt(line, 19, 2);
  if (!month || !day || !DayExists(0, *month, *day)) return std::nullopt;
  return TitleMonthDay{*month, *day};
}

std::optional<PackedDateTime> TrailingDateText(std::string_view line) {
  // The long form goes first because its tail also fits the short one: "1903/05/06 12:30" ends in
  // "03/05/06 12:30", which would be read as 2003.
  if (std::optional<PackedDateTime> date = LongDateText(LastBytes(line, kLongDateText))) return date;
  return ShortDateText(LastBytes(line, kShortDateText));
}

std::optional<PackedDateTime> ReadArticleDate(std::span<const std::string> lines, uint32_t length, uint32_t flags,
                                              uint16_t kind, PackedDateTime start, bool& sendBook) {
  sendBook = false;
  if (lines.empty()) return std::nullopt;
  const std::string& title = lines[0];
  // The same test as in SendBookTitleDate, made here so that sendBook stays true even when the
  // date is refused; such a title is not tried as an ordinary one.
  if (title.starts_with(kSendBookTitle) && title.size() >= kSendBookLength) {
    sendBook = true;
    return SendBookTitleDate(title);
  }
  const std::optional<TitleMonthDay> monthDay = OrdinaryTitleDate(title);
  if (!monthDay) return std::nullopt;
  const PackedDateTime fromTitle =
      PackDateTime(PackedYear(start), monthDay->month, monthDay->day, PackedHour(start), PackedMinute(start));
  constexpr uint16_t kNoTextDate = OldMailKind::kBinary | OldMailKind::kAbsenceNotice | OldMailKind::kSendBook;
  if ((flags & kOldMailHasText) == 0 || (kind & kNoTextDate) != 0) return fromTitle;
  uint64_t counted = title.size() + 2;
  // The count is compared before the line is added: a 60-byte title counts 62, so with length 62
  // no further line is read, while with 63 the next one is read whole.
  for (size_t i = 1; i <= kFurtherLines && i < lines.size() && counted < length; ++i) {
    counted += lines[i].size() + 2;
    if (std::optional<PackedDateTime> date = TrailingDateText(lines[i])) return date;
  }
  return fromTitle;
}

void FillMissingYears(std::vector<OLDMAILADDATA>& records) {
  size_t first = 0;
  while (first < records.size() && !HasYear(records[first].date)) ++first;
  if (first == records.size()) return;
  const OLDMAILADDATA* later = &records[first];
  // Counts down from first - 1 to 0 without the unsigned index wrapping, and does nothing when
  // first is 0.
  for (size_t i = first; i-- > 0;) {
    OLDMAILADDATA& record = records[i];
    if (PackedMonth(record.date) == 0) continue;
    const std::optional<int> year =
        YearOfEarlier(PackedYear(later->date), PackedMonth(later->date) - PackedMonth(record.date));
    // A year outside the packed range is left unknown, and not passed on.
    if (!year) continue;
    record.date = WithYear(record.date, *year);
    // Each record given a year becomes the next reference. For November, December, January 2005,
    // December gets 2004 from January, then November gets 2004 from December.
    later = &record;
  }
  const OLDMAILADDATA* earlier = &records[first];
  for (size_t i = first + 1; i < records.size(); ++i) {
    OLDMAILADDATA& record = records[i];
    if (PackedMonth(record.date) == 0) continue;
    if (!HasYear(record.date)) {
      const std::optional<int> year =
          YearOfLater(PackedYear(earlier->date), PackedMonth(record.date) - PackedMonth(earlier->date));
      if (!year) continue;
      record.date = WithYear(record.date, *year);
    }
    // A record that came with its own year is left unchanged but still becomes the reference, so
    // later guesses restart from a known year.
    earlier = &record;
  }
}

}  // namespace taruvo
