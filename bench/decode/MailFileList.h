// The mail files of a folder, in the order both decode programs read them.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace taruvo::bench {

// Every *.eml file below folder; numbered names (1.eml, 2.eml…) by number,
// then by path, so that outputs line up mail by mail.
inline std::vector<std::filesystem::path> MailFilesIn(const std::filesystem::path& folder) {
  struct Named {
    unsigned long long number;
    std::filesystem::path path;
  };
  std::vector<Named> named;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".eml") continue;
    const std::string stem = entry.path().stem().string();
    const bool numbered =
        !stem.empty() && stem.size() < 19 && std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; });
    named.push_back({numbered ? std::stoull(stem) : 0ULL, entry.path()});
  }
  std::sort(named.begin(), named.end(), [](const Named& a, const Named& b) {
    return a.number != b.number ? a.number < b.number : a.path.native() < b.path.native();
  });
  std::vector<std::filesystem::path> files;
  files.reserve(named.size());
  for (Named& file : named) files.push_back(std::move(file.path));
  return files;
}

}  // namespace taruvo::bench
