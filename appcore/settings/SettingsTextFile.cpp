// Reading and writing a text settings file whole.
#include "appcore/settings/SettingsTextFile.h"

#include <cstdio>

#include "foundation/settings/CTripleFile.h"

namespace taruvo {

std::optional<std::vector<std::u16string>> ReadSettingsTextFile(const std::filesystem::path& dataFolder,
                                                                 std::string_view name,
                                                                 std::string_view fallback) {
  const std::filesystem::path path = dataFolder / std::string(name);
  CTripleFile file;
  if (!file.Open(path, 0, std::u16string_view())) {
    std::error_code ec;
    const std::string base(name);
    if (std::filesystem::exists(dataFolder / (base + "0"), ec) ||
        std::filesystem::exists(dataFolder / (base + "1"), ec)) {
      std::fprintf(stderr, "taruvo: %s could not be read; %.*s\n", base.c_str(),
                   static_cast<int>(fallback.size()), fallback.data());
    }
    return std::nullopt;
  }
  std::vector<std::u16string> lines;
  std::u16string line;
  while (ReadSettingsLine(file, line)) lines.push_back(line);
  return lines;
}

bool WriteSettingsTextFile(const std::filesystem::path& dataFolder, std::string_view name,
                           std::u16string_view text) {
  CTripleFile file;
  if (!file.Open(dataFolder / std::string(name), 3, std::u16string_view())) return false;
  WriteSettingsString(file, text);
  return file.Commit();
}

}  // namespace taruvo
