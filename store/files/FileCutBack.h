// Lengths of the room files a journal records, and cutting a file back to
// such a length when an unfinished append is undone.
#pragma once

#include <cstdint>
#include <filesystem>

namespace taruvo {

// The file's length; 0 when it is missing or cannot be measured.
uint64_t FileLengthOrZero(const std::filesystem::path& path);
// Cuts the file back to length when it grew beyond it; a missing file is left missing.
void CutFileBack(const std::filesystem::path& path, uint64_t length);

}  // namespace taruvo
