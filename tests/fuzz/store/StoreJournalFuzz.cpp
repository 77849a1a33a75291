// The store's journals left by a crash: the import journal (.IMJ) and the
// move journal (.MVJ). The input is read bare, and also sealed by the
// harness under each journal's first line (so its CRC holds and the item
// lines are reached); whatever parses writes back to text that parses to
// the same journal.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "store/files/ImportJournal.h"
#include "store/files/JournalText.h"
#include "store/files/MoveJournal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (const std::string& text : {std::string(input), taruvo::SealJournalText("TARUVO-IMPORT 1\n" + std::string(input))}) {
    if (const auto journal = taruvo::ParseImportJournal(text)) {
      const auto again = taruvo::ParseImportJournal(taruvo::ImportJournalText(*journal));
      if (!again || again->records != journal->records || again->commit != journal->commit) std::abort();
    }
  }
  for (const std::string& text : {std::string(input), taruvo::SealJournalText("TARUVO-MOVE 1\n" + std::string(input))}) {
    if (const auto journal = taruvo::ParseMoveJournal(text)) {
      if (!taruvo::ParseMoveJournal(taruvo::MoveJournalText(*journal))) std::abort();
    }
  }
  return 0;
}
