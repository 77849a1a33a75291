// The import of the incoming queue (NEW/) into the receiving room: staged,
// its head-only repeats dropped, appended with the Unicode caches, and
// committed to the index before the queue files go.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/outcome/OutcomeFwd.h"
#include "store/files/MAILADDATA.h"

namespace taruvo {

class CMailArticleData;
class CXXFile;

class NewMailImport {
 public:
  // store: the receiving room's store, held exclusively by the caller.
  explicit NewMailImport(CMailArticleData& store) : m_store(store) {}

  // Takes every finished queue file of NEW/ (and every completed fragment
  // set) into the room: the articles are appended to the text log with
  // their Unicode caches, the index is saved, and only then do the queue
  // files go. Success after an import (also one that found nothing); the
  // failure when the import stopped (the queue and the index are as they
  // were, and the next import takes the same files again). When the store
  // is not the receiving room or its load failed, a failure without text:
  // nothing is imported and nothing needs telling. A joined fragment set
  // that cannot be read is kept as a report (TakeReports). extraFlags are
  // or-ed into every new record.
  [[nodiscard]] Outcome ImportNewMailFiles(uint32_t extraFlags);
  // Gives the incoming records their ids (after the room's highest) and
  // drops every head-only copy of a mail present in another copy, among the
  // incoming records (texts in staging) and the room's records of the same
  // dates (texts in log); a kept copy takes the smaller id of a dropped one.
  // Both arrays end sorted by id. File errors raise CFileException.
  void RemoveImportDuplicates(std::vector<MAILADDATA>& incoming, CXXFile& staging, CXXFile& log);
  // "LOG/L0000012.T$$" (staging) and "LOG/L0000012.IMJ" (commit record) under the data folder.
  std::filesystem::path StagingFilePath() const;
  std::filesystem::path ImportJournalPath() const;

 private:
  CMailArticleData& m_store;
};

}  // namespace taruvo
