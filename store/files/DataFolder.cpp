// The process's data folder.
#include "store/files/DataFolder.h"

#include <limits.h>
#include <stdlib.h>

#include <memory>

namespace taruvo {
namespace {

// Holds the data folder in one process-wide path and joins key paths to it.
std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}

}  // namespace

bool SetDataFolder(const std::filesystem::path& folder) {
  // realpath allocates its result with malloc, hence free as the deleter.
  std::unique_ptr<char, decltype(&free)> resolved(realpath(folder.c_str(), nullptr), &free);
  if (!resolved) return false;
  Folder() = resolved.get();
  return true;
}

const std::filesystem::path& DataFolder() { return Folder(); }

// An absolute key path would replace the folder in this join, so keys must be relative.
std::filesystem::path StoreFilePath(const std::filesystem::path& keyPath) { return Folder() / keyPath; }

}  // namespace taruvo
