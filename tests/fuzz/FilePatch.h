// Writing an input over part of a file a program made, for the targets that
// damage one file of a data folder: two bytes of offset (little-endian),
// then the bytes written there; cut after them when asked.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace taruvo::fuzz {

inline void PatchFile(const std::filesystem::path& path, std::string_view patch, bool cut) {
  if (patch.size() < 2) return;
  const size_t offset = static_cast<uint8_t>(patch[0]) | size_t{static_cast<uint8_t>(patch[1])} << 8;
  const std::string_view bytes = patch.substr(2);
  std::string file;
  if (FILE* in = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) file.append(buffer, got);
    std::fclose(in);
  }
  const size_t at = std::min(offset, file.size());
  file.replace(at, std::min(bytes.size(), file.size() - at), bytes);
  if (cut) file.resize(at + bytes.size());
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
  }
}

}  // namespace taruvo::fuzz
