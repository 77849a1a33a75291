// The storage layer under CXXFile: a file on disk, bytes in memory, a newly
// created attachment file, or a test's failing disk. CXXFile owns one while
// it is open and keeps the buffering, line reading and scrambling above it,
// so a new kind of storage only implements these few positioned operations.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace taruvo {

// Where CXXFile::Seek counts its offset from.
enum class SeekOrigin { Begin, Current, End };

class RawFile {
 public:
  // Releases the storage; never throws.
  virtual ~RawFile() = default;

  // Up to count bytes from offset; fewer only at the end. nullopt when the
  // storage failed. CXXFile turns a failure into CFileException; an
  // implementation may also raise CFileException itself with a better cause.
  [[nodiscard]] virtual std::optional<uint32_t> ReadAt(uint64_t offset, void* buffer, uint32_t count) = 0;
  // All count bytes at offset; a gap before offset reads back as zeros.
  [[nodiscard]] virtual bool WriteAt(uint64_t offset, const void* buffer, uint32_t count) = 0;
  [[nodiscard]] virtual std::optional<uint64_t> Size() = 0;
  // Cuts or extends (with zeros) the storage to exactly length bytes.
  [[nodiscard]] virtual bool Resize(uint64_t length) = 0;
  // Makes the written data durable; true where there is nothing to do.
  [[nodiscard]] virtual bool Sync() = 0;
  // Starts the write-back of what was written, without waiting (a hint).
  virtual void StartWriteBack() {}
  // Waits for the write-back of the bytes from offset on for length and
  // drops them from the system's cache (the stored bytes stay). False when
  // the storage failed a write, which its Sync may then no longer report.
  [[nodiscard]] virtual bool ForgetWritten(uint64_t /*offset*/, uint64_t /*length*/) { return true; }
};

// How CXXFile::Open turns a path and CFileMode bits into storage; nullptr
// when it cannot be opened (the opener has told the user where it asks).
using RawFileOpener = std::function<std::unique_ptr<RawFile>(const std::filesystem::path& path, uint32_t mode)>;

}  // namespace taruvo
