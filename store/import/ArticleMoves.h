// Articles leaving a room for another: a copy, a move, and the sort's moves
// to many rooms at once. Each target takes its articles through a hand-over
// (ArticleAccept); a move is journaled (MoveRecovery) so that a crash at any
// moment leaves each article in exactly one of the two rooms.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/outcome/Outcome.h"
#include "store/files/MAILADDATA.h"
#include "store/room/DuplicateKeys.h"

namespace taruvo {

class CMailArticleData;

// One destination of MoveSortedArticlesToEach: the ids of the articles that
// go there, their replaced entries (as MoveSortedArticlesTo) and, once it
// ran, the outcome of that destination's move.
struct SortedMove {
  std::vector<uint32_t> ids;
  std::vector<MAILAXDATA> replaced;
  uint32_t targetRoom = 0;
  Outcome outcome;
  bool tried = false;
};

class ArticleMoves {
 public:
  // source: the giving store, which the caller holds exclusively.
  explicit ArticleMoves(CMailArticleData& source) : m_source(source) {}

  // Copies the records (of the source) into the room of that id. The
  // failure when the text log cannot be opened or the target did not take
  // them (its message); a failure without text when none are given or the
  // target cannot be opened or its exclusive lock is refused (it is then
  // not touched). Further messages (the target's load, a save after the
  // hand-over) are kept as the source's reports (TakeReports).
  [[nodiscard]] Outcome CopyArticlesTo(std::span<MAILADDATA* const> records, uint32_t targetRoom);
  // As CopyArticlesTo, then the records leave the source; a failed
  // hand-over leaves them there. Journaled: after a crash at any moment the
  // next load of the source leaves every article in exactly one of the two
  // rooms.
  [[nodiscard]] Outcome MoveArticlesTo(std::span<MAILADDATA* const> records, uint32_t targetRoom);
  // MoveArticlesTo for the sorter: replaced, when given, holds one entry per
  // record, and a record whose entry names the target room takes the place
  // of that article there; afterImport as ArticleAccept::AcceptArticles.
  [[nodiscard]] Outcome MoveSortedArticlesTo(std::span<MAILADDATA* const> records,
                                             std::span<const MAILAXDATA> replaced, uint32_t targetRoom,
                                             bool afterImport);
  // MoveSortedArticlesTo for many destinations: up to
  // MoveRecovery::kMoveJournalSlots destinations form a batch, each
  // journaled in a slot of its own; their targets take their articles on up
  // to twice `threads` threads at once, no more than `threads` of them
  // copying (the largest first; a target waits for the disk about half its
  // time), and the batch's records then leave the source in one save, after
  // which their journals and markers are removed on as many threads. A
  // destination whose move fails keeps its articles in the source; once the
  // source cannot be saved the remaining destinations are not tried (their
  // outcome is a failure).
  void MoveSortedArticlesToEach(std::span<SortedMove> moves, bool afterImport, int threads);

 private:
  CMailArticleData& m_source;
};

}  // namespace taruvo
