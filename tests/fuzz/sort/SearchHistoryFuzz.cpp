// SRCHSTR.DAT from anywhere: the string search's history. Whatever the file
// holds, the history loads (its newest sound generation, or nothing), holds
// no line break in an entry, and what is saved loads back to the same
// entries in the same order; putting a text on top keeps at most 30.
#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/containers/CHistoryStringArray.h"
#include "sort/stringsearch/SearchHistory.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/ScratchFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  const std::filesystem::path folder = fuzz::FreshScratchFolder("srchstr");
  if (FILE* file = std::fopen((folder / kSearchHistoryFileName).c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  CHistoryStringArray history;
  LoadSearchHistory(folder, history);
  for (const std::u16string& entry : history.Entries()) {
    fuzz::Check(entry.find_first_of(u"\r\n") == std::u16string::npos);
  }
  if (SaveSearchHistory(folder, history)) {
    CHistoryStringArray again;
    LoadSearchHistory(folder, again);
    fuzz::Check(again.Entries() == history.Entries());
  }
  PutSearchTextOnTop(history, history.GetSize() > 0 ? history.GetAt(history.GetSize() - 1) : u"needle");
  fuzz::Check(history.GetSize() <= static_cast<size_t>(kSearchHistoryEntries));
  return 0;
}
