// The move journal as text: one line per item, a CRC line last.
#include "store/files/MoveJournal.h"

#include "store/files/JournalText.h"
#include "store/files/RoomFacts.h"
#include "store/files/RoomFiles.h"

namespace taruvo {

namespace {

constexpr std::string_view kMoveJournalFirstLine = "TARUVO-MOVE 1\n";

std::string PlaceLine(char tag, const MoveJournal::Place& place) {
  return std::string(1, tag) + ' ' + std::to_string(place.id) + ' ' + std::to_string(place.textOffset) + ' ' +
         std::to_string(place.length) + '\n';
}

// A target is a room of this data folder: its index's key as the store
// writes it. Any other path (absolute, "..", another folder) would let a
// journal from elsewhere cut back or remove files outside the rooms.
bool IsRoomIndexKey(std::string_view key) {
  const uint32_t id = ParseRoomFileId(key);
  return id != 0 && id <= kMaxRoomId && key == MakeRoomLogBase(id).generic_string() + ".IDX";
}

bool ReadPlace(const std::vector<std::string_view>& w, MoveJournal::Place& place) {
  return JournalNumber(w[1], place.id) && JournalNumber(w[2], place.textOffset) && JournalNumber(w[3], place.length);
}

}  // namespace

std::string MoveJournalText(const MoveJournal& journal) {
  std::string text(kMoveJournalFirstLine);
  // The key is a relative path without blanks or line ends (LOG/L0000013.IDX).
  text += "K " + journal.targetKey + '\n';
  text += "L " + std::to_string(journal.logBefore) + ' ' + std::to_string(journal.logAfter) + ' ' +
          std::to_string(journal.cacheBefore) + ' ' + std::to_string(journal.cacheAfter) + '\n';
  for (const MoveJournal::Place& place : journal.taken) text += PlaceLine('T', place);
  for (const MoveJournal::Place& place : journal.sources) text += PlaceLine('S', place);
  if (journal.committed) text += "C\n";
  return SealJournalText(std::move(text));
}

std::optional<MoveJournal> ParseMoveJournal(std::string_view text) {
  const std::optional<std::string_view> sealed = UnsealJournalText(text, kMoveJournalFirstLine);
  if (!sealed) return std::nullopt;
  MoveJournal journal;
  std::string_view body = *sealed;
  bool keyed = false;
  while (!body.empty()) {
    std::string_view line;
    if (!NextJournalLine(body, line)) return std::nullopt;
    const std::vector<std::string_view> w = JournalWords(line);
    if (w.size() == 2 && w[0] == "K" && IsRoomIndexKey(w[1])) {
      journal.targetKey = std::string(w[1]);
      keyed = true;
    } else if (w.size() == 5 && w[0] == "L") {
      if (!JournalNumber(w[1], journal.logBefore) || !JournalNumber(w[2], journal.logAfter) ||
          !JournalNumber(w[3], journal.cacheBefore) || !JournalNumber(w[4], journal.cacheAfter)) {
        return std::nullopt;
      }
    } else if (w.size() == 1 && w[0] == "C") {
      journal.committed = true;
    } else if (w.size() == 4 && (w[0] == "T" || w[0] == "S")) {
      MoveJournal::Place place;
      if (!ReadPlace(w, place)) return std::nullopt;
      (w[0] == "T" ? journal.taken : journal.sources).push_back(place);
    } else {
      return std::nullopt;
    }
  }
  if (!keyed) return std::nullopt;
  return journal;
}

}  // namespace taruvo
