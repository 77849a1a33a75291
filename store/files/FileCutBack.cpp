// Measuring and cutting back journaled room files.
#include "store/files/FileCutBack.h"

namespace taruvo {

// Measures files and shortens them, taking file errors as codes instead of exceptions.
uint64_t FileLengthOrZero(const std::filesystem::path& path) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<uint64_t>(size);
}

void CutFileBack(const std::filesystem::path& path, uint64_t length) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  // Without the size check resize_file would lengthen a shorter file: for length 100, 140 bytes
  // become 100 and 80 stay.
  if (!ec && size > length) std::filesystem::resize_file(path, length, ec);
}

}  // namespace taruvo
