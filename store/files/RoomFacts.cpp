// The room lookup and room file names.
#include "store/files/RoomFacts.h"

#include <cstdio>

#include "platform/services/ProcessService.h"
#include "platform/text/WideText.h"

namespace taruvo {
namespace {

class FileNameFacts final : public RoomFactsSource {
 public:
  RoomFacts Facts(uint32_t roomId) override { return RoomFacts{Utf8ToUtf16(FormatRoomFileName(roomId)), false}; }
};

FileNameFacts g_fileNameFacts;
// Must stay below g_fileNameFacts, which it takes as its default: objects in one source file are
// constructed in the order they are written.
ProcessService<RoomFactsSource> g_roomFacts{g_fileNameFacts};

}  // namespace

std::string FormatRoomFileName(uint32_t roomId) {
  char name[16];
  std::snprintf(name, sizeof name, "L%07u", roomId);
  return name;
}

// Cuts at the first dot, so "LOG/L0000012.IDX.tmp" gives 12. "L0000000" gives 0 just like a
// malformed name, so 0 cannot serve as a room id here. Seven digits always fit 32 bits.
uint32_t ParseRoomFileId(std::string_view fileName) {
  if (const size_t slash = fileName.rfind('/'); slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  if (const size_t dot = fileName.find('.'); dot != std::string_view::npos) fileName = fileName.substr(0, dot);
  if (fileName.size() != 8 || (fileName[0] != 'L' && fileName[0] != 'l')) return 0;
  uint32_t id = 0;
  for (const char c : fileName.substr(1)) {
    if (c < '0' || c > '9') return 0;
    id = id * 10 + static_cast<uint32_t>(c - '0');
  }
  return id;
}

RoomFacts LookUpRoomFacts(uint32_t roomId) { return g_roomFacts.Current().Facts(roomId); }

RoomFactsSource* SetRoomFactsSource(RoomFactsSource* source) { return g_roomFacts.Install(source); }

}  // namespace taruvo
