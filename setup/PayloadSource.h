// The bytes the payload is read from: the installer's own file, or bytes in
// memory (tests, fuzzing). Reads are positioned, so one source serves the
// marker search and the extraction without a shared file pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace taruvo {

class PayloadSource {
 public:
  virtual ~PayloadSource() = default;
  virtual uint64_t Size() const = 0;
  // Reads size bytes at offset; true only when every byte was read.
  [[nodiscard]] virtual bool ReadAt(uint64_t offset, void* out, size_t size) const = 0;
};

// An open file; the descriptor stays the caller's.
class FilePayloadSource final : public PayloadSource {
 public:
  FilePayloadSource(int fd, uint64_t size) : m_fd(fd), m_size(size) {}
  uint64_t Size() const override { return m_size; }
  bool ReadAt(uint64_t offset, void* out, size_t size) const override;

 private:
  int m_fd;
  uint64_t m_size;
};

// Bytes the caller keeps alive.
class MemoryPayloadSource final : public PayloadSource {
 public:
  explicit MemoryPayloadSource(std::string_view bytes) : m_bytes(bytes) {}
  uint64_t Size() const override { return m_bytes.size(); }
  bool ReadAt(uint64_t offset, void* out, size_t size) const override;

 private:
  std::string_view m_bytes;
};

}  // namespace taruvo
