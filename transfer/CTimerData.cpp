// TIMER.DAT and the expansion of the schedule into due minutes.
#include "transfer/CTimerData.h"

#include <algorithm>

#include "foundation/files/CFileMode.h"
#include "foundation/settings/CTripleFile.h"
#include "foundation/text/NumberText.h"
#include "platform/files/FileErrors.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

// Turns the schedule's text fields into a sorted list of due minutes and answers from that list
// alone. Load collects the file's lines, ReadText fills the fields and Expand rebuilds m_due,
// which IsDue then searches. ReadText and direct changes to the fields leave m_due as it was, so
// Expand has to run before IsDue reflects them. FormatText writes the same keys that ReadText
// recognises.
constexpr char kFileName[] = "TIMER.DAT";

}  // namespace

// The parts are views into `text`, so its characters must outlive the result. Runs of blanks yield
// no empty entries: " 7:00 \t8:30" gives "7:00" and "8:30".
std::vector<std::u16string_view> SplitTimeList(std::u16string_view text) {
  std::vector<std::u16string_view> parts;
  size_t i = 0;
  while (i < text.size()) {
    i = text.find_first_not_of(u" \t", i);
    if (i == std::u16string_view::npos) break;
    // The last entry has no blank after it; min turns npos into the end of the text.
    const size_t end = std::min(text.find_first_of(u" \t", i), text.size());
    parts.push_back(text.substr(i, end - i));
    i = end;
  }
  return parts;
}

// Splits at the first colon and accepts one or two digits on each side, so signs, blanks and a
// second colon are rejected. "7:5" gives 425; "24:00" is invalid.
uint16_t ParseTimeOfDay(std::u16string_view text) {
  const size_t colon = text.find(u':');
  if (colon == std::u16string_view::npos) return kInvalidTimeOfDay;
  const std::u16string_view hour = text.substr(0, colon), minute = text.substr(colon + 1);
  const auto digits = [](std::u16string_view part, int& value) {
    if (part.empty() || part.size() > 2) return false;
    value = 0;
    for (char16_t c : part) {
      if (c < u'0' || c > u'9') return false;
      value = value * 10 + (c - u'0');
    }
    return true;
  };
  int h = 0, m = 0;
  if (!digits(hour, h) || !digits(minute, m) || h > 23 || m > 59) return kInvalidTimeOfDay;
  return static_cast<uint16_t>(h * 60 + m);
}

bool CTimerData::Load(const std::filesystem::path& dataFolder) {
  try {
    CTripleFile file;
    if (!file.Open(dataFolder / kFileName, CFileMode::typeText, u"")) return false;
    std::u16string text, line;
    while (ReadSettingsLine(file, line)) text.append(line).append(u"\n");
    // Reached only after the whole file was read, so an exception part way through leaves the
    // fields untouched.
    ReadText(text);
  } catch (const CFileException&) {
    return false;
  }
  Expand();
  return true;
}

bool CTimerData::Save(const std::filesystem::path& dataFolder) const {
  CTripleFile file;
  if (!file.Open(dataFolder / kFileName, CFileMode::modeCreate | CFileMode::modeWrite | CFileMode::typeText, u"")) {
    return false;
  }
  WriteSettingsString(file, FormatText());
  return file.Commit();
}

std::u16string CTimerData::FormatText() const {
  std::u16string text = u"TimerAccess=" + DecimalText(TimerAccess) + u"\nMail=" + DecimalText(Mail) + u"\nToDo=" +
                        DecimalText(ToDo) + u"\nClearNew=" + DecimalText(ClearNew) + u"\nAccountFlag=" +
                        DecimalText(AccountFlag) + u"\n";
  for (const std::u16string& account : Account) text += u"Account=" + account + u"\n";
  text += u"Type=" + DecimalText(Type) + u"\nTime=" + Time + u"\nTimeList=" + TimeList + u"\nTimeFrom=" + TimeFrom +
          u"\nTimeTo=" + TimeTo + u"\nTimeInterval=" + TimeInterval + u"\n";
  return text;
}

