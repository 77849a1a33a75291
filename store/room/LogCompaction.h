// Compaction of a room's text log (the space of articles no record refers
// to freed), and the recovery of a compaction that a crash cut short.
#pragma once

namespace taruvo {

class CTArticleData;

class LogCompaction {
 public:
  // store: the room's store, held exclusively by the caller (its loader,
  // for the recovery).
  explicit LogCompaction(CTArticleData& store) : m_store(store) {}

  enum class CompactResult { Done, NothingToDo, Refused, Failed };
  // Rewrites the text log without the space of articles no record refers
  // to, in ascending id order, with the "A" head and a status line for
  // every article. Crash-safe: the new log and index are written beside the
  // old ones and renamed into place; on any failure the originals stay.
  // report: keep a notice (TakeReports) when there is nothing to free; a
  // disk too full for the copy keeps a warning. force: compact even a log
  // that needs no conversion. Refused, touching nothing, while the session
  // ends (SessionEnding) or after a failed load.
  CompactResult Compact(bool report, bool force);
  // Finishes or undoes a compaction that a crash cut short (see
  // LogCompaction.cpp); called by the load.
  void RecoverInterruptedCompaction();

 private:
  CTArticleData& m_store;
};

}  // namespace taruvo
