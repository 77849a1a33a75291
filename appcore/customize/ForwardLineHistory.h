// The texts offered for the forward start and end lines (FWDLINES.DAT):
// two histories, newest first, that grow through the sending sheet's OK and
// shrink through its "削除".
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

struct ForwardLineHistory {
  static constexpr std::u16string_view kFileName = u"FWDLINES.DAT";
  // Lines typed into the sending sheet one at a time: a history of that size
  // would take years of typing; a larger file is refused as damaged.
  static constexpr uint64_t kMaxFileBytes = 4 * 1024 * 1024;

  std::vector<std::u16string> startLines;
  std::vector<std::u16string> endLines;

  // "S=" lines then "E=" lines, LF after each, in history order. A line
  // break inside an entry ends it there, so that every entry stays one line.
  std::u16string ToText() const;
  // Adds every "S=" and "E=" line of text, in order; other lines are skipped.
  void ReadLine(std::u16string_view line);

  // Replaces both histories with the file's; a missing or unreadable file
  // gives two empty ones (a damaged file is told and kept aside before a
  // save can write over it). False when nothing was read.
  bool Load(const std::filesystem::path& dataFolder);
  [[nodiscard]] bool Save(const std::filesystem::path& dataFolder) const;
};

// Puts text first in history unless it is empty or there already (exact
// comparison).
void AddToHistory(std::vector<std::u16string>& history, std::u16string_view text);
// Removes every entry equal to text.
void RemoveFromHistory(std::vector<std::u16string>& history, std::u16string_view text);

}  // namespace taruvo
