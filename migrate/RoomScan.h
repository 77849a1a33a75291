// The room scan of the file maintenance and of the start-up conversion of
// older data: every room is opened and locked in turn, which converts an
// index of an older version as the room loads and publishes its marks; on
// request its marks are recounted, expired articles deleted and its text
// log compacted.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/files/StoreReport.h"

namespace taruvo {

class CRoomInfo;

// Where the scan shows which room it is at and hears of an abort (the
// scanning dialog; none for a scan without one).
class RoomScanProgress {
 public:
  virtual ~RoomScanProgress() = default;
  // The room about to be scanned and how many are left, this one included;
  // lets pending window events run.
  virtual void SetRoom(std::u16string_view name, size_t remaining) = 0;
  // True once the user asked to stop; the scan stops before the next room.
  virtual bool Aborted() = 0;
};

struct RoomScanOptions {
  bool autoDelete = false;
  bool freeSpace = false;
  bool recountMarks = false;
  // Whether a mail window shows the room (its articles are then not deleted).
  std::function<bool(const CRoomInfo& room)> windowOpen;
  // Runs after the rooms, also after an abort (the tidying of the server
  // lists).
  std::function<void()> afterRooms;
};

struct RoomScanResult {
  bool completed = true;             // false when aborted
  std::vector<StoreReport> reports;  // what the rooms' stores had to tell, oldest first
};

// Visits rooms in order; a room whose store cannot be opened or locked is
// passed over without a message. What a room's store has to tell (its load,
// its work during the scan) goes to the reports; the scan adds nothing of its own.
RoomScanResult ScanRoomsForMaintenance(std::span<CRoomInfo* const> rooms, const RoomScanOptions& options,
                                       RoomScanProgress* progress);

// The caption of the scan that converts older data at start-up.
inline constexpr std::u16string_view kConvertOldLogsCaption = u"旧版ログファイルを変換中...";

}  // namespace taruvo
