// A folder of the fuzz process's own, for the targets whose readers take
// files: made on first use, removed at exit. It lies in TMPDIR when that is
// set, else in memory (/dev/shm) where there is one: the readers sync what
// they write, and thousands of syncs to a disk would make up most of a
// replay's time. A process that ends by a crash or a sanitizer's report
// skips the removal; scripts/test.sh gives every fuzz process a TMPDIR of
// its own and removes that whatever the ending.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace taruvo::fuzz {

inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    std::error_code ec;
    const auto usable = [&ec](const std::filesystem::path& folder) {
      return !folder.empty() && std::filesystem::is_directory(folder, ec) && access(folder.c_str(), W_OK) == 0;
    };
    const char* tmpdir = std::getenv("TMPDIR");
    const std::filesystem::path chosen = tmpdir != nullptr ? tmpdir : "";
    const std::filesystem::path memory = "/dev/shm";
    const std::filesystem::path base = usable(chosen)   ? chosen
                                       : usable(memory) ? memory
                                                        : std::filesystem::temp_directory_path();
    std::string pattern = (base / "taruvo-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return std::filesystem::path(pattern);
  }();
  // Registered once the folder exists, so it runs while the path still
  // does (exit handlers and static destructors run in reverse order).
  static const bool removedAtExit = [] {
    std::atexit([] { std::filesystem::remove_all(folder); });
    return true;
  }();
  (void)removedAtExit;
  return folder;
}

// An empty folder of the given name under the scratch folder, for one
// input (what the last input left there is removed).
inline std::filesystem::path FreshScratchFolder(const std::string& name) {
  const std::filesystem::path folder = ScratchFolder() / name;
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

}  // namespace taruvo::fuzz
