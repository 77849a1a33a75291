// Copies bytes between files in fixed chunks through one reusable buffer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "foundation/files/CXXFile.h"

namespace taruvo {

class CopyBuffer {
 public:
  // chunkSize in bytes (the program uses 32,768); must be positive.
  explicit CopyBuffer(uint32_t chunkSize);
  CopyBuffer(const CopyBuffer&) = delete;
  CopyBuffer& operator=(const CopyBuffer&) = delete;

  // Copies count bytes from offset of source to the destination's position;
  // returns the bytes copied (fewer when the source ends first). seen, when
  // given, sees every piece copied, in order. File errors raise
  // CFileException.
  uint64_t CopyStream(CXXFile& destination, CXXFile& source, uint64_t sourceOffset, uint64_t count,
                      const std::function<void(const uint8_t* bytes, uint32_t count)>& seen = {});
  // Copies a whole file, creating or emptying the destination. False when
  // either file cannot be opened or not every byte was copied; read and
  // write errors raise CFileException.
  [[nodiscard]] bool CopyFile(const std::filesystem::path& source, const std::filesystem::path& destination);

 private:
  uint8_t* Buffer();

  std::unique_ptr<uint8_t[]> m_buffer;
  uint32_t m_chunkSize;
};

}  // namespace taruvo