void CTimerData::ReadText(std::u16string_view text) {
  struct IntKey {
    std::u16string_view key;
    int32_t CTimerData::*field;
  };
  struct TextKey {
    std::u16string_view key;
    std::u16string CTimerData::*field;
  };
  static constexpr IntKey kInts[] = {{u"TimerAccess=", &CTimerData::TimerAccess}, {u"Mail=", &CTimerData::Mail},
                                     {u"ToDo=", &CTimerData::ToDo},   {u"ClearNew=", &CTimerData::ClearNew},
                                     {u"AccountFlag=", &CTimerData::AccountFlag}, {u"Type=", &CTimerData::Type}};
  // "TimeList=" and the others are tested before "Time=", their prefix.
  static constexpr TextKey kTexts[] = {{u"TimeList=", &CTimerData::TimeList},
                                       {u"TimeFrom=", &CTimerData::TimeFrom},
                                       {u"TimeTo=", &CTimerData::TimeTo},
                                       {u"TimeInterval=", &CTimerData::TimeInterval},
                                       {u"Time=", &CTimerData::Time}};
  // Set at the first Account line, so the existing list is cleared once; text without such a line
  // leaves the list alone.
  bool accountsRead = false;
  size_t start = 0;
  while (start < text.size()) {
    // A last line without a line feed ends at the text's size; start then passes the size and the
    // loop stops.
    const size_t end = std::min(text.find(u'\n', start), text.size());
    std::u16string_view line = text.substr(start, end - start);
    start = end + 1;
    // Every CR at the end goes: kept in a value, it would read back otherwise.
    while (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    bool matched = false;
    for (const IntKey& k : kInts) {
      if (line.starts_with(k.key)) {
        this->*k.field = WideToIntLenient(line.substr(k.key.size()));
        matched = true;
        break;
      }
    }
    if (matched) continue;
    if (line.starts_with(u"Account=")) {
      // The file's list replaces the defaults, entry by entry in order.
      if (!accountsRead) Account.clear();
      accountsRead = true;
      Account.emplace_back(line.substr(8));
      continue;
    }
    for (const TextKey& k : kTexts) {
      if (line.starts_with(k.key)) {
        this->*k.field = std::u16string(line.substr(k.key.size()));
        break;
      }
    }
  }
}

// Type selects which time fields count; a value other than 0, 1 or 2 leaves nothing due. Entries
// that do not parse are skipped for types 0 and 1, while type 2 substitutes defaults for its
// limits.
void CTimerData::Expand() {
  m_due.clear();
  // Minutes past midnight wrap into the same day: 1470 becomes 30, which is 0:30.
  const auto add = [this](int64_t minute) { m_due.push_back(static_cast<uint16_t>(minute % 1440)); };
  if (Type == 0) {
    const uint16_t at = ParseTimeOfDay(Time);
    if (at != kInvalidTimeOfDay) add(at);
  } else if (Type == 1) {
    for (std::u16string_view entry : SplitTimeList(TimeList)) {
      const uint16_t at = ParseTimeOfDay(entry);
      if (at != kInvalidTimeOfDay) add(at);
    }
  } else if (Type == 2) {
    const uint16_t fromText = ParseTimeOfDay(TimeFrom);
    const int64_t from = fromText == kInvalidTimeOfDay ? 0 : fromText;
    const uint16_t toText = ParseTimeOfDay(TimeTo);
    // Without a valid end the run covers the whole day, from + 1439 being the last minute before
    // the start comes round again.
    int64_t to = toText == kInvalidTimeOfDay ? from + 1439 : toText;
    // 22:00 to 2:00 is 1320 to 120, so the end becomes 1560; an interval of 60 then gives 1320,
    // 1380, 0, 60 and 120 after wrapping.
    if (to < from) to += 1440;  // the run crosses midnight
    // Equal limits mean a full day, not a single minute.
    if (to == from) to = from + 1439;
    const int64_t interval = WideToIntLenient(TimeInterval);
    // An interval of 0 or less would keep the loop below from ever reaching its end, so it makes
    // nothing due.
    if (interval >= 1) {
      for (int64_t t = from; t <= to; t += interval) add(t);
    }
  }
  std::sort(m_due.begin(), m_due.end());
  // unique drops only neighbouring duplicates and IsDue uses a binary search, so both rely on the
  // sort. "7:00 07:00" leaves a single 420.
  m_due.erase(std::unique(m_due.begin(), m_due.end()), m_due.end());
}

bool CTimerData::IsDue(int hour, int minute) const {
  // The range check comes before the arithmetic because 0:60 would otherwise count as minute 60
  // and match 1:00.
  if (TimerAccess == 0 || hour < 0 || hour > 23 || minute < 0 || minute > 59) return false;
  return std::binary_search(m_due.begin(), m_due.end(), static_cast<uint16_t>(hour * 60 + minute));
}

}  // namespace taruvo
