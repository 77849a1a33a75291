// What a store needs to know of its room before the room registry exists:
// the name shown in its messages and progress texts, and whether the room
// keeps threads. The registry installs the real source; until then every
// room is named after its file ("L0000012") and keeps no threads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace taruvo {

struct RoomFacts {
  std::u16string name;
  bool threading = false;
};

class RoomFactsSource {
 public:
  virtual ~RoomFactsSource() = default;
  virtual RoomFacts Facts(uint32_t roomId) = 0;
};

// The facts of a room from the installed source (or the file-name default).
RoomFacts LookUpRoomFacts(uint32_t roomId);
// Installs a source (null restores the default) and returns the previous one.
RoomFactsSource* SetRoomFactsSource(RoomFactsSource* source);

// "L" and the room id in seven digits: the base name of the room's files.
std::string FormatRoomFileName(uint32_t roomId);
// The room id in a file name "L0000012" (or "l0000012"), extension ignored,
// folders before the last '/' ignored; 0 when the name is not of that form.
uint32_t ParseRoomFileId(std::string_view fileName);

}  // namespace taruvo
