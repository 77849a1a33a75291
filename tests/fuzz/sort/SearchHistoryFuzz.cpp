// SRCHSTR.DAT from anywhere: the string search's history. The input is the
// text of its generation file, framed as the program writes it. Whatever the
// text, the history loads, holds no line break in an entry, and what is
// saved loads back to the same entries in the same order; putting a text on
// top keeps at most 30.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/containers/CHistoryStringArray.h"
#include "sort/stringsearch/SearchHistory.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/GenerationInput.h"
#include "tests/fuzz/ScratchFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  const std::filesystem::path folder = fuzz::FreshScratchFolder("srchstr");
  fuzz::WriteTextGenerationInput(folder / kSearchHistoryFileName,
                                 std::string_view(reinterpret_cast<const char*>(data), size));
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
