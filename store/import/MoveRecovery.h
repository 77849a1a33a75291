// The files that keep a move between rooms safe across a crash: the journal
// of a move out of a room and the marker of a move into one, and, at the
// room's next load, each article left in exactly one of the two rooms.
#pragma once

#include <filesystem>

namespace taruvo {

class CMailArticleData;
struct MoveJournal;

class MoveRecovery {
 public:
  // store: the room whose journals or marker are meant; its loader or a
  // caller that holds it exclusively.
  explicit MoveRecovery(CMailArticleData& store) : m_store(store) {}

  // Journals of moves out of one room that may be under way at once: as
  // many as a sort's destinations usually are, so that one batch (one save
  // of the sorted room) takes them all.
  static constexpr unsigned kMoveJournalSlots = 64;
  // "LOG/L0000012.MVJ" (slot 0) or "LOG/L0000012_3.MVJ", "LOG/L0000012_63.MVJ":
  // the journal of a move out of the room.
  std::filesystem::path MoveJournalPath(unsigned slot = 0) const;
  // "LOG/L0000012.MVI": the marker of a move into the room, naming the
  // source's journal relative to the data folder.
  std::filesystem::path MoveIntoMarkerPath() const;
  // Ends the moves out of the room that a crash cut short (MoveJournal.h),
  // one per journal slot. Called by the load.
  void RecoverInterruptedMove();
  void RecoverInterruptedMove(unsigned slot);
  // Settles a move into the room that a crash cut short, before anything
  // can change the room (MoveJournal.h). Called by the load.
  void SettleMoveInto();
  // Cuts the room's log and cache back to before a move into it that its
  // index never took, unless they grew since.
  void CutBackUntakenMove(const MoveJournal& journal);

 private:
  CMailArticleData& m_store;
};

}  // namespace taruvo
