// Removing a file whose absence is all that matters (a temporary or a
// leftover), where a failure is not worth a report.
#pragma once

#include <filesystem>
#include <system_error>

namespace taruvo {

inline void RemoveQuietly(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

}  // namespace taruvo
