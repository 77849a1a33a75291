// Laying out generation files for tests: the two files of one base path,
// each with a chosen last-write time.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "foundation/settings/GenerationFiles.h"
#include "tests/support/TestPaths.h"

namespace taruvo::test {

inline void SetFileSeconds(const std::filesystem::path& path, int64_t seconds) {
  std::filesystem::last_write_time(
      path, std::filesystem::file_time_type::clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(seconds))));
}

// Writes base + "0" and base + "1" (nothing for an absent one); generation 0
// older than generation 1 unless told otherwise.
inline void WriteGenerationPair(const std::filesystem::path& base, const std::optional<std::string>& gen0,
                                const std::optional<std::string>& gen1, int64_t time0 = 1'700'000'000,
                                int64_t time1 = 1'700'000'001) {
  if (gen0) {
    WriteFileBytes(GenerationPath(base, 0), *gen0);
    SetFileSeconds(GenerationPath(base, 0), time0);
  }
  if (gen1) {
    WriteFileBytes(GenerationPath(base, 1), *gen1);
    SetFileSeconds(GenerationPath(base, 1), time1);
  }
}

}  // namespace taruvo::test
