// FWDLINES.DAT.
#include "appcore/customize/ForwardLineHistory.h"

#include <algorithm>

#include "foundation/settings/CTripleFile.h"
#include "foundation/settings/GenerationFiles.h"

namespace taruvo {

namespace {

// Keeps two histories of lines and stores them in FWDLINES.DAT, one prefixed line per entry.
// Writing and ReadLine use the same two prefixes, and ReadLine appends, so the order in the file
// is the order of the history. AddToHistory and RemoveFromHistory change a list in memory; it
// reaches the file with the next Save.
void AppendHistoryLines(std::u16string& text, std::u16string_view prefix, const std::vector<std::u16string>& lines) {
  for (std::u16string_view line : lines) {
    text += prefix;
    // An entry "ab\ncd" is written as "ab"; its rest would have no prefix and be skipped on
    // reading. Without a break the search gives npos, and substr takes the whole entry.
    text += line.substr(0, line.find_first_of(u"\r\n"));
    text += u'\n';
  }
}

}  // namespace

std::u16string ForwardLineHistory::ToText() const {
  std::u16string text;
  AppendHistoryLines(text, u"S=", startLines);
  AppendHistoryLines(text, u"E=", endLines);
  return text;
}

void ForwardLineHistory::ReadLine(std::u16string_view line) {
  if (line.starts_with(u"S=")) {
    startLines.emplace_back(line.substr(2));
  } else if (line.starts_with(u"E=")) {
    endLines.emplace_back(line.substr(2));
  }
}

bool ForwardLineHistory::Load(const std::filesystem::path& dataFolder) {
  startLines.clear();
  endLines.clear();
  const std::filesystem::path base = dataFolder / std::filesystem::path(kFileName);
  CTripleFile file;
  if (!file.Open(base, 0, u"", kMaxFileBytes)) {
    if (AnyGenerationExists(base)) (void)KeepGenerationsAside(base);
    return false;
  }
  // A lone CR ends an entry as a line feed does: entries stay one line.
  for (const std::u16string& line : ReadSettingsLinesEndedByCr(file)) ReadLine(line);
  return true;
}

bool ForwardLineHistory::Save(const std::filesystem::path& dataFolder) const {
  CTripleFile file;
  (void)file.Open(dataFolder / std::filesystem::path(kFileName), 0x1001, u"", kMaxFileBytes);
  WriteSettingsString(file, ToText());
  return file.Commit();
}

void AddToHistory(std::vector<std::u16string>& history, std::u16string_view text) {
  // A text already present keeps its place: adding "a" to {b, a} changes nothing, while adding "c"
  // gives {c, b, a}.
  if (text.empty() || std::find(history.begin(), history.end(), text) != history.end()) return;
  history.insert(history.begin(), std::u16string(text));
}

void RemoveFromHistory(std::vector<std::u16string>& history, std::u16string_view text) {
  std::erase(history, text);
}

}  // namespace taruvo
