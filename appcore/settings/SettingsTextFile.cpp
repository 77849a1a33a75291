// Reading and writing a text settings file whole.
#include "appcore/settings/SettingsTextFile.h"

#include <cstdio>

#include "foundation/settings/CTripleFile.h"
#include "foundation/settings/GenerationFiles.h"

namespace taruvo {

std::optional<std::vector<std::u16string>> ReadSettingsTextFile(const std::filesystem::path& dataFolder,
                                                                 std::string_view name,
                                                                 std::string_view fallback) {
  const std::filesystem::path path = dataFolder / std::string(name);
  CTripleFile file;
  if (!file.Open(path, 0, std::u16string_view(), kMaxSmallSettingsFileBytes)) {
    // A file with no generation at all is a normal first run and stays silent; only one that
    // exists but will not open is reported and moved out of the way of the next save.
    if (AnyGenerationExists(path)) {
      std::fprintf(stderr, "taruvo: %s could not be read; %.*s\n", std::string(name).c_str(),
                   static_cast<int>(fallback.size()), fallback.data());
      (void)KeepGenerationsAside(path);
    }
    return std::nullopt;
  }
  // An empty file that opens gives an empty list, not nullopt, so a caller can tell it from a
  // missing or damaged one.
  std::vector<std::u16string> lines;
  std::u16string line;
  while (ReadSettingsLine(file, line)) lines.push_back(line);
  return lines;
}

bool WriteSettingsTextFile(const std::filesystem::path& dataFolder, std::string_view name,
                           std::u16string_view text) {
  CTripleFile file;
  if (!file.Open(dataFolder / std::string(name), 3, std::u16string_view(), kMaxSmallSettingsFileBytes)) return false;
  WriteSettingsString(file, text);
  // Success is what Commit reports, so text handed to the container but not committed counts as
  // not saved.
  return file.Commit();
}

}  // namespace taruvo
