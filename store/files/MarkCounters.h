// The nine mark counters a store keeps so that the control center can show
// per-room counts without loading every store.
#pragma once

#include <cstdint>

namespace taruvo {

struct MarkCounters {
  uint32_t check = 0;        // flag 0x4
  uint32_t searchHit = 0;    // flag 0x10
  uint32_t newArticles = 0;  // not 0x80 and stamped at or after the clear-new time
  uint32_t unread = 0;       // flag 0x40
  uint32_t spade = 0;        // flag 0x100
  uint32_t heart = 0;        // flag 0x200
  uint32_t club = 0;         // flag 0x400
  uint32_t diamond = 0;      // flag 0x800
  uint32_t savePlanned = 0;  // flag 0x20 (deletable) clear

  // One more (or less) for each of the bits 0x4, 0x10, 0x40 and 0x100 to
  // 0x800 present in flags; new and save planned are not touched.
  void CountFlags(uint32_t flags);
  void UncountFlags(uint32_t flags);
  // One record with all nine counters: its flags, and whether it is new.
  // Counting out never takes a counter below 0.
  void CountRecord(uint32_t flags, bool isNew);
  void UncountRecord(uint32_t flags, bool isNew);

  bool operator==(const MarkCounters&) const = default;
};

}  // namespace taruvo
