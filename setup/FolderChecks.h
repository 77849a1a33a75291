// Small questions the installer asks of paths before it acts on them.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace taruvo {

// A folder, or a link to one.
inline bool IsFolder(const std::filesystem::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Anything at all under that name, a dangling link included.
inline bool ExistsAsAnything(const std::filesystem::path& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// $HOME when it is an absolute path; empty otherwise.
inline std::filesystem::path HomeFolder() {
  const char* home = std::getenv("HOME");
  return home != nullptr && home[0] == '/' ? std::filesystem::path(home) : std::filesystem::path();
}

}  // namespace taruvo
