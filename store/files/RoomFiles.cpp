// Room file names under the data folder.
#include "store/files/RoomFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>

#include "foundation/files/PathNoCase.h"
#include "platform/files/OpenedFolder.h"
#include "platform/text/WideText.h"
#include "store/files/DataFolder.h"
#include "store/files/RoomFacts.h"

namespace taruvo {

std::filesystem::path MakeRoomLogBase(uint32_t id) { return std::filesystem::path("LOG") / FormatRoomFileName(id); }

std::filesystem::path MakeRoomLogFullBase(uint32_t id) { return StoreFilePath(MakeRoomLogBase(id)); }

bool RoomFilesExist(uint32_t id) {
  const std::u16string prefix = Utf8ToUtf16(FormatRoomFileName(id) + ".");
  std::error_code ec;
  // A missing LOG folder or an error while listing ends the loop, so both answer false, the same
  // as a room without files.
  for (std::filesystem::directory_iterator it(StoreFilePath("LOG"), ec), end; !ec && it != end; it.increment(ec)) {
    if (PathStartsWithNoCase(Utf8ToUtf16(it->path().filename().string()), prefix)) return true;
  }
  return false;
}

namespace {

bool StartsWithAsciiNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    // The casts are needed because toupper is undefined for negative values, which bytes above 127
    // become where char is signed.
    if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Works by name inside the opened LOG folder, so exchanging the path meanwhile cannot redirect the
// deletions. A room without files gives true; a subfolder with a matching name cannot be unlinked
// this way and gives false.
bool DeleteRoomLogFiles(uint32_t id) {
  const UniqueFd data(open(DataFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!data.IsOpen()) return false;
  const UniqueFd log = OpenSubfolder(data.Get(), "LOG");
  if (!log.IsOpen()) return false;
  const std::string prefix = FormatRoomFileName(id) + ".";
  bool all = true;
  for (const std::string& name : ListFolderNames(log.Get())) {
    if (!StartsWithAsciiNoCase(name, prefix)) continue;
    if (unlinkat(log.Get(), name.c_str(), 0) != 0) all = false;
  }
  return all;
}

LogFileName ParseLogFileName(std::string_view path) {
  const size_t slash = path.rfind('/');
  // A path ending in '/' leaves an empty name, whose id is 0.
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return LogFileName{std::string(name), ParseRoomFileId(name)};
}

}  // namespace taruvo
