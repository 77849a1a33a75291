// What a folder holds, to show that a reader acting on outside bytes left
// a folder as it was: every entry under it as it lies, a file by its
// bytes, a link by its target, a folder and anything else by a mark.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace taruvo::fuzz {

inline std::map<std::string, std::string> FolderSnapshot(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> entries;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = fs::relative(it->path(), folder, error).string();
    const fs::file_status status = it->symlink_status(error);
    if (fs::is_symlink(status)) {
      entries[name] = "link " + fs::read_symlink(it->path(), error).string();
    } else if (fs::is_directory(status)) {
      entries[name] = "folder";
    } else if (fs::is_regular_file(status)) {
      std::ifstream in(it->path(), std::ios::binary);
      entries[name] = "file " + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
      entries[name] = "other";
    }
  }
  return entries;
}

}  // namespace taruvo::fuzz
