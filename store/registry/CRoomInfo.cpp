// A room record and its section of ROOMINFO.DAT.
#include "store/registry/CRoomInfo.h"

#include <algorithm>
#include <cstdint>

#include "foundation/settings/CTripleFile.h"
#include "platform/text/WideText.h"
#include "store/files/RoomFacts.h"
#include "store/files/RoomFiles.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomInfoNumbers.h"

namespace taruvo {
namespace {

const AutoDeleteRule kDefaultRule{};

void WriteLine(CTripleFile& file, std::u16string_view key, std::u16string_view value) {
  std::u16string line(key);
  line += value;
  line += u'\n';
  file.WriteText(line);
}

// A CR or LF in a name would end its line and let the rest read as a line
// of its own; they are written as blanks.
std::u16string OneLine(std::u16string_view text) {
  std::u16string line(text);
  std::replace_if(line.begin(), line.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }, u' ');
  return line;
}

bool TakeKey(std::u16string_view& line, std::u16string_view key) {
  if (!line.starts_with(key)) return false;
  line.remove_prefix(key.size());
  return true;
}

uint32_t FlagValue(std::u16string_view text) { return static_cast<uint32_t>(static_cast<int32_t>(RoomInfoNumber(text))); }

// Reads "ct=": the counts are zeroed, then read in order; missing ones stay
// 0. The counts are only shown, so they are taken as written, however they
// compare with the record count: a "%d" value as its 32 bits, one beyond
// 32 bits (where "%d" has no defined result) as 0.
void ReadCounts(std::array<uint32_t, kRoomCountSlots>& counts, std::u16string_view text) {
  counts.fill(0);
  for (uint32_t& count : counts) {
    std::optional<int64_t> n = TakeRoomInfoNumber(text);
    if (!n) break;
    count = *n >= INT32_MIN && *n <= INT32_MAX ? static_cast<uint32_t>(static_cast<int32_t>(*n)) : 0;
  }
}

}  // namespace

std::u16string CRoomInfo::ShownName() const {
  if (temporary != 0 && name == Utf8ToUtf16(FormatRoomFileName(id))) return std::u16string(kReceivingRoomName);
  return name;
}

std::string CRoomInfo::GetFileName() const { return FormatRoomFileName(id); }

std::filesystem::path CRoomInfo::GetLogBase() const { return MakeRoomLogBase(id); }

std::filesystem::path CRoomInfo::GetIndexPath() const {
  std::filesystem::path path = GetLogBase();
  path += ".IDX";
  return path;
}

const AutoDeleteRule& CRoomInfo::GetAutoDelete() const {
  if (ownRule != 0) return rule;
  return m_registry != nullptr ? m_registry->commonRule : kDefaultRule;
}

uint32_t CRoomInfo::GetMarkCount(uint32_t markCode) const {
  switch (markCode) {
    case 100: return Count(RoomCount::Unread);
    case 200: return Count(RoomCount::New);
    case 300: return searchValid != 0 ? Count(RoomCount::SearchHits) : 0;
    case 500: return Count(RoomCount::SavePlanned);
    case 600: return Count(RoomCount::Check);
    case 700: return Count(RoomCount::Spade);
    case 800: return Count(RoomCount::Heart);
    case 900: return Count(RoomCount::Club);
    case 1000: return Count(RoomCount::Diamond);
    default: return 0;
  }
}

void CRoomInfo::WriteSection(CTripleFile& file) const {
  const auto number = [](uint32_t value) { return FormatRoomInfoNumber(static_cast<int32_t>(value)); };
  WriteLine(file, u"id=", number(id));
  WriteLine(file, u"rn=", OneLine(name));
  if (temporary != 0) WriteLine(file, u"Temp=", number(temporary));
  if (threading == 0) WriteLine(file, u"Tree=", number(threading));
  if (filesExisted != 0) WriteLine(file, u"log=", number(filesExisted));
  if (searchValid != 0) WriteLine(file, u"srch=", number(searchValid));
  std::u16string countText;
  for (const uint32_t count : counts) {
    if (!countText.empty()) countText += u' ';
    countText += number(count);
  }
  WriteLine(file, u"ct=", countText);
  if (ownRule != 0) WriteLine(file, u"adel=", FormatAutoDelete(rule));
  if (windowState) WriteLine(file, u"WS=", OneLine(*windowState));
  if (textFontStyle != 1) WriteLine(file, u"fstext=", number(textFontStyle));
}

void CRoomInfo::ReadSection(std::span<const std::u16string> lines, size_t& next) {
  for (; next < lines.size() && !lines[next].starts_with(u"["); ++next) {
    std::u16string_view line = lines[next];
    if (TakeKey(line, u"id=")) {
      const int64_t value = RoomInfoNumber(line);
      // Anything outside the id range is left as 0, which the registry
      // reports as damage; it is never cut into a valid id.
      id = value >= 1 && value <= kMaxRoomId ? static_cast<uint32_t>(value) : 0;
    } else if (TakeKey(line, u"rn=")) {
      name = line;
    } else if (TakeKey(line, u"Temp=")) {
      temporary = FlagValue(line);
    } else if (TakeKey(line, u"Tree=")) {
      threading = FlagValue(line);
    } else if (TakeKey(line, u"log=")) {
      filesExisted = FlagValue(line);
    } else if (TakeKey(line, u"srch=")) {
      searchValid = FlagValue(line);
    } else if (TakeKey(line, u"fstext=")) {
      // Kept as written: the reading pane takes a style outside its four as the first.
      textFontStyle = static_cast<uint32_t>(RoomInfoNumber(line));
    } else if (TakeKey(line, u"ct=")) {
      ReadCounts(counts, line);
    } else if (TakeKey(line, u"adel=")) {
      ownRule = 1;
      ParseAutoDelete(rule, line);
    } else if (TakeKey(line, u"WS=")) {
      windowState = std::u16string(line);
    }
  }
  if (temporary != 0) threading = 0;
}

}  // namespace taruvo
