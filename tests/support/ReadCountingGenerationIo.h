// A GenerationIo for tests that counts the bytes every generation read takes
// from disk, and fails a read past a cap: a reader that ignores its bound
// then shows as a count far above zero instead of pulling gigabytes into
// the test's memory.
#pragma once

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "foundation/files/CXXFile.h"
#include "foundation/files/FileBlocks.h"
#include "foundation/settings/GenerationFiles.h"
#include "platform/files/FileErrors.h"
#include "tests/support/ForwardingRawFile.h"

namespace taruvo::test {

class ReadCountingGenerationIo final : public GenerationIo {
 public:
  explicit ReadCountingGenerationIo(uint64_t cap = uint64_t{64} << 20) : m_cap(cap), m_previous(SetGenerationIo(this)) {}
  ~ReadCountingGenerationIo() override { SetGenerationIo(m_previous); }
  ReadCountingGenerationIo(const ReadCountingGenerationIo&) = delete;
  ReadCountingGenerationIo& operator=(const ReadCountingGenerationIo&) = delete;

  std::unique_ptr<CXXFile> NewFile() override {
    return std::make_unique<CXXFile>(kFileBlockSize, [this](const std::filesystem::path& path, uint32_t mode) {
      std::unique_ptr<RawFile> disk = OpenDiskFile(path, mode);
      if (disk == nullptr) return std::unique_ptr<RawFile>();
      return std::unique_ptr<RawFile>(std::make_unique<Counting>(std::move(disk), path, *this));
    });
  }

  uint64_t BytesRead() const { return m_read; }

 private:
  class Counting final : public ForwardingRawFile {
   public:
    Counting(std::unique_ptr<RawFile> inner, std::filesystem::path path, ReadCountingGenerationIo& io)
        : ForwardingRawFile(std::move(inner)), m_path(std::move(path)), m_io(io) {}
    std::optional<uint32_t> ReadAt(uint64_t offset, void* buffer, uint32_t count) override {
      if (m_io.m_read >= m_io.m_cap) throw CFileException(CFileException::hardIO, EIO, m_path);
      const std::optional<uint32_t> got = ForwardingRawFile::ReadAt(offset, buffer, count);
      if (got) m_io.m_read += *got;
      return got;
    }

   private:
    std::filesystem::path m_path;
    ReadCountingGenerationIo& m_io;
  };

  uint64_t m_cap;
  uint64_t m_read = 0;
  GenerationIo* m_previous;
};

}  // namespace taruvo::test
