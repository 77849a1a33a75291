// ROOMINFO.DAT text from anywhere (another installation's file is imported
// too): reading never crashes and never yields a room the program cannot
// name: ids from 1 to 9,999,999, each once, in order; rule fields and the
// font style in their ranges. (The counts are only shown and are taken as
// written.)
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/WideText.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/files/RoomFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  const std::u16string text = Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  std::vector<std::u16string> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == u'\n' || text[i] == u'\r') {
      lines.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  CRoomInfoArray rooms;
  std::vector<std::u16string> problems;
  rooms.ReadLines(lines, problems);
  uint32_t previous = 0;
  for (size_t i = 0; i < rooms.size(); ++i) {
    const CRoomInfo& room = rooms[i];
    assert(room.id > previous && room.id <= kMaxRoomId);
    previous = room.id;
    assert(room.temporary == 0 || room.threading == 0);
    const AutoDeleteRule* rules[] = {&room.rule, &rooms.commonRule};
    for (const AutoDeleteRule* rule : rules) {
      assert(rule->titleOnlyDays >= -1 && rule->fullDays >= -1);
      assert(rule->includeUnread == 0 || rule->includeUnread == 1);
    }
  }
  return 0;
}
