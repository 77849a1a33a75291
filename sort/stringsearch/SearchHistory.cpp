#include "sort/stringsearch/SearchHistory.h"

#include <algorithm>
#include <vector>

#include "foundation/settings/CTripleFile.h"

namespace taruvo {

void LoadSearchHistory(const std::filesystem::path& dataFolder, CHistoryStringArray& history) {
  CTripleFile file;
  if (!file.Open(dataFolder / kSearchHistoryFileName, 0, std::u16string_view())) return;
  // The file lists the most recent first; each Select of a new text puts it
  // on top, so the lines go in from the last. A lone CR ends an entry too.
  std::vector<std::u16string> lines = ReadSettingsLinesEndedByCr(file);
  for (std::u16string& line : lines) line.resize(std::min(line.size(), kMaxSearchHistoryEntryUnits));
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) (void)history.Select(*it);
  history.SetCurrentIndex(0);
  file.Close();
}

bool SaveSearchHistory(const std::filesystem::path& dataFolder, const CHistoryStringArray& history) {
  CTripleFile file;
  if (!file.Open(dataFolder / kSearchHistoryFileName, 1, u"文字列検索の履歴")) return false;
  for (const std::u16string& entry : history.Entries()) {
    file.WriteText(entry);
    file.WriteText(u"\n");
  }
  return file.Commit();
}

void PutSearchTextOnTop(CHistoryStringArray& history, std::u16string_view text) {
  text = text.substr(0, kMaxSearchHistoryEntryUnits);
  (void)history.Remove(text);
  (void)history.Select(text);
  history.Trim(kSearchHistoryEntries);
}

}  // namespace taruvo
