// Room file names under the data folder.
#include "store/RoomFiles.h"

#include "foundation/PathNoCase.h"
#include "platform/WideText.h"
#include "store/DataFolder.h"
#include "store/RoomFacts.h"

namespace taruvo {

// Builds a room's paths from its id and scans the LOG folder for files that carry that base name.
std::filesystem::path MakeRoomLogBase(uint32_t id) { return std::filesystem::path("LOG") / FormatRoomFileName(id); }

std::filesystem::path MakeRoomLogFullBase(uint32_t id) { return StoreFilePath(MakeRoomLogBase(id)); }

bool RoomFilesExist(uint32_t id) {
  // The dot ends the match after the digits: room 12 matches L0000012.DAT but not L00000123.DAT.
  const std::u16string prefix = Utf8ToUtf16(FormatRoomFileName(id) + ".");
  std::error_code ec;
  // A missing LOG folder sets ec, which ends the loop at once.
  for (std::filesystem::directory_iterator it(StoreFilePath("LOG"), ec), end; !ec && it != end; it.increment(ec)) {
    if (PathStartsWithNoCase(Utf8ToUtf16(it->path().filename().string()), prefix)) return true;
  }
  return false;
}

}  // namespace taruvo
