// The journal of a move between rooms, beside the source room's index
// ("LOG/L0000012.MVJ"). It is written, synced, after the articles' texts
// and caches reached the target's files and before the target's index is
// saved, together with a marker in the target ("LOG/L0000013.MVI") that
// names it; it goes once the source's index no longer lists them.
// Whichever room loads first after a crash settles the move before that
// room can change: the target's load records in the journal that its
// index took the articles (committed), or cuts its log and cache back and
// drops the journal when it did not; the source's load then removes the
// moved articles when the journal says committed, and otherwise reads the
// target's saved index, untouched since, as the target's load would.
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
  // Set by the target's load once it found every taken record in its
  // index: the source must let them go, whatever the target did since.
  bool committed = false;

  static Place Of(const MAILADDATA& record) { return Place{record.id, record.textOffset, record.length}; }
  static bool Matches(const Place& place, const MAILADDATA& record) { return Of(record) == place; }
};

// The text of a journal, ending with a CRC line, and back. A journal cut
// short or altered reads as nothing, and so does one whose target is not a
// room's index key ("LOG/L" and seven digits, ".IDX").
std::string MoveJournalText(const MoveJournal& journal);
std::optional<MoveJournal> ParseMoveJournal(std::string_view text);

}  // namespace taruvo
