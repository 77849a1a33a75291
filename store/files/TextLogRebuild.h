// Rebuilding a room's index records from its text log alone, for when the
// index file is lost or damaged.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "store/files/MAILADDATA.h"

namespace taruvo {

class CXXFile;

struct TextLogRebuildHooks {
  // Decodes one status line (without its line end) into the record; the
  // store's DecodeStatusLine.
  std::function<bool(MAILADDATA&, std::string_view)> decode;
  // Whether a recovered record may be kept (AcceptRecoveredRecord); null
  // accepts all.
  std::function<bool(const MAILADDATA&)> accept;
  // Called once per recovered article (progress); may be null.
  std::function<void()> onRecord;
};

// The records that the log's status lines describe, in ascending id order,
// one per id (a later line wins over an earlier one with the same id);
// records flagged removed or of length 0 are left out. Empty optional when
// the log has no "Y" 0x08 "A" head (it cannot be rebuilt). The file is open
// for reading; raises CFileException when reading fails.
//
// Sealed status lines (StatusLine.h) are followed by jumping over their
// article, so lines inside a mail are never looked at; where the jump finds
// no status line (damage) the scan resumes line by line. Unsealed lines are
// found by scanning, as in logs written before the seal.
std::optional<std::vector<MAILADDATA>> RebuildRecordsFromText(CXXFile& file, size_t statusLineLength,
                                                              const TextLogRebuildHooks& hooks);

}  // namespace taruvo
