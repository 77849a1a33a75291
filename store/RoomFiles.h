// Where a room's files live: LOG/L0000012.DAT (text log), .IDX (index) and
// .TARUVOUC (Unicode cache) under the data folder, named after the room id.
#pragma once

#include <cstdint>
#include <filesystem>

namespace taruvo {

// The highest room id: the file names hold the id in seven digits.
inline constexpr uint32_t kMaxRoomId = 9'999'999;

// "LOG/L0000012": the base name of the room's files, relative to the data folder.
std::filesystem::path MakeRoomLogBase(uint32_t id);
// The data folder joined with MakeRoomLogBase.
std::filesystem::path MakeRoomLogFullBase(uint32_t id);
// True when any file LOG/L0000012.* exists (the letter L in either case).
bool RoomFilesExist(uint32_t id);

}  // namespace taruvo
