// The keys whose lines differ between two SETTING.DAT texts, for the
// sheets' before-and-after checks.
#pragma once

#include <map>
#include <set>
#include <string>

#include "appcore/settings/SettingsFile.h"
#include "foundation/settings/AppSettings.h"

namespace taruvo::test {

// Key to its lines' values (a key written several times keeps them all, joined).
inline std::map<std::u16string, std::u16string> SettingsLines(const AppSettings& settings,
                                                              const std::filesystem::path& folder) {
  std::map<std::u16string, std::u16string> lines;
  const std::u16string text = SettingsText(settings, folder);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string line = text.substr(start, end - start);
    const size_t eq = line.find(u'=');
    lines[line.substr(0, eq)] += (eq == std::u16string::npos ? u"" : line.substr(eq + 1)) + u"\n";
    start = end + 1;
  }
  return lines;
}

inline std::set<std::string> ChangedKeys(const std::map<std::u16string, std::u16string>& before,
                                         const std::map<std::u16string, std::u16string>& after) {
  std::set<std::string> keys;
  auto ascii = [](const std::u16string& key) { return std::string(key.begin(), key.end()); };
  for (const auto& [key, value] : before) {
    auto it = after.find(key);
    if (it == after.end() || it->second != value) keys.insert(ascii(key));
  }
  for (const auto& [key, value] : after) {
    if (!before.contains(key)) keys.insert(ascii(key));
  }
  return keys;
}

}  // namespace taruvo::test
