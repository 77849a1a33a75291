// What a store needs to know of its room before the room registry exists:
// the name shown in its messages and progress texts, and whether the room
// keeps threads. The registry installs the real lookup; until then every
// room is named after its file ("L0000012") and keeps no threads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace taruvo {

struct RoomFacts {
  std::u16string name;
  bool threading = false;
};

using RoomFactsLookup = std::function<RoomFacts(uint32_t roomId)>;

// The facts of a room through the installed lookup (or the file-name default).
RoomFacts LookUpRoomFacts(uint32_t roomId);
// Installs a lookup (null restores the default) and returns the previous one.
RoomFactsLookup SetRoomFactsLookup(RoomFactsLookup lookup);

// "L" and the room id in seven digits: the base name of the room's files.
std::string FormatRoomFileName(uint32_t roomId);
// The room id in a file name "L0000012" (or "l0000012"), extension ignored,
// folders before the last '/' ignored; 0 when the name is not of that form.
uint32_t ParseRoomFileId(std::string_view fileName);

}  // namespace taruvo
