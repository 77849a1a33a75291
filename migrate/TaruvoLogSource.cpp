// Reading the mailboxes of another data folder of this program.
#include "migrate/TaruvoLogSource.h"

#include <charconv>
#include <system_error>

#include "foundation/files/CFileMode.h"
#include "foundation/files/PathNoCase.h"
#include "foundation/settings/CTripleFile.h"
#include "platform/text/WideText.h"
#include "store/files/RoomFiles.h"
#include "store/registry/CRoomInfoArray.h"

namespace taruvo {

namespace {

// Turns another data folder, or single log files, into items to import. The room registry is read
// first, because the lines of the mailbox tree give only room ids, which are then looked up in it
// for name and file base. Bases carry no extension; LogFileOf adds one later and finds the file's
// real spelling. RoomIdOfLine reads the leading digits and stops at the first other character,
// giving none without digits or when the number exceeds 32 bits.
std::optional<uint32_t> RoomIdOfLine(std::u16string_view rest) {
  std::string digits;
  for (char16_t c : rest) {
    if (c < u'0' || c > u'9') break;
    digits.push_back(static_cast<char>(c));
  }
  uint32_t id = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return id;
}

}  // namespace

Outcome ListTaruvoLogMailboxes(const std::filesystem::path& folder, std::vector<CTLIMailBoxItem>& items) {
  // Each failure returns before the loop that fills items, so the list is then empty.
  items.clear();
  std::error_code ec;
  if (!std::filesystem::exists(folder / "ROOMINFO.DAT0", ec)) return Failure{{}, std::u16string(kNotTaruvoFolder)};

  CRoomInfoArray source;
  {
    const std::filesystem::path path = folder / kRoomInfoFileName;
    CTripleFile file;
    if (!file.Open(path, CFileMode::modeLeaveOddFiles, std::u16string_view())) return Failure{path, std::u16string(kCannotOpenFile)};
    std::vector<std::u16string> problems;
    source.Read(file, problems);
    file.Close();
  }
  const std::filesystem::path path = folder / "SELECTOR.DAT";
  CTripleFile file;
  if (!file.Open(path, CFileMode::modeLeaveOddFiles, std::u16string_view())) return Failure{path, std::u16string(kCannotOpenFile)};
  for (std::u16string line; ReadSettingsLine(file, line);) {
    if (line.empty() || line[0] != u'2') continue;
    // A line "20000012" is the kind "2" followed by id 12.
    const std::optional<uint32_t> id = RoomIdOfLine(std::u16string_view(line).substr(1));
    if (!id || *id == 0 || *id > kMaxRoomId) continue;
    const CRoomInfo* room = source.GetRoom(*id, false);
    if (room == nullptr) continue;
    items.push_back(CTLIMailBoxItem{room->name, folder / room->GetLogBase()});
  }
  file.Close();
  return {};
}

CTLIMailBoxItem ListedFileItem(const std::filesystem::path& file) {
  std::filesystem::path base = file;
  // "LOG/ABC12345.IDX" gives the base "LOG/ABC12345", the same as its ".DAT" would.
  base.replace_extension();
  return CTLIMailBoxItem{WideFromPath(base.filename()), base};
}

std::optional<std::filesystem::path> DataFolderOfListedFile(const std::filesystem::path& base) {
  const std::filesystem::path log = base.parent_path();
  if (WideFromPath(base.filename()).size() != 8 || !PathEqualsNoCase(WideFromPath(log.filename()), u"LOG")) {
    return std::nullopt;
  }
  // "Data/LOG/ABC12345" gives "Data".
  return log.parent_path();
}

std::filesystem::path LogFileOf(const std::filesystem::path& base, std::string_view extension) {
  std::filesystem::path given = base;
  given += std::string(extension);
  std::error_code ec;
  // The exact spelling wins, which matters where file names are case-sensitive and several
  // spellings can exist side by side.
  if (std::filesystem::exists(given, ec)) return given;
  const std::u16string wanted = WideFromPath(given.filename());
  // A bare name has an empty parent path, which cannot be listed, so the current folder is
  // searched instead.
  const std::filesystem::path folder = base.has_parent_path() ? base.parent_path() : std::filesystem::path(".");
  // An error while listing ends the search like a miss, and the given spelling is returned.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (PathEqualsNoCase(WideFromPath(it->path().filename()), wanted)) return it->path();
  }
  return given;
}

}  // namespace taruvo
