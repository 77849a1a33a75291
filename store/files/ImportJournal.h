// The journal of one import, beside the room's index ("LOG/L0000012.IMJ").
// Before the first byte is appended to the text log it holds the lengths
// of the log and the cache (the intent); just before the index is saved it
// is replaced by the commit record, which adds the new records, the queue
// files read and the fragment sets joined; it goes once the queue files are
// gone. The next load of the room ends an import a crash cut short: when
// every listed record is in the index, the listed queue files (only while
// they are the very files read) and fragment sets go; otherwise nothing was
// committed, the log and cache are cut back to their lengths (so that a
// rebuild can never bring back half an import) and the queue is taken again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "store/files/MAILADDATA.h"
#include "store/files/QueueFolder.h"

namespace taruvo {

struct ImportJournal {
  // The lengths of the text log and the Unicode cache before the import
  // appended anything: what an import that did not commit is cut back to.
  uint64_t logLength = 0;
  uint64_t cacheLength = 0;
  // False while the articles are being appended (the intent); true once
  // the records are listed and the index save is about to begin.
  bool commit = false;
  struct Record {
    uint32_t id = 0;
    uint32_t date = 0;
    uint32_t length = 0;
    uint32_t key = 0;
    int64_t timestamp = 0;
    friend bool operator==(const Record&, const Record&) = default;
  };
  std::vector<Record> records;
  std::vector<QueueFileIdentity> queueFiles;
  std::vector<std::string> fragmentSets;  // identifiers of joined sets imported

  static Record Of(const MAILADDATA& record);
  // Whether the record stands in the index as listed.
  static bool Matches(const Record& listed, const MAILADDATA& record);
};

// The text of a journal, ending with a CRC line, and back. A journal cut
// short or altered reads as nothing.
std::string ImportJournalText(const ImportJournal& journal);
std::optional<ImportJournal> ParseImportJournal(std::string_view text);

}  // namespace taruvo
