// Moves bytes between the program's files in fixed chunks through one
// buffer that a thread keeps for a run of copies.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

namespace taruvo {

class CXXFile;

class CopyBuffer {
 public:
  // chunkSize in bytes (callers pass 32,768); must be positive.
  explicit CopyBuffer(uint32_t chunkSize);
  ~CopyBuffer();
  CopyBuffer(const CopyBuffer&) = delete;
  CopyBuffer& operator=(const CopyBuffer&) = delete;

  // Copies count bytes of source from offset to the destination's current
  // position; stops early at the source's end. Returns the bytes copied.
  // File failures raise CFileException.
  uint64_t CopyStream(CXXFile& destination, CXXFile& source, uint64_t offset, uint64_t count);

  // Copies the whole source over the destination (created or truncated).
  // False when either cannot be opened or fewer bytes than the source's
  // length were copied. Read and write failures raise CFileException.
  [[nodiscard]] bool CopyFile(const std::filesystem::path& source, const std::filesystem::path& destination);

 private:
  uint8_t* Buffer();

  std::unique_ptr<uint8_t[]> m_buffer;
  uint32_t m_chunkSize;
};

}  // namespace taruvo
