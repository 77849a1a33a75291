// The Unicode-cache check and re-creation over rooms, as start-up runs it
// for data of older versions (and as the file maintenance will): every
// room's cache is checked (its broken records forgotten, dead space given
// back on request), then the missing records are written.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "migrate/RoomScan.h"
#include "store/services/UnicodeCacheProgress.h"

namespace taruvo {

class CRoomInfo;

// The cache dialog's side: the store's counters and cancel request
// (UnicodeCacheProgress), the phase, the room at work and the compaction.
class CacheRebuildProgress : public UnicodeCacheProgress {
 public:
  enum class Phase { Checking, Creating };

  virtual void SetPhase(Phase phase) = 0;
  // The room at work, or none.
  virtual void SetRoomName(std::optional<std::u16string_view> name) = 0;
  // A room's cache is compacted: totalBytes live bytes are copied.
  virtual void BeginSpaceRelease(uint64_t totalBytes) {}
  virtual void EndSpaceRelease() {}
  // Lets pending window events run between rooms.
  virtual void PumpEvents() {}
};

struct CacheRebuildOptions {
  bool discardFirst = false;  // every cache is written anew
  bool releaseSpace = false;  // a cache with dead space is compacted
  // Called when a run over at least one room ends without an abort: the
  // pending mark of a broken-off cache phase is cleared there. An aborted
  // run leaves the mark as it was.
  std::function<void()> completedRun;
};

// Returns completed = false when cancelled; what the rooms' stores had to
// tell is in reports. An empty list completes at once.
RoomScanResult RebuildUnicodeCaches(std::span<CRoomInfo* const> rooms, const CacheRebuildOptions& options,
                                    CacheRebuildProgress& progress);

}  // namespace taruvo
