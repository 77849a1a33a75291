// The journal of a move between rooms, beside the source room's index
// ("LOG/L0000012.MVJ"). It is written, synced, after the articles' texts
// and caches reached the target's files and before the target's index is
// saved, and it goes once the source's index no longer lists them. The
// next load of the source room ends a move a crash cut short: when the
// target's saved index lists every taken record, the moved articles leave
// the source; otherwise the target never took them, they stay in the
// source and the target's log and cache are cut back when nothing was
// appended since.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/files/MAILADDATA.h"

namespace taruvo {

struct MoveJournal {
  // The target's index path relative to the data folder ("LOG/L0000013.IDX").
  std::string targetKey;
  // The target's log and cache lengths before and after the append.
  uint64_t logBefore = 0;
  uint64_t logAfter = 0;
  uint64_t cacheBefore = 0;
  uint64_t cacheAfter = 0;
  // An article: its id, text offset and length in its store.
  struct Place {
    uint32_t id = 0;
    uint64_t textOffset = 0;
    uint32_t length = 0;
    friend bool operator==(const Place&, const Place&) = default;
  };
  std::vector<Place> taken;    // the new records of the target
  std::vector<Place> sources;  // the records the source gives up

  static Place Of(const MAILADDATA& record) { return Place{record.id, record.textOffset, record.length}; }
  static bool Matches(const Place& place, const MAILADDATA& record) { return Of(record) == place; }
};

// The text of a journal, ending with a CRC line, and back. A journal cut
// short or altered reads as nothing.
std::string MoveJournalText(const MoveJournal& journal);
std::optional<MoveJournal> ParseMoveJournal(std::string_view text);

}  // namespace taruvo
